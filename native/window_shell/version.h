#pragma once

#include <string_view>

namespace quarn::shell {

// The window shell's own version, which pages read as window.__QUARN_SHELL__.version.
inline constexpr std::string_view kShellVersion = "1.0.0";

}  // namespace quarn::shell
