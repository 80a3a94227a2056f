/*
 * Decides at compile time whether to build the real access authority or to return an empty
 * pointer, which cannot fail.
 */
#include "src/context/access_authority_seam.h"

#if QUARN_HAVE_CONTEXT_ACCESS
#include "src/context/access/access_authority_builder.h"
#endif

namespace quarn::context {

Result<std::shared_ptr<const shell::AccessAuthority>> make_access_authority() {
#if QUARN_HAVE_CONTEXT_ACCESS
  return build_access_authority();
#else
  return std::shared_ptr<const shell::AccessAuthority>{};
#endif
}

}  // namespace quarn::context
