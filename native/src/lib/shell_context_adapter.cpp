/*
 * Converts the application context into the window shell's context. Settings and window specs are
 * copied field by field, the asset table is shared, and the access authority is wrapped in a
 * decision whose lifetime is tied to it.
 */
#include "src/lib/shell_context_adapter.h"

#include "window_shell/access/authority_access_decision.h"

namespace quarn::app {
namespace {

// Keeps the authority alive as long as the decision that reads it.
struct OwnedDecision {
  // Declared before decision so that it is initialised first; decision's constructor dereferences
  // it.
  std::shared_ptr<const shell::AccessAuthority> authority;
  shell::AuthorityAccessDecision decision;

  explicit OwnedDecision(std::shared_ptr<const shell::AccessAuthority> held)
      : authority(std::move(held)), decision(*authority) {}
};

}  // namespace

shell::WindowConfig window_config_of(const context::WindowSpec& window) {
  shell::WindowConfig config;
  config.label = window.label;
  config.url = window.page.asset_path;
  config.title = window.title;
  config.width = window.width;
  config.height = window.height;
  config.create_at_start = window.create_at_start;
  config.resizable = window.resizable;
  config.maximized = window.maximized;
  config.fullscreen = window.fullscreen;
  config.visible = window.visible;
  config.decorations = window.decorations;
  config.focus = window.focus;
  return config;
}

Result<shell::ShellContext> shell_context_of(context::AppContext context) {
  // Both shared handles are checked before anything is copied, so an empty one fails with a
  // "context" error.
  if (!context.assets) return make_error("context", "the context holds no asset table");
  if (!context.access_authority)
    return make_error("context", "the context holds no access authority");
  shell::ShellContext shell_context;
  shell_context.product_name = context.settings.product_name;
  shell_context.version = context.settings.version;
  shell_context.identifier = context.settings.identifier;
  for (const auto& window : context.settings.application.windows) {
    shell_context.windows.push_back(window_config_of(window));
  }
  shell_context.plugin_settings = context.settings.plugins;
  shell_context.default_window_icon =
      shell::WindowIcon{context.default_window_icon.width, context.default_window_icon.height,
                        context.default_window_icon.rgba};
  shell_context.assets = context.assets;
  // The aliasing constructor below points at the decision but shares ownership of the whole
  // record, so the authority lives until the last copy of access is gone.
  auto owned = std::make_shared<const OwnedDecision>(context.access_authority);
  shell_context.access = std::shared_ptr<const shell::AccessDecision>(owned, &owned->decision);
  return shell_context;
}

}  // namespace quarn::app
