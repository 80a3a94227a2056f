#pragma once

#include "base/result.h"
#include "window_shell/access/access_authority.h"

namespace quarn::context {

// Builds the catalogues, resolves the grants of the window "main" against them and hands both to
// the window shell's authority. An error here fails the start of the program.
Result<shell::AccessAuthority> build_access_authority();

}  // namespace quarn::context
