/*
 * Tests start, which receives its collaborators as StartupSeams: factories for the builder, the
 * shell context and the platform, a thread starter and a report stream. The context is built on a
 * separate thread with a named, enlarged stack; the app is then built from it and its setup hook
 * runs. Any failure writes a line to the report and makes start return kFatalExitStatus, and the
 * tests check how far startup got through the shared log. run_on_named_thread, the thread starter,
 * is tested on its own at the end.
 */
#include "src/lib/startup.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <sstream>

#include "src/lib/named_thread.h"
#include "tests/shell/fakes.h"
#include "tests/shell/recording_plugin.h"

namespace quarn::app {
namespace {

using shell::Json;
using shell::testing::FakeAccess;
using shell::testing::FakeAssets;
using shell::testing::FakePlatform;
using shell::testing::PageDelivery;
using shell::testing::RecordingPlugin;

// Records what each fake writes to `log`, and captures the name and stack size of the thread that
// ran build_context.
class StartupTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  std::vector<PageDelivery> pages;
  std::ostringstream report;
  // Gives deep-link a desktop scheme list; one test swaps in {"fail": 1} to make reading that
  // plugin section fail.
  Json plugin_settings = {{"deep-link", {{"desktop", {{"schemes", {"quarnhub"}}}}}}};
  Status hook_result = success();
  bool context_built = false;
  std::string context_thread_name;
  std::size_t context_thread_stack = 0;

  // Wires every factory to fakes that share `log` and `pages`; a test copies the result and
  // replaces one member to inject a single failure.
  StartupSeams seams() {
    StartupSeams made;
    made.make_builder = [this] {
      shell::Builder builder;
      // any_plugin_initialised looks for log entries beginning "init:" from these recording
      // plugins.
      for (const char* name : {"deep-link", "opener", "http", "dialog", "fs"}) {
        builder.plugin(std::make_unique<RecordingPlugin>(name, log));
      }
      builder.setup([this](const shell::AppHandle&) {
        log.push_back("hook");
        return hook_result;
      });
      return builder;
    };
    made.build_context = [this]() -> Result<shell::ShellContext> {
      context_built = true;
      // Linux thread names hold at most 15 characters plus the terminating NUL, hence 16 bytes.
      char name[16] = {};
      pthread_getname_np(pthread_self(), name, sizeof name);
      context_thread_name = name;
      pthread_attr_t attributes;
      // Reads the stack size of the running thread; the tests compare it with >= because the
      // system may round the requested size up.
      pthread_getattr_np(pthread_self(), &attributes);
      pthread_attr_getstacksize(&attributes, &context_thread_stack);
      pthread_attr_destroy(&attributes);
      shell::ShellContext context;
      context.windows = {shell::WindowConfig{}};
      context.plugin_settings = plugin_settings;
      context.assets = std::make_shared<FakeAssets>(log);
      context.access = std::make_shared<FakeAccess>(std::set<std::string, std::less<>>{});
      return context;
    };
    made.make_platform = [this] { return std::make_unique<FakePlatform>(log, pages); };
    made.report = &report;
    return made;
  }

  bool any_plugin_initialised() const {
    return std::any_of(log.begin(), log.end(),
                       [](const std::string& entry) { return entry.starts_with("init:"); });
  }
};

TEST_F(StartupTest, BuildsTheContextOnItsOwnThreadThenRunsTheLoop) {
  // A zero status, an empty report, and "hook" logged exactly once as the last entry show that the
  // whole path ran.
  EXPECT_EQ(start(seams()), 0);
  EXPECT_EQ(context_thread_name, kContextThreadName);
  EXPECT_GE(context_thread_stack, kContextThreadStackBytes);
  EXPECT_EQ(report.str(), "");
  EXPECT_EQ(log.back(), "hook");
  EXPECT_EQ(std::count(log.begin(), log.end(), "hook"), 1);
}

TEST_F(StartupTest, AContextThreadThatCannotStartEndsWithStatus101) {
  auto failing = seams();
  // The thread never starts, so build_context is never called and no plugin is initialised; the
  // report names the 8MiB stack size.
  failing.start_thread = [](const std::string&, std::size_t, std::function<void()>) -> Status {
    return make_error("thread_create", "Resource temporarily unavailable");
  };
  EXPECT_EQ(start(std::move(failing)), kFatalExitStatus);
  EXPECT_EQ(report.str(),
            "unable to create thread with 8MiB stack: Resource temporarily unavailable\n");
  EXPECT_FALSE(context_built);
  EXPECT_FALSE(any_plugin_initialised());
}

TEST_F(StartupTest, AFailedJoinEndsWithStatus101) {
  auto failing = seams();
  // The work runs and the context is built, but the failed join alone still stops startup before
  // any plugin, and the report holds only the join message.
  failing.start_thread = [](const std::string&, std::size_t, std::function<void()> work) -> Status {
    work();
    return make_error("thread_join", "failed to join thread: Invalid argument");
  };
  EXPECT_EQ(start(std::move(failing)), kFatalExitStatus);
  EXPECT_EQ(report.str(), "failed to join thread: Invalid argument\n");
  EXPECT_FALSE(any_plugin_initialised());
}

TEST_F(StartupTest, AFailingContextBuilderReportsTwiceAndNeverBuildsTheApplication) {
  auto failing = seams();
  failing.build_context = []() -> Result<shell::ShellContext> {
    // A returned error is reported twice: once as a failure of the thread named 'gen-app-context',
    // then as a general line.
    return make_error("invalid_url", "invalid development server URL");
  };
  EXPECT_EQ(start(std::move(failing)), kFatalExitStatus);
  EXPECT_EQ(report.str(),
            "thread 'gen-app-context' failed: invalid development server URL\n"
            "the generated application context failed during its creation\n");
  EXPECT_FALSE(any_plugin_initialised());
}

TEST_F(StartupTest, AContextBuilderThatThrowsIsAFailureOfItsThread) {
  auto failing = seams();
  // An exception thrown inside the thread gives the same two lines, with its what() text in place
  // of the error message.
  failing.build_context = []() -> Result<shell::ShellContext> { throw std::runtime_error("boom"); };
  EXPECT_EQ(start(std::move(failing)), kFatalExitStatus);
  EXPECT_EQ(report.str(),
            "thread 'gen-app-context' failed: boom\n"
            "the generated application context failed during its creation\n");
}

TEST_F(StartupTest, APluginSectionThatDoesNotFitFailsTheBuildBeforeAnyWindow) {
  // Reading the plugin section fails during the build; no "platform:window:main" entry shows that
  // no window was opened.
  plugin_settings = {{"deep-link", {{"fail", 1}}}};
  EXPECT_EQ(start(seams()), kFatalExitStatus);
  EXPECT_EQ(report.str(), "error while running application: plugins.deep-link: cannot read\n");
  EXPECT_EQ(std::count(log.begin(), log.end(), "platform:window:main"), 0);
}

TEST_F(StartupTest, ASetupHookErrorReportsAndEndsWithStatus101) {
  // The hook's error message is reported with the prefix "Failed to setup app: ".
  hook_result = make_error("hook", "no state");
  EXPECT_EQ(start(seams()), kFatalExitStatus);
  EXPECT_EQ(report.str(), "Failed to setup app: no state\n");
}

TEST(NamedThread, RunsTheWorkWithTheGivenStackAndName) {
  std::size_t stack = 0;
  char name[16] = {};
  // The name is longer than 15 characters, and the check below shows it is cut to its first 15.
  const auto status =
      run_on_named_thread("a-rather-long-thread-name", kContextThreadStackBytes, [&] {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        pthread_getname_np(pthread_self(), name, sizeof name);
      });
  ASSERT_TRUE(status.ok());
  EXPECT_GE(stack, kContextThreadStackBytes);
  EXPECT_STREQ(name, "a-rather-long-t");
}

TEST(NamedThread, AStackTooSmallIsRefusedAsAFailureToCreate) {
  // A 1-byte stack is refused with the code thread_create, the same code the fake starter returns
  // in the test for status 101.
  const auto status = run_on_named_thread("tiny", 1, [] {});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code, "thread_create");
}

}  // namespace
}  // namespace quarn::app
