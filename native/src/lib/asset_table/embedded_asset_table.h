#pragma once

#include "src/lib/asset_table/asset_table.h"

namespace quarn::app {

// The descriptor of the front end built into this executable (generated from the built site).
AssetTable embedded_asset_table();

}  // namespace quarn::app
