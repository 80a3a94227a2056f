/*
 * Runs start-up in a fixed order. The builder is made and pointed at the report stream, and the
 * context is built on a separate named thread that is joined before going on. Only then is the
 * application built on the platform and its event loop run. Any failure before the loop writes one
 * line and returns 101.
 */
#include "src/lib/startup.h"

#include <exception>
#include <iostream>
#include <optional>

#include "src/lib/named_thread.h"

namespace quarn::app {
namespace {

void report_line(std::ostream& report, const std::string& line) {
  report << line << '\n';
  report.flush();
}

// The context built on its own thread, or the failure that ended that thread.
Result<shell::ShellContext> build_on_context_thread(StartupSeams& seams, std::ostream& report,
                                                    bool& thread_failed) {
  std::optional<Result<shell::ShellContext>> outcome;
  auto build = seams.build_context;
  // The lambda captures outcome by reference, so this relies on start_thread waiting for the work
  // to finish, as run_on_named_thread does.
  const auto started = seams.start_thread(kContextThreadName, kContextThreadStackBytes, [&] {
    try {
      outcome.emplace(build());
    } catch (const std::exception& error) {
      outcome.emplace(make_error("context", error.what()));
    } catch (...) {
      outcome.emplace(make_error("context", "unknown failure"));
    }
    // A failed build is reported from the thread; start then adds its own general line for the
    // same failure.
    if (!outcome->ok()) {
      report_line(report, std::string("thread '") + kContextThreadName +
                              "' failed: " + outcome->error().message);
    }
  });
  if (!started) {
    thread_failed = true;
    if (started.error().code == "thread_create") {
      return make_error("thread_create",
                        "unable to create thread with 8MiB stack: " + started.error().message);
    }
    return started.error();
  }
  // A replacement start_thread that succeeds without running the work leaves outcome empty.
  if (!outcome) return make_error("context", "the context thread produced nothing");
  return std::move(*outcome);
}

}  // namespace

int start(StartupSeams seams) {
  std::ostream& report = seams.report != nullptr ? *seams.report : std::cerr;
  if (!seams.start_thread) seams.start_thread = run_on_named_thread;

  shell::Builder builder = seams.make_builder();
  builder.report_to(report);

  bool thread_failed = false;
  auto context = build_on_context_thread(seams, report, thread_failed);
  if (!context) {
    if (thread_failed) {
      report_line(report, context.error().message);
    } else {
      report_line(report, "the generated application context failed during its creation");
    }
    return kFatalExitStatus;
  }

  auto app = std::move(builder).build(std::move(context.value()), seams.make_platform());
  if (!app) {
    report_line(report, "error while running application: " + app.error().message);
    return kFatalExitStatus;
  }
  // The program reacts to no run event of its own.
  return app.value()->run([](shell::RunEvent) {});
}

}  // namespace quarn::app
