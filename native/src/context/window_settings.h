#pragma once

#include <optional>
#include <string>

namespace quarn::context {

enum class WindowTheme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ScrollBarStyle { standard, fluent_overlay };

// Where a window's page comes from: a path served from the application's own assets.
struct WindowPage {
  std::string asset_path = "index.html";
};

// A window of the application. Every member starts at the value the window shell gives a window
// description that leaves it out, so a description only names what differs.
struct WindowSpec {
  std::string label = "main";
  WindowPage page;
  std::string title = "Window";
  double width = 800.0;
  double height = 600.0;
  bool create_at_start = true;

  std::optional<double> x;
  std::optional<double> y;
  bool centre = false;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool prevent_overflow = false;

  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool focus = true;
  bool focusable = true;
  bool visible = true;

  bool decorations = true;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  bool hidden_title = false;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<WindowTheme> theme;  // none: follows the system

  bool drag_drop_enabled = true;
  bool accept_first_mouse = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool incognito = false;
  std::optional<bool> devtools;  // none: the shell's default
  bool javascript_enabled = true;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::string> background_colour;
  std::optional<bool> background_throttling;  // none: the shell's default
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
  bool use_https_scheme = false;

  std::optional<std::string> user_agent;
  std::optional<std::string> window_class_name;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  std::optional<std::string> data_directory;
  std::optional<std::string> data_store_identifier;
  std::optional<std::string> window_effects;
};

// The application's one window: "main", its start page, the product name as title, 1280 × 800.
WindowSpec main_window_spec();

}  // namespace quarn::context
