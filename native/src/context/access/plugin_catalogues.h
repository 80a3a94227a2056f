#pragma once

#include "window_shell/access/permission_model.h"

namespace quarn::context {

// The catalogues of the plugins: "deep-link", "dialog", "fs", "http", "log" and "opener".
void add_plugin_catalogues(shell::CatalogueMap& catalogues);

}  // namespace quarn::context
