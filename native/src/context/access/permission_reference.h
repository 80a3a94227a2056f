#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window_shell/access/permission_model.h"

namespace quarn::context {

// A permission together with the catalogue it belongs to.
struct ResolvedPermission {
  std::string catalogue;
  const shell::PermissionDef* permission = nullptr;  // points into the catalogue map
};

// Resolves a reference written inside `catalogue` ("read-meta", "core:window:default") into the
// permissions it stands for, groups expanded in member order. A reference that names nothing, or
// groups that contain themselves, are errors.
Result<std::vector<ResolvedPermission>> resolve_permission_reference(
    const shell::CatalogueMap& catalogues, std::string_view catalogue, std::string_view reference);

}  // namespace quarn::context
