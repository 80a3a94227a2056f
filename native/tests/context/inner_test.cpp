#include "src/context/inner.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarn::context {
namespace {

app::AssetTable empty_table() { return app::AssetTable({}, {}); }

TEST(Inner, BuildsThePartsInOrder) {
  std::vector<ContextStep> steps;
  auto context = inner(empty_table(), [&steps](ContextStep step) { steps.push_back(step); });
  ASSERT_TRUE(context.ok()) << context.error().message;
  EXPECT_EQ(steps,
            (std::vector<ContextStep>{ContextStep::identity, ContextStep::window,
                                      ContextStep::build_section, ContextStep::packaging_section,
                                      ContextStep::plugin_settings, ContextStep::settings_record,
                                      ContextStep::asset_table, ContextStep::package_information,
                                      ContextStep::access_authority, ContextStep::context_record}));
}

TEST(Inner, FillsTheSettingsFromConstants) {
  auto context = inner(empty_table());
  ASSERT_TRUE(context.ok());
  const AppSettings& settings = context->settings;
  EXPECT_EQ(settings.product_name, "Quarn Hub");
  EXPECT_EQ(settings.version, "1.2.0");
  EXPECT_EQ(settings.identifier, "com.velkinstudio.quarnhub");
  EXPECT_FALSE(settings.schema || settings.main_binary_name);
  ASSERT_EQ(settings.application.windows.size(), 1u);
  EXPECT_EQ(settings.application.windows[0].label, "main");
  EXPECT_EQ(settings.application.windows[0].title, "Quarn Hub");
  EXPECT_EQ(settings.plugins, plugin_settings());
  EXPECT_EQ(settings.build.frontend_folder, "../out");
  EXPECT_EQ(settings.packaging.icons.size(), 7u);
  EXPECT_EQ(context->package.version.to_string(), settings.version);
}

TEST(Inner, ConfiguresNoContentSecurityPolicyAndNoLocalFiles) {
  auto context = inner(empty_table());
  ASSERT_TRUE(context.ok());
  const ApplicationSettings& application = context->settings.application;
  EXPECT_FALSE(application.security.content_security_policy);
  EXPECT_FALSE(application.security.development_content_security_policy);
  EXPECT_TRUE(application.security.extra_headers.empty());
  EXPECT_TRUE(application.security.capabilities.empty());
  EXPECT_TRUE(application.security.rewrite_content_security_policy);
  EXPECT_FALSE(application.security.asset_protocol.enabled);
  EXPECT_TRUE(application.security.asset_protocol.scope.empty());
  EXPECT_EQ(application.security.pattern, BridgePattern::plain);
  EXPECT_FALSE(application.security.freeze_prototype);
  EXPECT_FALSE(application.has_tray_icon || application.macos_private_api ||
               application.inject_global_object || application.gtk_application_id);
}

TEST(Inner, OwnsTheAssetTableAndTheIcon) {
  auto context = inner(empty_table());
  ASSERT_TRUE(context.ok());
  ASSERT_NE(context->assets, nullptr);
  EXPECT_TRUE(context->assets->entries().empty());
  EXPECT_FALSE(context->application_icon);
  EXPECT_EQ(context->default_window_icon.rgba.size(), 4096u);
}

TEST(Inner, BuildsTheAccessAuthorityWhenTheBuildHasIt) {
  auto context = inner(empty_table());
  ASSERT_TRUE(context.ok());
#if QUARN_HAVE_CONTEXT_ACCESS
  EXPECT_NE(context->access_authority, nullptr);
#else
  EXPECT_EQ(context->access_authority, nullptr);
#endif
}

}  // namespace
}  // namespace quarn::context
