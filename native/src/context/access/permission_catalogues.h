#pragma once

#include "window_shell/access/permission_model.h"

namespace quarn::context {

// The 16 catalogues of everything the pages could be granted, keyed by catalogue name.
shell::CatalogueMap build_permission_catalogues();

}  // namespace quarn::context
