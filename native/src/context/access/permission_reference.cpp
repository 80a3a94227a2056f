/*
 * Expands a permission reference into the plain permissions it names. Groups are expanded depth
 * first, so the output keeps member order. A reference may name its own catalogue before its last
 * colon; otherwise it is read in the catalogue it was written in. The first unknown catalogue,
 * group or permission stops the whole expansion with an error.
 */
#include "src/context/access/permission_reference.h"

namespace quarn::context {

namespace {

// Group nesting here is two levels deep; the limit only stops a group that names itself.
constexpr int max_group_depth = 16;

Status resolve_into(const shell::CatalogueMap& catalogues, std::string_view catalogue_name,
                    std::string_view reference, int depth, std::vector<ResolvedPermission>& out) {
  // Checked before any lookup, so a group that names itself fails at depth 17 instead of recursing
  // without end.
  if (depth > max_group_depth) {
    return make_error("permission_cycle",
                      "permission groups nest too deeply at " + std::string(reference));
  }
  auto identifier = reference;
  // Splitting at the last colon turns "core:window:default" into catalogue "core:window" and
  // identifier "default".
  if (const auto colon = reference.rfind(':'); colon != std::string_view::npos) {
    catalogue_name = reference.substr(0, colon);
    identifier = reference.substr(colon + 1);
  }
  const auto* catalogue = shell::find_catalogue(catalogues, catalogue_name);
  if (catalogue == nullptr) {
    return make_error("unknown_permission", "unknown permission catalogue " +
                                                std::string(catalogue_name) + " in " +
                                                std::string(reference));
  }
  const shell::PermissionGroup* group = nullptr;
  // Groups are looked up before permissions, so a group hides a permission that has the same
  // identifier.
  if (identifier == shell::default_group_identifier) {
    if (!catalogue->default_group) {
      return make_error("unknown_permission",
                        "catalogue " + std::string(catalogue_name) + " has no default group");
    }
    group = &*catalogue->default_group;
  } else {
    group = catalogue->find_group(identifier);
  }
  if (group != nullptr) {
    for (const auto& member : group->members) {
      // Members are resolved in the group's catalogue, so an unprefixed member stays in the
      // catalogue where its group was found.
      if (auto status = resolve_into(catalogues, catalogue_name, member, depth + 1, out); !status) {
        return status;
      }
    }
    return success();
  }
  const auto* permission = catalogue->find_permission(identifier);
  if (permission == nullptr) {
    return make_error("unknown_permission", "unknown permission " + std::string(identifier) +
                                                " in catalogue " + std::string(catalogue_name));
  }
  out.push_back({std::string(catalogue_name), permission});
  return success();
}

}  // namespace

Result<std::vector<ResolvedPermission>> resolve_permission_reference(
    const shell::CatalogueMap& catalogues, std::string_view catalogue, std::string_view reference) {
  std::vector<ResolvedPermission> resolved;
  // On failure the permissions collected so far are dropped and only the error is returned.
  if (auto status = resolve_into(catalogues, catalogue, reference, 0, resolved); !status) {
    return status.error();
  }
  return resolved;
}

}  // namespace quarn::context
