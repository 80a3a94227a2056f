/*
 * Resolves the grants while this function still owns the catalogues, then moves both into a new
 * authority exposed as const; a resolution error returns early and no authority is made.
 */
#include "src/context/access/access_authority_builder.h"

#include "src/context/access/grants.h"
#include "src/context/access/permission_catalogues.h"

namespace quarn::context {

Result<std::shared_ptr<const shell::AccessAuthority>> build_access_authority() {
  auto catalogues = build_permission_catalogues();
  auto resolved = build_grants(catalogues);
  if (!resolved) return resolved.error();
  return std::shared_ptr<const shell::AccessAuthority>(
      std::make_shared<shell::AccessAuthority>(std::move(catalogues), std::move(resolved).value()));
}

}  // namespace quarn::context
