#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/platform.h"

namespace quarn::shell {

// The platform of the shipped program: a GtkApplication with one WebKit web view per window. It
// hands the process's own arguments to the application (URLs from a second instance arrive so), and
// loads the web-process extension of the binary channel from beside the program or from where the
// install put it.
std::unique_ptr<Platform> make_gtk_platform();
// The same with given arguments, the first being the program's name, and the extension's folder
// (none: no binary channel); for tests, whose own command line and folder are not the program's.
std::unique_ptr<Platform> make_gtk_platform(
    std::vector<std::string> arguments,
    std::optional<std::filesystem::path> web_extension_folder = std::nullopt);

}  // namespace quarn::shell
