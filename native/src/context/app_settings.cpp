/*
 * Fills the constant parts of the settings: the build and packaging sections, the plugin JSON, and
 * a lookup of one plugin's section.
 */
#include "src/context/app_settings.h"

namespace quarn::context {

std::optional<shell::Json> AppSettings::plugin_section(std::string_view plugin_name) const {
  const auto section = plugins.find(plugin_name);
  // A missing section gives nullopt rather than an empty object.
  if (section == plugins.end()) return std::nullopt;
  return *section;
}

Result<BuildSettings> build_settings() {
  auto development_url = parse_url("http://localhost:3000/");
  // The development URL is parsed at run time, so a parse error is the only way this section can
  // fail, and that error is passed up unchanged.
  if (!development_url) return development_url.error();
  BuildSettings build;
  build.development_url = std::move(development_url).value();
  build.frontend_folder = "../out";
  return build;
}

PackagingSettings packaging_settings() {
  PackagingSettings packaging;
  packaging.icons = {"icons/32x32.png",      "icons/64x64.png", "icons/128x128.png",
                     "icons/128x128@2x.png", "icons/icon.png",  "icons/icon.icns",
                     "icons/icon.ico"};
  return packaging;
}

shell::Json plugin_settings() {
  shell::Json deep_link = shell::Json::object();
  deep_link["desktop"]["schemes"] = shell::Json::array({std::string(kDeepLinkScheme)});
  shell::Json settings = shell::Json::object();
  settings["deep-link"] = std::move(deep_link);
  return settings;
}

}  // namespace quarn::context
