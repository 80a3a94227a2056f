#pragma once

#include <string>
#include <string_view>

#include "src/lib/asset_table/asset_table.h"

namespace quarn::app::testing {

// The table packed at build time from tests/assets/fixture/.
AssetTable fixture_asset_table();

// The content of a file of the fixture folder, read from disk.
std::string fixture_file(std::string_view relative_path);

}  // namespace quarn::app::testing
