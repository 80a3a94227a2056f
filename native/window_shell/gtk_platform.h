#pragma once

#include <memory>

#include "window_shell/platform.h"

namespace quarn::shell {

// The platform of the shipped program: a GtkApplication with one WebKit web view per window.
std::unique_ptr<Platform> make_gtk_platform();

}  // namespace quarn::shell
