/*
 * Chooses the recovery address and decides between reloading, showing the failure view or doing
 * nothing after a page process ends, using the time of the last automatic reload.
 */
#include "window_shell/page_recovery.h"

#include <utility>

#include "window_shell/asset_path.h"

namespace quarn::shell {

std::string recovery_address(std::string_view last_uri, std::string_view start_address) {
  return is_app_page(last_uri) ? std::string(last_uri) : std::string(start_address);
}

PageRecovery::PageRecovery(std::string start_address, Clock clock)
    : start_address_(std::move(start_address)), clock_(std::move(clock)) {}

Recovery PageRecovery::on_process_ended(PageProcessEnd end, std::string_view last_uri) {
  // An asked-for end returns step nothing with an empty address and leaves the reload time
  // untouched.
  if (end == PageProcessEnd::ended_by_program) return {};
  const auto now = clock_();
  // For example, with a reload at t=0 s, a crash at t=10 s gives 10 < 15, so the step becomes
  // show_failure; a crash at t=20 s reloads and records 20 s.
  const bool dies_again_at_start =
      last_automatic_reload_ && now - *last_automatic_reload_ < kCrashLoopWindow;
  Recovery recovery{RecoveryStep::reload, recovery_address(last_uri, start_address_)};
  if (dies_again_at_start) {
    recovery.step = RecoveryStep::show_failure;
    // Cleared so that after the user loads again from the failure view, the next crash reloads
    // once more.
    last_automatic_reload_.reset();
  } else {
    last_automatic_reload_ = now;
  }
  return recovery;
}

}  // namespace quarn::shell
