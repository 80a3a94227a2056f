#pragma once

#include "base/result.h"
#include "window_shell/access/command_grant.h"
#include "window_shell/access/permission_model.h"

namespace quarn::context {

// Resolves the permissions granted to the window "main" against the catalogues into the command
// tables and the command and global scopes.
Result<shell::ResolvedAccess> build_grants(const shell::CatalogueMap& catalogues);

}  // namespace quarn::context
