/*
 * Wires in the real start-up pieces: a builder with plugins and the deep-link setup hook, a
 * context built from the embedded asset table, and the GTK platform. The process then ends with
 * start's status.
 */
#include "src/lib/run.h"

#include <cstdlib>

#include "src/context/inner.h"
#include "src/lib/asset_table/embedded_asset_table.h"
#include "src/lib/deep_link_bridge.h"
#include "src/lib/shell_context_adapter.h"
#include "src/lib/startup.h"
#include "window_shell/gtk_platform.h"
#include "window_shell/plugins/plugins.h"

namespace quarn::app {

shell::Builder program_builder() {
  shell::Builder builder;
  builder.plugin(shell::make_deep_link_plugin())
      .plugin(shell::make_opener_plugin())
      .plugin(shell::make_http_plugin())
      .plugin(shell::make_dialog_plugin())
      .plugin(shell::make_fs_plugin())
      .setup(setup_deep_links);
  return builder;
}

void run() {
  StartupSeams seams;
  seams.make_builder = program_builder;
  // The asset table is captured once, when run starts; an error from context::inner is returned as
  // it is.
  seams.build_context = [assets = embedded_asset_table()]() -> Result<shell::ShellContext> {
    auto context = context::inner(assets);
    if (!context) return context.error();
    return shell_context_of(std::move(context.value()));
  };
  seams.make_platform = [] { return shell::make_gtk_platform(); };
  std::exit(start(std::move(seams)));
}

}  // namespace quarn::app
