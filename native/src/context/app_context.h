#pragma once

#include <memory>
#include <optional>

#include "src/context/app_settings.h"
#include "src/context/default_window_icon.h"
#include "src/context/package_meta.h"
#include "src/lib/asset_table/asset_table.h"

namespace quarn::shell {
class AccessAuthority;
}

namespace quarn::context {

// What the window shell starts from, built once from constants and read-only afterwards.
struct AppContext {
  AppSettings settings;
  PackageMeta package;
  std::optional<Icon> application_icon;  // none
  Icon default_window_icon;
  // Owned here for the life of the process; shared so that the shell's scheme handler can hold it.
  std::shared_ptr<const app::AssetTable> assets;
  std::shared_ptr<const shell::AccessAuthority> access_authority;
};

}  // namespace quarn::context
