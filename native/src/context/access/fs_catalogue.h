#pragma once

#include "window_shell/access/permission_model.h"

namespace quarn::context {

// The file-system catalogue: command pairs, bundles, and the scope and group families of each
// base directory ("$APPDATA", "$HOME", …).
shell::PermissionCatalog fs_catalogue();

}  // namespace quarn::context
