#pragma once

#include <memory>
#include <string>
#include <vector>

#include "window_shell/platform.h"

namespace quarn::shell {

// The platform of the shipped program: a GtkApplication with one WebKit web view per window. It
// hands the process's own arguments to the application (URLs from a second instance arrive so).
std::unique_ptr<Platform> make_gtk_platform();
// The same with given arguments, the first being the program's name; for tests, whose own command
// line is not the program's.
std::unique_ptr<Platform> make_gtk_platform(std::vector<std::string> arguments);

}  // namespace quarn::shell
