#pragma once

#include <string>
#include <vector>

namespace quarn::shell {

struct MenuItem {
  std::string label;
  std::string action;       // an application action, "app.quit"
  std::string accelerator;  // GTK accelerator syntax, may be empty
};

struct Menu {
  std::string label;
  std::vector<MenuItem> items;
};

// The application menu the shell installs when the program supplies none.
std::vector<Menu> default_menu(const std::string& product_name);

}  // namespace quarn::shell
