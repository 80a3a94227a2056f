#pragma once

#include "base/result.h"
#include "src/context/app_context.h"
#include "window_shell/shell_context.h"

namespace quarn::app {

// What the window shell reads of the application context. The asset table and the access authority
// stay shared with the context's own handles, so nothing large is copied.
Result<shell::ShellContext> shell_context_of(context::AppContext context);

shell::WindowConfig window_config_of(const context::WindowSpec& window);

}  // namespace quarn::app
