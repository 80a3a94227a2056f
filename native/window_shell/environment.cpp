/*
 * Wraps std::getenv, copying each value found and giving nullopt for an unset variable.
 */
#include "window_shell/environment.h"

#include <cstdlib>

namespace quarn::shell {

EnvironmentReader process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace quarn::shell
