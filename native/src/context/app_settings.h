#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/url.h"
#include "src/context/window_settings.h"
#include "window_shell/plugin.h"

namespace quarn::context {

// How the command bridge is offered to pages: directly, or through an isolation page.
enum class BridgePattern { plain, isolation };

struct AssetProtocolSettings {
  bool enabled = false;  // pages cannot load files from disk by URL
  std::vector<std::string> scope;
};

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> development_content_security_policy;
  std::vector<std::pair<std::string, std::string>> extra_headers;
  std::vector<std::string> capabilities;  // the pages' permissions come from the compiled authority
  bool rewrite_content_security_policy = true;
  AssetProtocolSettings asset_protocol;
  BridgePattern pattern = BridgePattern::plain;
  bool freeze_prototype = false;
};

struct ApplicationSettings {
  std::vector<WindowSpec> windows;
  SecuritySettings security;
  bool has_tray_icon = false;
  bool macos_private_api = false;
  bool inject_global_object = false;
  bool gtk_application_id = false;
};

// Read by the build and development tooling only.
struct BuildSettings {
  Url development_url;
  std::string frontend_folder;
  std::optional<std::string> runner;
  std::optional<std::string> before_development_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_packaging_command;
  std::vector<std::string> features;
  std::vector<std::string> additional_watch_folders;
  bool remove_unused_commands = false;
};

enum class PackageTargets { all };

// Read by the packaging step only.
struct PackagingSettings {
  bool active = true;
  PackageTargets targets = PackageTargets::all;
  std::vector<std::string> icons;
  std::optional<std::string> publisher;
  std::optional<std::string> homepage;
  std::optional<std::string> copyright;
  std::optional<std::string> licence;
  std::optional<std::string> licence_file;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::vector<std::string> file_associations;
  std::vector<std::string> resources;
  std::vector<std::string> external_binaries;
  std::string macos_minimum_system_version = "10.13";
  std::string ios_minimum_system_version = "14.0";
};

struct AppSettings {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> schema;
  std::optional<std::string> main_binary_name;
  ApplicationSettings application;
  BuildSettings build;
  PackagingSettings packaging;
  shell::Json plugins = shell::Json::object();  // one section per plugin name

  // The plugin's own section, or nothing when it has none (the shell then hands it JSON null).
  std::optional<shell::Json> plugin_section(std::string_view plugin_name) const;
};

inline constexpr std::string_view kProductName = "Quarn Hub";
inline constexpr std::string_view kVersionText = "1.2.0";
inline constexpr std::string_view kIdentifier = "com.velkinstudio.quarnhub";
inline constexpr std::string_view kDeepLinkScheme = "quarnhub";

// The build section, with the development server URL parsed.
Result<BuildSettings> build_settings();

// The packaging section: the bundle icons in order and the platform sections.
PackagingSettings packaging_settings();

// {"deep-link": {"desktop": {"schemes": ["quarnhub"]}}}: only the deep-link plugin is configured.
shell::Json plugin_settings();

}  // namespace quarn::context
