/*
 * Looks up permissions, groups and catalogues by name.
 */
#include "window_shell/access/permission_model.h"

namespace quarn::shell {

namespace {

template <typename Map>
const typename Map::mapped_type* find_entry(const Map& map, std::string_view key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

const PermissionDef* PermissionCatalog::find_permission(std::string_view identifier) const {
  return find_entry(permissions, identifier);
}

const PermissionGroup* PermissionCatalog::find_group(std::string_view identifier) const {
  return find_entry(groups, identifier);
}

const PermissionCatalog* find_catalogue(const CatalogueMap& catalogues, std::string_view name) {
  return find_entry(catalogues, name);
}

}  // namespace quarn::shell
