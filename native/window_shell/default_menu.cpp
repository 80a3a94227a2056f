/*
 * Two menus: one titled with the product name holding quit, one holding close-window, both with
 * Spanish labels.
 */
#include "window_shell/default_menu.h"

namespace quarn::shell {

std::vector<Menu> default_menu(const std::string& product_name) {
  return {
      Menu{product_name, {MenuItem{"Salir", "app.quit", "<Control>q"}}},
      Menu{"Ventana", {MenuItem{"Cerrar ventana", "win.close", "<Control>w"}}},
  };
}

}  // namespace quarn::shell
