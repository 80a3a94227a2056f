#pragma once

#include <memory>

#include "window_shell/plugin.h"

namespace quarn::shell {

// The five plugins of the window shell, each with its default options. Register them in this order:
// deep links, link opening, HTTP, dialogs, file system.
std::unique_ptr<Plugin> make_deep_link_plugin();  // "deep-link"
std::unique_ptr<Plugin> make_opener_plugin();     // "opener"
std::unique_ptr<Plugin> make_http_plugin();       // "http"
std::unique_ptr<Plugin> make_dialog_plugin();     // "dialog"
std::unique_ptr<Plugin> make_fs_plugin();         // "fs"

}  // namespace quarn::shell
