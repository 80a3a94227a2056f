#include "window_shell/shader_cache.h"

#include <cstdlib>

namespace quarn::shell {
namespace {

// What Mesa reads for its cache on disk, the older spellings included: any of them set to a value
// is the user's own choice, an empty one is none.
constexpr const char* kUserChoices[] = {"MESA_SHADER_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR",
                                        "MESA_GLSL_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR"};

}  // namespace

std::optional<EnvironmentSetting> shader_cache_setting(const EnvironmentReader& environment) {
  for (const char* name : kUserChoices) {
    if (const auto value = environment(name); value && !value->empty()) return std::nullopt;
  }
  return EnvironmentSetting{"MESA_SHADER_CACHE_DISABLE", "true"};
}

void keep_shader_cache_off_disk() {
  if (const auto setting = shader_cache_setting(process_environment())) {
    ::setenv(setting->name, setting->value, 1);
  }
}

}  // namespace quarn::shell
