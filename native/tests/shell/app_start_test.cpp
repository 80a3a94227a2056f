/*
 * Tests how Builder assembles an App from core services and five recording plugins, and what
 * App::run then does on a fake platform. Assets, plugins, the setup hook and the fake platform all
 * write to one log, so a test reads the order of steps from it. pages collects what the fake
 * platform delivers to the page. build can make one named platform step fail. Build failures stop
 * before any plugin is initialized, while window or hook failures appear only from run, as exit
 * status 101 and a line in report.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tests/shell/fakes.h"
#include "tests/shell/recording_plugin.h"
#include "window_shell/app.h"

namespace quarn::shell {
namespace {

using testing::FakeAccess;
using testing::FakeAssets;
using testing::FakePlatform;
using testing::PageDelivery;
using testing::RecordingPlugin;

// Registration order; the tests expect init and URL entries in exactly this order.
const std::vector<std::string> kPluginNames = {"deep-link", "opener", "http", "dialog", "fs"};

class AppStartTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  std::vector<PageDelivery> pages;
  std::ostringstream report;
  // Set in build to the platform the built app now owns.
  FakePlatform* platform = nullptr;
  int hook_runs = 0;
  Status hook_result = success();

  ShellContext context(Json plugin_settings) {
    ShellContext made;
    made.product_name = "Quarn Hub";
    made.identifier = "com.velkinstudio.quarnhub";
    WindowConfig main;
    main.width = 1280;
    main.height = 800;
    made.windows = {main};
    made.plugin_settings = std::move(plugin_settings);
    made.assets = std::make_shared<FakeAssets>(log);
    // An access object built from an empty set.
    made.access = std::make_shared<FakeAccess>(std::set<std::string, std::less<>>{});
    return made;
  }

  // failing_step names a fake platform step to fail, such as "runtime" or "window"; an empty name
  // fails none.
  Result<std::shared_ptr<App>> build(Json plugin_settings, const std::string& failing_step = "") {
    Builder builder;
    for (const auto& name : kPluginNames)
      builder.plugin(std::make_unique<RecordingPlugin>(name, log));
    // The hook counts its runs and logs "hook", and returns hook_result, so a test sets
    // hook_result before run.
    builder.setup([this](const AppHandle&) {
      ++hook_runs;
      log.push_back("hook");
      return hook_result;
    });
    builder.report_to(report);
    auto fake = std::make_unique<FakePlatform>(log, pages);
    fake->failing_step = failing_step;
    platform = fake.get();
    // The builder is consumed by build, so each call uses a fresh one.
    return std::move(builder).build(context(std::move(plugin_settings)), std::move(fake));
  }
};

TEST_F(AppStartTest, BuildsCoreServicesThenPluginsInTheirOrderAndStartsInTheLoop) {
  auto app = build({{"deep-link", {{"desktop", {{"schemes", {"quarnhub"}}}}}}});
  ASSERT_TRUE(app.ok()) << app.error().message;
  // Core services and the command channel come first, and the plugins follow in registration
  // order.
  EXPECT_EQ(app.value()->start_log(),
            (std::vector<std::string>{"record", "runtime", "menu-events", "default-menu",
                                      "core:path", "core:event", "core:window", "core:webview",
                                      "core:app", "core:resources", "core:image", "core:menu",
                                      "channel", "plugin:deep-link", "plugin:opener", "plugin:http",
                                      "plugin:dialog", "plugin:fs"}));
  // Only the deep-link plugin has a section; the others get JSON null.
  EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.end()),
            (std::vector<std::string>{R"(init:deep-link:{"desktop":{"schemes":["quarnhub"]}})",
                                      "init:opener:null", "init:http:null", "init:dialog:null",
                                      "init:fs:null"}));
  // Cleared so that only the entries written by run are checked below.
  log.clear();
  // With every step succeeding run returns 0. The window is created before assets are prepared,
  // and the hook runs last.
  EXPECT_EQ(app.value()->run([](RunEvent) {}), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"platform:run", "platform:window:main", "assets:prepare",
                                           "hook"}));
  EXPECT_EQ(hook_runs, 1) << "a second ready signal does not run the hook again";
}

TEST_F(AppStartTest, APluginThatCannotReadItsSettingsFailsTheBuildNamingItsPath) {
  // Settings {"fail": true} make the http recording plugin fail, and the error is prefixed with
  // the plugin's settings path.
  auto app = build({{"http", {{"fail", true}}}});
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error().message, "plugins.http: cannot read");
  // The failure comes from build itself, so the platform loop never ran.
  EXPECT_EQ(std::count(log.begin(), log.end(), "platform:run"), 0);
}

TEST_F(AppStartTest, AFailingBuildStepEndsTheBuildBeforeLaterSteps) {
  // Each named step fails in a fresh build, and the log is cleared each round so the count covers
  // only that build.
  for (const std::string step : {"runtime", "menu-events", "menu"}) {
    log.clear();
    auto app = build(Json::object(), step);
    ASSERT_FALSE(app.ok()) << step;
    EXPECT_EQ(app.error().message, step + " failed");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& entry) { return entry.starts_with("init:"); }),
              0)
        << step;
  }
}

TEST_F(AppStartTest, AWindowThatCannotBeCreatedStopsTheLoopWithStatus101) {
  auto app = build(Json::object(), "window");
  ASSERT_TRUE(app.ok());
  // Window creation happens inside the loop, so a build that succeeds can still fail here.
  EXPECT_EQ(app.value()->run([](RunEvent) {}), 101);
  EXPECT_EQ(report.str(), "Failed to setup app: window failed\n");
  EXPECT_EQ(hook_runs, 0);
}

TEST_F(AppStartTest, ASetupHookErrorStopsTheLoopWithStatus101) {
  hook_result = make_error("hook", "no deep links");
  auto app = build(Json::object());
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(app.value()->run([](RunEvent) {}), 101);
  EXPECT_EQ(report.str(), "Failed to setup app: no deep links\n");
}

TEST_F(AppStartTest, OpenedUrlsReachEveryPluginInOrder) {
  auto app = build(Json::object());
  ASSERT_TRUE(app.ok());
  log.clear();
  // Each of the five plugins logs one entry; the first and last entries show registration order.
  app.value()->on_urls_opened({"quarnhub://invite/x"});
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log.front(), R"(urls:deep-link:["quarnhub://invite/x"])");
  EXPECT_EQ(log.back(), R"(urls:fs:["quarnhub://invite/x"])");
}

TEST_F(AppStartTest, APageThatLoadsAnewLosesItsListeners) {
  auto app = build(Json::object());
  ASSERT_TRUE(app.ok());
  // Handler 1 listens on page main for event e. Committing a new page on main drops it, so the
  // emit reaches no page.
  app.value()->events().listen_page("e", EventTarget::any(), "main", 1).value();
  app.value()->on_page_committed("main");
  app.value()->events().emit("e", 1).value();
  EXPECT_TRUE(pages.empty());
}

TEST_F(AppStartTest, TheFreeSpaceForWebStorageReachesThePageAndWaitsForAPageThatLoads) {
  auto app = build(Json::object());
  ASSERT_TRUE(app.ok());
  auto& events = app.value()->events();
  const auto first = events.listen_page("storage-space-changed", EventTarget::any(), "main", 1);
  // With a listener present, the figure is delivered at once as the payload's freeBytes.
  app.value()->on_storage_space(4096);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Json::parse(pages[0].text)["payload"], Json({{"freeBytes", 4096}}));
  // While the page loads anew only the newest figure waits for it.
  app.value()->on_page_committed("main");
  // No listener is left after the commit, so both figures are held and the later one replaces the
  // earlier. Listening again with handler 2 delivers only 8192.
  app.value()->on_storage_space(0);
  app.value()->on_storage_space(8192);
  events.listen_page("storage-space-changed", EventTarget::any(), "main", 2).value();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].handler, 2u);
  EXPECT_EQ(Json::parse(pages[1].text)["payload"], Json({{"freeBytes", 8192}}));
  EXPECT_TRUE(first.ok());
}

TEST_F(AppStartTest, ThePageScriptCarriesThePluginScriptsInRegistrationOrder) {
  auto app = build(Json::object());
  ASSERT_TRUE(app.ok());
  const std::string script = app.value()->page_script();
  // The internals script comes before any plugin script, and the plugin scripts follow
  // registration order, deep-link before fs.
  EXPECT_LT(script.find("__QUARN_SHELL_INTERNALS__"), script.find("/* deep-link */"));
  EXPECT_LT(script.find("/* deep-link */"), script.find("/* fs */"));
}

}  // namespace
}  // namespace quarn::shell
