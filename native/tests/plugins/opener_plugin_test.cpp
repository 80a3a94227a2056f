#include "window_shell/plugins/opener_plugin.h"

#include <gtest/gtest.h>

#include "fake_plugin_host.h"

namespace quarn::shell {
namespace {

using testing::FakePluginHost;

class OpenerPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.access_decision.allowed_url_prefixes = {"mailto:", "tel:", "http://", "https://"};
    ASSERT_TRUE(plugin.initialize(host, nullptr).ok());
  }

  FakePluginHost host;
  std::vector<std::string> launched;
  Status launch_outcome = success();
  // The launcher calls done synchronously with launch_outcome, so a test sets launch_outcome
  // before invoking the command.
  OpenerPlugin plugin{[this](const std::string& url, std::function<void(Status)> done) {
    launched.push_back(url);
    done(launch_outcome);
  }};
};

// name labels the generated test; message_part must appear somewhere in the error message.
struct RefusalCase {
  const char* name;
  const char* args;
  const char* message_part;
};

class OpenerRefusalTest : public OpenerPluginTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpenerRefusalTest, RefusesWithoutLaunching) {
  auto outcome = testing::invoke(plugin, "open_url", Json::parse(GetParam().args));
  ASSERT_TRUE(outcome->has_value());
  ASSERT_FALSE(outcome->value().ok());
  EXPECT_NE(outcome->value().error().message.find(GetParam().message_part), std::string::npos)
      << outcome->value().error().message;
  EXPECT_TRUE(launched.empty());
}

// A file: URL is outside the admitted prefixes, and a "with" program is refused even for an
// admitted https URL. A missing url, or one that is a number, is refused with a message naming
// url.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenerRefusalTest,
    ::testing::Values(
        RefusalCase{"file_url", R"({"url": "file:///etc/passwd"})", "file:///etc/passwd"},
        RefusalCase{"named_program", R"({"url": "https://example.com", "with": "firefox"})",
                    "named program"},
        RefusalCase{"missing_url", R"({})", "url"},
        RefusalCase{"url_number", R"({"url": 5})", "url"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenerPluginTest, OpensAdmittedUrlsWithTheSystemHandler) {
  for (const char* url : {"https://example.com/download", "mailto:team@example.com"}) {
    // A null "with" is accepted, unlike a named program.
    auto outcome = testing::invoke(plugin, "open_url", Json{{"url", url}, {"with", nullptr}});
    ASSERT_TRUE(outcome->has_value());
    EXPECT_TRUE(outcome->value().ok());
  }
  EXPECT_EQ(launched,
            (std::vector<std::string>{"https://example.com/download", "mailto:team@example.com"}));
}

TEST_F(OpenerPluginTest, ALaunchFailureRejectsTheCommand) {
  // The launcher's error message must come through unchanged as the command's error message.
  launch_outcome = make_error("open_failed", "no handler");
  auto outcome = testing::invoke(plugin, "open_url", Json{{"url", "https://example.com"}});
  ASSERT_TRUE(outcome->has_value());
  ASSERT_FALSE(outcome->value().ok());
  EXPECT_EQ(outcome->value().error().message, "no handler");
}

}  // namespace
}  // namespace quarn::shell
