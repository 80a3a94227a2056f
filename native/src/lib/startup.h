#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "base/result.h"
#include "window_shell/app.h"
#include "window_shell/platform.h"

namespace quarn::app {

inline constexpr int kFatalExitStatus = 101;

// The pieces of start-up that tests replace to drive each path; `run` fills them with the real
// ones.
struct StartupSeams {
  // The builder with its plugins and setup hook added.
  std::function<shell::Builder()> make_builder;
  // Builds the application's context; runs on the context thread.
  std::function<Result<shell::ShellContext>()> build_context;
  std::function<std::unique_ptr<shell::Platform>()> make_platform;
  std::function<Status(const std::string& name, std::size_t stack_bytes,
                       std::function<void()> work)>
      start_thread;
  std::ostream* report = nullptr;  // standard error when unset
};

// Starts the program and runs its event loop; returns the exit status, 101 after any fatal report.
int start(StartupSeams seams);

}  // namespace quarn::app
