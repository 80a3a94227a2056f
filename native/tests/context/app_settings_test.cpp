#include "src/context/app_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "src/context/default_window_icon.h"
#include "src/context/package_meta.h"
#include "src/context/window_settings.h"

namespace quarn::context {
namespace {

TEST(MainWindowSpec, IsTheWindowMainWithTheProductTitleAt1280By800) {
  const WindowSpec window = main_window_spec();
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.page.asset_path, "index.html");
  EXPECT_EQ(window.title, "Quarn Hub");
  EXPECT_EQ(window.width, 1280.0);
  EXPECT_EQ(window.height, 800.0);
  EXPECT_TRUE(window.create_at_start);
}

TEST(MainWindowSpec, KeepsTheShellDefaultsForEverythingElse) {
  const WindowSpec window = main_window_spec();
  const WindowSpec defaults;
  EXPECT_EQ(defaults.width, 800.0);
  EXPECT_EQ(defaults.height, 600.0);
  EXPECT_NE(defaults.title, "Quarn Hub");
  EXPECT_FALSE(window.x || window.y || window.min_width || window.max_width || window.theme ||
               window.devtools || window.background_colour || window.background_throttling ||
               window.user_agent || window.proxy_url || window.data_directory);
  EXPECT_FALSE(window.centre || window.fullscreen || window.maximized || window.transparent ||
               window.always_on_top || window.always_on_bottom || window.skip_taskbar ||
               window.content_protected || window.zoom_hotkeys_enabled || window.incognito ||
               window.browser_extensions_enabled || window.accept_first_mouse ||
               window.use_https_scheme || window.prevent_overflow);
  EXPECT_TRUE(window.resizable && window.maximizable && window.minimizable && window.closable &&
              window.focus && window.focusable && window.visible && window.decorations &&
              window.shadow && window.drag_drop_enabled && window.javascript_enabled &&
              window.allow_link_preview);
  EXPECT_EQ(window.title_bar_style, TitleBarStyle::visible);
  EXPECT_EQ(window.scroll_bar_style, ScrollBarStyle::standard);
}

TEST(PluginSettings, HoldOnlyTheDeepLinkScheme) {
  EXPECT_EQ(plugin_settings(),
            shell::Json::parse(R"({"deep-link": {"desktop": {"schemes": ["quarnhub"]}}})"));
}

TEST(PluginSection, IsGivenOnlyToTheDeepLinkPlugin) {
  AppSettings settings;
  settings.plugins = plugin_settings();
  ASSERT_TRUE(settings.plugin_section("deep-link"));
  EXPECT_EQ((*settings.plugin_section("deep-link"))["desktop"]["schemes"][0], "quarnhub");
  for (const char* plugin : {"opener", "http", "dialog", "fs"}) {
    EXPECT_FALSE(settings.plugin_section(plugin)) << plugin;
  }
}

TEST(BuildSettings, PointAtTheDevelopmentServerAndTheBuiltFrontEnd) {
  auto build = build_settings();
  ASSERT_TRUE(build.ok());
  EXPECT_EQ(build->development_url.href(), "http://localhost:3000/");
  EXPECT_EQ(build->frontend_folder, "../out");
  EXPECT_FALSE(build->runner || build->before_build_command || build->before_development_command ||
               build->before_packaging_command);
  EXPECT_FALSE(build->remove_unused_commands);
}

TEST(PackagingSettings, ListTheBundleIconsInOrder) {
  const PackagingSettings packaging = packaging_settings();
  EXPECT_TRUE(packaging.active);
  EXPECT_EQ(packaging.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/64x64.png", "icons/128x128.png",
                                      "icons/128x128@2x.png", "icons/icon.png", "icons/icon.icns",
                                      "icons/icon.ico"}));
  EXPECT_EQ(packaging.macos_minimum_system_version, "10.13");
  EXPECT_EQ(packaging.ios_minimum_system_version, "14.0");
  EXPECT_FALSE(packaging.publisher || packaging.copyright || packaging.licence);
}

TEST(BundleIcons, ExistAsFilesOfTheirFormat) {
  struct Icon {
    const char* path;
    std::string_view magic;
  };
  using namespace std::string_view_literals;
  for (const Icon& icon : {Icon{"32x32.png", "\x89PNG"sv}, Icon{"64x64.png", "\x89PNG"sv},
                           Icon{"128x128.png", "\x89PNG"sv}, Icon{"128x128@2x.png", "\x89PNG"sv},
                           Icon{"icon.png", "\x89PNG"sv}, Icon{"icon.icns", "icns"sv},
                           Icon{"icon.ico", "\x00\x00\x01\x00"sv}}) {
    std::ifstream stream(std::string(QUARN_ICONS_DIR) + "/" + icon.path, std::ios::binary);
    std::string head(icon.magic.size(), '\0');
    stream.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, icon.magic) << icon.path;
  }
}

TEST(PackageMeta, CarriesVersion120AsASemanticVersion) {
  auto package = package_meta();
  ASSERT_TRUE(package.ok());
  EXPECT_EQ(package->name, "Quarn Hub");
  EXPECT_EQ(package->version, (SemVer{1, 2, 0, {}, {}}));
  EXPECT_TRUE(package->version.prerelease.empty());
  EXPECT_EQ(package->authors, "you");
  EXPECT_EQ(package->source_package, "app");
  EXPECT_FALSE(package->description.empty());
}

TEST(DefaultWindowIcon, Is32By32StraightRgba) {
  const Icon icon = default_window_icon();
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon.rgba.data(), kDefaultWindowIconPixels.data());  // a view, not a copy
  std::size_t transparent = 0;
  for (std::size_t pixel = 0; pixel < 1024; ++pixel) transparent += icon.rgba[pixel * 4 + 3] == 0;
  EXPECT_GT(transparent, 0u);  // the corners show through
  EXPECT_LT(transparent, 1024u);
  EXPECT_EQ(icon.rgba[3], 0);  // top-left corner
}

}  // namespace
}  // namespace quarn::context
