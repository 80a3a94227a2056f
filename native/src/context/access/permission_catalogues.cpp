/*
 * Fills one catalogue map in two passes, first the core catalogues and then the plugin catalogues,
 * and returns it.
 */
#include "src/context/access/permission_catalogues.h"

#include "src/context/access/core_catalogues.h"
#include "src/context/access/plugin_catalogues.h"

namespace quarn::context {

shell::CatalogueMap build_permission_catalogues() {
  shell::CatalogueMap catalogues;
  add_core_catalogues(catalogues);
  add_plugin_catalogues(catalogues);
  return catalogues;
}

}  // namespace quarn::context
