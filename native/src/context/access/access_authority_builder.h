#pragma once

#include <memory>

#include "base/result.h"
#include "window_shell/access/access_authority.h"

namespace quarn::context {

// Builds the catalogues, resolves the grants of the window "main" against them and hands both to
// the window shell's authority. Shared, because the access decision that reads it lives as long as
// whoever holds it. An error here fails the start of the program.
Result<std::shared_ptr<const shell::AccessAuthority>> build_access_authority();

}  // namespace quarn::context
