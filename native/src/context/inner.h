#pragma once

#include <functional>

#include "base/result.h"
#include "src/context/app_context.h"
#include "src/lib/asset_table/asset_table.h"

namespace quarn::context {

// The parts of the context, in the order they are built.
enum class ContextStep {
  identity,
  window,
  build_section,
  packaging_section,
  plugin_settings,
  settings_record,
  asset_table,
  package_information,
  access_authority,  // catalogues, then grants and scopes, then the authority: one call

  context_record,
};

// Told each step as it starts; lets a caller see the order without the builder keeping any state.
using ContextStepObserver = std::function<void(ContextStep)>;

// Builds the application context from constants and the asset table. Fails only when a constant
// does not parse (the development server URL, the version, a window pattern of the grants).
Result<AppContext> inner(app::AssetTable assets, const ContextStepObserver& observe = {});

}  // namespace quarn::context
