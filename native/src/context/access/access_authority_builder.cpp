#include "src/context/access/access_authority_builder.h"

#include "src/context/access/grants.h"
#include "src/context/access/permission_catalogues.h"

namespace quarn::context {

Result<shell::AccessAuthority> build_access_authority() {
  auto catalogues = build_permission_catalogues();
  auto resolved = build_grants(catalogues);
  if (!resolved) return resolved.error();
  return shell::AccessAuthority(std::move(catalogues), std::move(resolved).value());
}

}  // namespace quarn::context
