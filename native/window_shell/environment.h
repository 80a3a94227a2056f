#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quarn::shell {

// One variable of the environment by name, or none when it is unset; tests hand in their own.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// Reads the process environment.
EnvironmentReader process_environment();

}  // namespace quarn::shell
