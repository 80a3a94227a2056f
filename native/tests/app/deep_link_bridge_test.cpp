/*
 * Tests the bridge that carries deep links from the deep-link plugin to the page as one
 * "deep-link-received" event per URL. A fake plugin publishes a FakeLinks object in the state
 * registry and emits kNewUrlEvent with a batch whenever the app reports opened URLs. The fixture
 * records each delivery to the page in `pages`. setup_deep_links is not run in SetUp, so each test
 * chooses whether the page listens before or after it. The tests show that links held back while
 * no page listens are replayed in arrival order once a page starts listening, and that bad
 * payloads are dropped whole.
 */
#include "src/lib/deep_link_bridge.h"

#include <gtest/gtest.h>

#include "tests/shell/fakes.h"
#include "window_shell/deep_link_links.h"

namespace quarn::app {
namespace {

using shell::Json;
using shell::testing::FakeAccess;
using shell::testing::FakeAssets;
using shell::testing::FakePlatform;
using shell::testing::PageDelivery;

// Answers get_current with whatever `current` holds: a list simulates links from a cold start, an
// error makes the query fail, and the default empty optional means there are no current links.
class FakeLinks final : public shell::DeepLinkLinks {
 public:
  Result<std::optional<std::vector<std::string>>> current =
      std::optional<std::vector<std::string>>{};
  Result<std::optional<std::vector<std::string>>> get_current() const override { return current; }
};

// Stores its links in the state registry and announces batches as the real deep-link plugin does.
class FakeDeepLinkPlugin final : public shell::Plugin {
 public:
  explicit FakeDeepLinkPlugin(std::shared_ptr<FakeLinks> links) : links_(std::move(links)) {}
  std::string_view name() const override { return "deep-link"; }
  // Keeps the host so urls_opened can emit later, and publishes links_ under the DeepLinkLinks
  // type so setup_deep_links can query the current links through the registry.
  Status initialize(shell::PluginHost& host, const Json&) override {
    host_ = &host;
    host.state().manage<shell::DeepLinkLinks>(links_);
    return success();
  }
  void handle(std::string_view, const Json&, const shell::CommandOrigin&, shell::Reply) override {}
  // host_ is set only in initialize, so this relies on the plugin having been initialised by the
  // build, which SetUp asserts.
  void urls_opened(const std::vector<std::string>& urls) override {
    host_->emit(kNewUrlEvent, Json(urls));
  }

 private:
  shell::PluginHost* host_ = nullptr;
  std::shared_ptr<FakeLinks> links_;
};

class DeepLinkBridgeTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  std::vector<PageDelivery> pages;
  std::shared_ptr<FakeLinks> links = std::make_shared<FakeLinks>();
  std::shared_ptr<shell::App> app;

  // Builds an app with one window, an empty access set and only the fake deep-link plugin; the
  // assets and the platform fakes write into `log`, and the platform also writes into `pages`.
  void SetUp() override {
    shell::ShellContext context;
    context.windows = {shell::WindowConfig{}};
    context.assets = std::make_shared<FakeAssets>(log);
    context.access = std::make_shared<FakeAccess>(std::set<std::string, std::less<>>{});
    shell::Builder builder;
    builder.plugin(std::make_unique<FakeDeepLinkPlugin>(links));
    auto built =
        std::move(builder).build(std::move(context), std::make_unique<FakePlatform>(log, pages));
    ASSERT_TRUE(built.ok());
    app = built.value();
  }

  // The payloads of the "deep-link-received" events the page heard, in order.
  std::vector<std::string> received() const {
    std::vector<std::string> payloads;
    for (const auto& delivery : pages)
      payloads.push_back(Json::parse(delivery.text)["payload"].dump());
    return payloads;
  }

  // Registers the page "main" for kDeepLinkReceivedEvent from any source; until this runs, the
  // bridge holds links back.
  void page_listens() {
    app->events().listen_page(kDeepLinkReceivedEvent, shell::EventTarget::any(), "main", 1).value();
  }
};

TEST_F(DeepLinkBridgeTest, AnnouncedBatchesBecomeOneEventPerUrlInOrder) {
  ASSERT_TRUE(setup_deep_links(app->handle()).ok());
  page_listens();
  // The third URL differs only in the case of its scheme. It arrives lowercased, equal to the
  // second, and both are still delivered, so equal URLs are not merged.
  app->on_urls_opened(
      {"quarnhub://verify-email?token=1", "quarnhub://invite/abc", "QUARNHUB://invite/abc"});
  EXPECT_EQ(received(),
            (std::vector<std::string>{R"("quarnhub://verify-email?token=1")",
                                      R"("quarnhub://invite/abc")", R"("quarnhub://invite/abc")"}));
}

TEST_F(DeepLinkBridgeTest, PayloadsThatAreNotAnArrayOfAbsoluteUrlsAreDroppedWhole) {
  ASSERT_TRUE(setup_deep_links(app->handle()).ok());
  page_listens();
  const char* payloads[] = {
      "[]",
      R"("quarnhub://a")",
      R"({"url":"quarnhub://a"})",
      "null",
      R"(["quarnhub://a", "relative/path"])",
      R"(["quarnhub://a", 3])",
      R"(["quarnhub://a"] x)",
      "not json",
  };
  for (const char* payload : payloads) forward_new_urls(app->handle(), payload);
  EXPECT_TRUE(pages.empty());
  // Trailing whitespace is accepted, and the space is percent-encoded to %20. The backslash,
  // escaped once for C++ and once for JSON, reaches the page as a single backslash.
  forward_new_urls(app->handle(),
                   "[\"https://example.com/a b\", \"quarnhub://invite/a\\\\b\"] \t\r\n");
  EXPECT_EQ(received(), (std::vector<std::string>{R"("https://example.com/a%20b")",
                                                  R"("quarnhub://invite/a\\b")"}));
}

TEST_F(DeepLinkBridgeTest, CurrentLinksAreForwardedAtSetupWhileTheSubscriptionStillHappens) {
  // The page listens before setup here, so the stored current link goes out during setup itself.
  links->current = std::optional<std::vector<std::string>>{{"quarnhub://invite/1"}};
  page_listens();
  ASSERT_TRUE(setup_deep_links(app->handle()).ok());
  EXPECT_EQ(received(), std::vector<std::string>{R"("quarnhub://invite/1")"});
}

TEST_F(DeepLinkBridgeTest, LinksOfAColdStartWaitForThePageListenerThenLaterOnesGoStraight) {
  links->current = std::optional<std::vector<std::string>>{{"quarnhub://invite/1"}};
  ASSERT_TRUE(setup_deep_links(app->handle()).ok());
  // No page listens yet, so the cold-start link and both new links wait. Once the page listens
  // they arrive in arrival order, with the current link first.
  app->on_urls_opened({"quarnhub://verify-email?token=t", "quarnhub://invite/2"});
  EXPECT_TRUE(pages.empty());
  page_listens();
  EXPECT_EQ(received(), (std::vector<std::string>{R"("quarnhub://invite/1")",
                                                  R"("quarnhub://verify-email?token=t")",
                                                  R"("quarnhub://invite/2")"}));
  // Once a listener exists, new links go out at once; a total of 4 shows the waiting links were
  // not replayed a second time.
  app->on_urls_opened({"quarnhub://invite/3"});
  EXPECT_EQ(received().back(), R"("quarnhub://invite/3")");
  EXPECT_EQ(received().size(), 4u);
}

TEST_F(DeepLinkBridgeTest, AFloodOfLinksWhileNoPageListensKeepsOnlyTheNewest) {
  ASSERT_TRUE(setup_deep_links(app->handle()).ok());
  // 1000 links, each over 4000 bytes, arrive while no page listens. Only the last
  // kWaitingDeepLinks are kept, so `expected` holds indices from 1000 - kWaitingDeepLinks to 999,
  // oldest first.
  const std::string filler(4000, 'x');
  std::vector<std::string> expected;
  for (int index = 0; index < 1000; ++index) {
    const std::string url = "quarnhub://invite/" + std::to_string(index) + "?pad=" + filler;
    app->on_urls_opened({url});
    if (index >= 1000 - static_cast<int>(kWaitingDeepLinks)) expected.push_back(Json(url).dump());
  }
  EXPECT_TRUE(pages.empty());
  page_listens();
  EXPECT_EQ(received(), expected);
  app->on_urls_opened({"quarnhub://invite/after"});
  EXPECT_EQ(received().back(), R"("quarnhub://invite/after")");
}

TEST_F(DeepLinkBridgeTest, AFailingCurrentLinksQueryStillSubscribesAndSucceeds) {
  // The query for current links fails, yet setup still returns ok and the later announcement still
  // reaches the page, so the subscription does not depend on the query.
  links->current = make_error("deep_link", "not registered");
  ASSERT_TRUE(setup_deep_links(app->handle()).ok());
  page_listens();
  app->on_urls_opened({"quarnhub://invite/2"});
  EXPECT_EQ(received(), std::vector<std::string>{R"("quarnhub://invite/2")"});
}

TEST_F(DeepLinkBridgeTest, AFailingListenerOfOneUrlDoesNotStopTheNext) {
  // The first URL has a native listener that throws; the page still hears both URLs.
  app->events()
      .listen(kDeepLinkReceivedEvent, shell::EventTarget::any(),
              [](const auto&) { throw std::runtime_error("listener failed"); })
      .value();
  page_listens();
  // emit_deep_link_urls takes a batch already parsed by parse_url_batch, with no plugin event and
  // no setup_deep_links call; the exception from the native listener does not stop delivery of the
  // second URL.
  emit_deep_link_urls(app->handle(),
                      parse_url_batch(R"(["quarnhub://a", "quarnhub://b"])").value());
  EXPECT_EQ(received(), (std::vector<std::string>{R"("quarnhub://a")", R"("quarnhub://b")"}));
}

}  // namespace
}  // namespace quarn::app
