/*
 * Checks the page-recovery logic without a web view: which address a recovery loads, and whether
 * each end of the page process reloads, shows the failure view or does nothing. The clock is
 * injected as a lambda reading a local time point. Each story therefore moves time by hand between
 * ends, and no test ever waits.
 */
#include "window_shell/page_recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace quarn::shell {
namespace {

using namespace std::chrono_literals;

constexpr const char* kStart = "app://localhost/";

TEST(PageRecovery, LoadsTheRouteTheUserWasOnWhenItIsOneOfOurPages) {
  const std::pair<const char*, const char*> cases[] = {
      {"app://localhost/workspace", "app://localhost/workspace"},
      {"app://localhost/login?next=%2Fworkspace", "app://localhost/login?next=%2Fworkspace"},
      {"app://localhost/invite?token=abc#top", "app://localhost/invite?token=abc#top"},
      {"app://localhost", "app://localhost"},
      {"", kStart},
      {"about:blank", kStart},
      {"https://example.com/workspace", kStart},
      {"app://localhost.other/workspace", kStart},
      {"app://other/workspace", kStart},
  };
  for (const auto& [last, address] : cases)
    EXPECT_EQ(recovery_address(last, kStart), address) << last;
}

// One page-process end after another, `after` the previous one (the first after the start).
struct End {
  PageProcessEnd end;
  std::chrono::milliseconds after;
  // The step the recovery is expected to choose for this end.
  RecoveryStep step;
};

struct Story {
  const char* name;
  std::vector<End> ends;
};

TEST(PageRecovery, ReloadsOnCrashesAndStopsAtACrashLoop) {
  constexpr auto crashed = PageProcessEnd::crashed;
  constexpr auto memory = PageProcessEnd::exceeded_memory_limit;
  constexpr auto asked = PageProcessEnd::ended_by_program;
  constexpr auto reload = RecoveryStep::reload;
  constexpr auto failure = RecoveryStep::show_failure;
  constexpr auto nothing = RecoveryStep::nothing;
  // The window runs 15 seconds from the last automatic reload. An end 14'999 ms later shows the
  // failure, while one 15 s later reloads. After a failure view the next crash reloads again. An
  // asked-for end neither starts nor resets the window: in the last story the final crash comes 2
  // s after the reload and shows the failure.
  const Story stories[] = {
      {"a crash reloads", {{crashed, 60s, reload}}},
      {"a memory-limit end reloads", {{memory, 60s, reload}}},
      {"an end the program asked for does nothing", {{asked, 60s, nothing}}},
      {"a crash right at the start reloads once", {{crashed, 0s, reload}}},
      {"a crash soon after the automatic reload shows the failure",
       {{crashed, 60s, reload}, {crashed, 2s, failure}}},
      {"the same for a memory-limit end", {{memory, 60s, reload}, {memory, 14'999ms, failure}}},
      {"crash and memory-limit ends count together",
       {{crashed, 60s, reload}, {memory, 1s, failure}}},
      {"a crash once the window has passed reloads again",
       {{crashed, 60s, reload}, {crashed, 15s, reload}, {crashed, 10min, reload}}},
      {"after the failure view the next crash reloads once more",
       {{crashed, 60s, reload},
        {crashed, 1s, failure},
        {crashed, 3s, reload},
        {crashed, 1s, failure}}},
      {"an asked-for end does not start the window",
       {{asked, 60s, nothing},
        {crashed, 1s, reload},
        {asked, 1s, nothing},
        {crashed, 1s, failure}}},
  };
  for (const auto& story : stories) {
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    // Each story gets a fresh recovery and its own clock, so no state carries over between
    // stories.
    PageRecovery recovery(kStart, [&now] { return now; });
    for (std::size_t index = 0; index < story.ends.size(); ++index) {
      const auto& end = story.ends[index];
      now += end.after;
      const Recovery step = recovery.on_process_ended(end.end, "app://localhost/workspace");
      EXPECT_EQ(step.step, end.step) << story.name << ", end " << index;
      // A nothing step has no address worth checking, so only reload and failure steps are
      // compared.
      if (step.step != RecoveryStep::nothing) {
        EXPECT_EQ(step.address, "app://localhost/workspace") << story.name << ", end " << index;
      }
    }
  }
}

TEST(PageRecovery, TheFailureViewLoadsTheStartPageWhenTheRouteIsNotOurs) {
  auto now = std::chrono::steady_clock::time_point{};
  PageRecovery recovery(kStart, [&now] { return now; });
  // Here the clock starts at its zero and the first crash still reloads. The address is not ours,
  // so the reload goes to the start page.
  EXPECT_EQ(recovery.on_process_ended(PageProcessEnd::crashed, "about:blank").address, kStart);
  now += 1s;
  // One second later is inside the window, so this crash shows the failure. With an empty address,
  // that view also loads the start page.
  const Recovery failure = recovery.on_process_ended(PageProcessEnd::crashed, "");
  EXPECT_EQ(failure.step, RecoveryStep::show_failure);
  EXPECT_EQ(failure.address, kStart);
}

}  // namespace
}  // namespace quarn::shell
