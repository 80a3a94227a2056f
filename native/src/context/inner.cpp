/*
 * Builds the application context as a fixed sequence of steps and announces each step to an
 * optional observer before doing it, so a failure can be traced to the last step reported. The
 * settings record is filled piece by piece, then the asset table, package information and access
 * authority are added. The first step that fails returns its error, and no later step runs.
 */
#include "src/context/inner.h"

#include <utility>

#include "src/context/access_authority_seam.h"

namespace quarn::context {

Result<AppContext> inner(app::AssetTable assets, const ContextStepObserver& observe) {
  // An empty observer is allowed, and the steps are then not reported.
  const auto step = [&observe](ContextStep next) {
    if (observe) observe(next);
  };

  step(ContextStep::identity);
  AppSettings settings;
  settings.product_name = std::string(kProductName);
  settings.version = std::string(kVersionText);
  settings.identifier = std::string(kIdentifier);

  step(ContextStep::window);
  settings.application.windows.push_back(main_window_spec());

  step(ContextStep::build_section);
  auto build = build_settings();
  if (!build) return build.error();
  settings.build = std::move(build).value();

  step(ContextStep::packaging_section);
  settings.packaging = packaging_settings();

  step(ContextStep::plugin_settings);
  shell::Json plugins = plugin_settings();

  step(ContextStep::settings_record);
  settings.plugins = std::move(plugins);

  step(ContextStep::asset_table);
  auto table = std::make_shared<const app::AssetTable>(std::move(assets));

  step(ContextStep::package_information);
  auto package = package_meta();
  if (!package) return package.error();

  step(ContextStep::access_authority);
  auto authority = make_access_authority();
  if (!authority) return authority.error();

  step(ContextStep::context_record);
  return AppContext{std::move(settings), std::move(package).value(),
                    std::nullopt,        default_window_icon(),
                    std::move(table),    std::move(authority).value()};
}

}  // namespace quarn::context
