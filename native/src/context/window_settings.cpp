/*
 * Sets the main window's label, page, title and size, and leaves every other member at its
 * WindowSpec default.
 */
#include "src/context/window_settings.h"

#include "src/context/app_settings.h"

namespace quarn::context {

WindowSpec main_window_spec() {
  WindowSpec window;
  window.label = "main";
  window.page.asset_path = "index.html";
  window.title = std::string(kProductName);
  window.width = 1280.0;
  window.height = 800.0;
  return window;
}

}  // namespace quarn::context
