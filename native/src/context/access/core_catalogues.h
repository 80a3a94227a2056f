#pragma once

#include "window_shell/access/permission_model.h"

namespace quarn::context {

// The umbrella catalogue "core" and the nine catalogues of the window shell's built-in services.
void add_core_catalogues(shell::CatalogueMap& catalogues);

}  // namespace quarn::context
