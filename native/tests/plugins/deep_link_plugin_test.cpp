/*
 * Tests the deep link plugin through a fake host. A table of settings checks that `initialize`
 * accepts a list of desktop schemes or no section at all, and refuses other shapes with a message
 * naming the plugin's settings key. A fixture set up with one scheme then feeds batches of URLs to
 * `urls_opened`. It checks the single event emitted for each batch, the batch the plugin keeps,
 * and the same batch as read through the `get_current` command and the host registry's
 * `DeepLinkLinks`. Each command is read straight after `invoke` without pumping, so these replies
 * arrive before `invoke` returns.
 */
#include "window_shell/plugins/deep_link_plugin.h"

#include <gtest/gtest.h>

#include "fake_plugin_host.h"

namespace quarn::shell {
namespace {

using testing::FakePluginHost;

// One configured scheme; the fixture uses this, and the first table row repeats the same text.
const Json kSettings = Json::parse(R"({"desktop": {"schemes": ["quarnhub"]}})");

struct SettingsCase {
  const char* name;
  const char* settings;
  bool accepted;
};

class DeepLinkSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(DeepLinkSettingsTest, ReadsTheDesktopSchemes) {
  FakePluginHost host;
  DeepLinkPlugin plugin;
  const auto status = plugin.initialize(host, Json::parse(GetParam().settings));
  EXPECT_EQ(status.ok(), GetParam().accepted);
  if (!status.ok()) {
    // A refusal must name the "plugins.deep-link" settings key, so the message points at the
    // setting that is wrong.
    EXPECT_NE(status.error().message.find("plugins.deep-link"), std::string::npos);
  }
}

// JSON null is taken as an absent section and accepted. A top-level list, a number for "desktop",
// a string for "schemes" and a non-string scheme are each refused. The lambda names each instance
// after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, DeepLinkSettingsTest,
    ::testing::Values(SettingsCase{"schemes", R"({"desktop": {"schemes": ["quarnhub"]}})", true},
                      SettingsCase{"no_section", "null", true},
                      SettingsCase{"desktop_number", R"({"desktop": 3})", false},
                      SettingsCase{"schemes_text", R"({"desktop": {"schemes": "quarnhub"}})",
                                   false},
                      SettingsCase{"scheme_number", R"({"desktop": {"schemes": [1]}})", false},
                      SettingsCase{"settings_list", "[]", false}),
    [](const auto& info) { return std::string(info.param.name); });

class DeepLinkPluginTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plugin.initialize(host, kSettings).ok()); }
  FakePluginHost host;
  DeepLinkPlugin plugin;
};

TEST_F(DeepLinkPluginTest, AnnouncesOnlyUrlsOfTheConfiguredSchemesInOrder) {
  // Five URLs go in and three come out, in their input order. The scheme matches without regard to
  // case ("QUARNHUB:" passes, even without "//") and a repeated URL is kept twice. The https URL
  // and the text that is no URL are dropped.
  plugin.urls_opened({"quarnhub://verify-email?token=a", "https://example.com/",
                      "QUARNHUB:invite/b", "quarnhub://verify-email?token=a", "not a url"});
  ASSERT_EQ(host.emitted.size(), 1u);
  EXPECT_EQ(host.emitted[0].name, "deep-link://new-url");
  EXPECT_EQ(host.emitted[0].payload,
            Json::parse(R"(["quarnhub://verify-email?token=a", "QUARNHUB:invite/b",
                            "quarnhub://verify-email?token=a"])"));
  // The kept links are exactly the payload of the event.
  EXPECT_EQ(plugin.current_links(), host.emitted[0].payload.get<std::vector<std::string>>());
}

TEST_F(DeepLinkPluginTest, ABatchWithoutOwnLinksIsNeitherAnnouncedNorKept) {
  plugin.urls_opened({"quarnhub://first"});
  // A batch with no URL of the scheme emits nothing and leaves the earlier batch as the current
  // one.
  plugin.urls_opened({"https://example.com/", "mailto:a@b.c"});
  EXPECT_EQ(host.emitted.size(), 1u);
  EXPECT_EQ(plugin.current_links(), std::vector<std::string>{"quarnhub://first"});
}

TEST_F(DeepLinkPluginTest, CurrentLinksAreTheLatestBatchForTheCommandAndTheRegistry) {
  auto before = testing::invoke(plugin, "get_current", Json::object());
  ASSERT_TRUE(before->has_value() && before->value().ok());
  // Before any link arrives, `get_current` answers JSON null, not an empty list.
  EXPECT_TRUE(before->value().value().is_null());

  plugin.urls_opened({"quarnhub://one"});
  plugin.urls_opened({"quarnhub://two", "quarnhub://three"});
  auto after = testing::invoke(plugin, "get_current", Json::object());
  // Batches replace each other rather than add up, so only "two" and "three" remain.
  EXPECT_EQ(after->value().value(), Json::parse(R"(["quarnhub://two", "quarnhub://three"])"));

  // Initialization put a `DeepLinkLinks` into the registry. Its `get_current` returns a result
  // whose value is dereferenced, and it holds the same latest batch.
  auto shared = host.registry.try_get<DeepLinkLinks>();
  ASSERT_NE(shared, nullptr);
  auto links = shared->get_current();
  ASSERT_TRUE(links.ok());
  EXPECT_EQ(*links.value(), (std::vector<std::string>{"quarnhub://two", "quarnhub://three"}));
}

TEST_F(DeepLinkPluginTest, CommandsItDoesNotServeAreRefused) {
  // A command the plugin does not serve still gets a reply, and that reply is an error.
  auto outcome = testing::invoke(plugin, "register", Json::object());
  ASSERT_TRUE(outcome->has_value());
  EXPECT_FALSE(outcome->value().ok());
}

}  // namespace
}  // namespace quarn::shell
