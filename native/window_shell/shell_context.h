#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "window_shell/access/access_decision.h"
#include "window_shell/asset_source.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

// A window the shell creates, with the page it opens from the asset scheme.
struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title = "Quarn Hub";
  double width = 800;
  double height = 600;
  bool create_at_start = true;
  bool resizable = true;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = true;
  bool decorations = true;
  bool focus = true;
};

// Straight-alpha RGBA pixels, row by row from the top, for windows without an icon of their own.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

// Everything the shell reads from the application's context. The asset source and the access
// decision are shared with whatever owns them, so they live as long as the application.
struct ShellContext {
  std::string product_name;
  std::string version;
  std::string identifier;  // also the application id on the session bus
  std::vector<WindowConfig> windows;
  Json plugin_settings = Json::object();  // one section per plugin name
  std::optional<WindowIcon> default_window_icon;
  std::shared_ptr<const AssetSource> assets;
  std::shared_ptr<const AccessDecision> access;
};

}  // namespace quarn::shell
