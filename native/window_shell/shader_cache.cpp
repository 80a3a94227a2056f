#include "window_shell/shader_cache.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdlib>

namespace quarn::shell {
namespace {

// What Mesa reads for its cache on disk, the older spellings included: any of them set to a value
// is the user's own choice, an empty one is none.
constexpr const char* kUserChoices[] = {"MESA_SHADER_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR",
                                        "MESA_GLSL_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR"};

bool on_memory_file_system(const std::string& folder) {
  struct statfs measured {};
  if (::statfs(folder.c_str(), &measured) != 0) return false;
  return measured.f_type == TMPFS_MAGIC || measured.f_type == static_cast<long>(RAMFS_MAGIC);
}

// A name that makes one folder within another, and no more.
bool plain_folder_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::optional<EnvironmentSetting> shader_cache_setting(const EnvironmentReader& environment,
                                                       const MemoryFolderCheck& in_memory,
                                                       const std::string& identifier) {
  for (const char* name : kUserChoices) {
    if (const auto value = environment(name); value && !value->empty()) return std::nullopt;
  }
  const auto runtime = environment("XDG_RUNTIME_DIR");
  const bool usable =
      runtime && runtime->starts_with('/') && plain_folder_name(identifier) && in_memory(*runtime);
  if (!usable) return EnvironmentSetting{"MESA_SHADER_CACHE_DISABLE", "true"};
  return EnvironmentSetting{"MESA_SHADER_CACHE_DIR", *runtime + "/" + identifier};
}

void keep_shader_cache_off_disk(const std::string& identifier) {
  if (const auto setting =
          shader_cache_setting(process_environment(), on_memory_file_system, identifier)) {
    ::setenv(setting->name.c_str(), setting->value.c_str(), 1);
  }
}

}  // namespace quarn::shell
