#pragma once

#include <memory>

#include "base/result.h"

namespace quarn::shell {
class AccessAuthority;  // window_shell/access/access_authority.h
}

namespace quarn::context {

// The access authority of this build, on the heap so that the shell's access decision can share it:
// what quarn_context_access builds (catalogues, then grants and scopes, then the authority) when it
// is part of the build, and no authority, which admits no command, until then.
Result<std::shared_ptr<const shell::AccessAuthority>> make_access_authority();

}  // namespace quarn::context
