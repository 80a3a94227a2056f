#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::shell {

// How a window's page process ended, in the shell's own terms.
enum class PageProcessEnd {
  crashed,                // the engine or the system ended it (a fault, a signal, the OOM killer)
  exceeded_memory_limit,  // the engine ended it for using too much memory
  ended_by_program,       // the program asked for it: closing, quitting, teardown
};

enum class RecoveryStep {
  nothing,       // the end was asked for: the window is going away or being replaced
  reload,        // load `address` now and tell the reloaded page it was restarted
  show_failure,  // the page keeps dying: show the failure view, which loads `address` on request
};

struct Recovery {
  RecoveryStep step = RecoveryStep::nothing;
  std::string address;
};

// The page to load again after a failure: the route the user was on when it is one of the
// application's pages, else the start page.
std::string recovery_address(std::string_view last_uri, std::string_view start_address);

// Decides what one window does when its page process ends. A page that dies again within
// `kCrashLoopWindow` of a reload the shell made on its own is taken to die of what it does at
// start, so it is not reloaded again without end; once the failure view shows, a load the user
// asks for from it starts afresh. Time comes from `clock` so that tests can set it.
class PageRecovery {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Our pages reach their first paint in about 1.5 s and have restored drafts and the session
  // within a few seconds more even on a loaded machine, which is when a page that dies of its own
  // stored state or of a memory burst at start dies again; a crash later than this is taken as a
  // new, unrelated one, worth one more automatic reload.
  static constexpr std::chrono::seconds kCrashLoopWindow{15};

  explicit PageRecovery(
      std::string start_address, Clock clock = [] { return std::chrono::steady_clock::now(); });

  // `last_uri` is the address the view showed when its process ended.
  Recovery on_process_ended(PageProcessEnd end, std::string_view last_uri);

 private:
  std::string start_address_;
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> last_automatic_reload_;
};

}  // namespace quarn::shell
