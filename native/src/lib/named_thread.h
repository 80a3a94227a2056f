#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/result.h"

namespace quarn::app {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;
// Linux keeps 15 bytes of a thread's name.
inline constexpr const char* kContextThreadName = "gen-app-context";

// Runs work on a new operating-system thread with the given name and stack size, and waits for it.
// Errors: "thread_create" or "thread_join", with the system's description of what went wrong.
Status run_on_named_thread(const std::string& name, std::size_t stack_bytes,
                           std::function<void()> work);

}  // namespace quarn::app
