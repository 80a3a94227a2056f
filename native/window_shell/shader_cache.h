#pragma once

#include <optional>

#include "window_shell/environment.h"

namespace quarn::shell {

// Mesa keeps the shaders it compiles in a cache on disk, whose index file it maps into memory
// without reserving its pages: a write into one that a full disk cannot give ends the process with
// SIGBUS. Both the window's process and its page's draw through Mesa, so a full disk would end the
// whole program, or the page again at every reload. The program therefore keeps Mesa's cache off
// the disk, unless the user has chosen a cache setting of their own.

struct EnvironmentSetting {
  const char* name;
  const char* value;
};

// The variable to set before the toolkit starts, or none when the user chose for themselves.
std::optional<EnvironmentSetting> shader_cache_setting(const EnvironmentReader& environment);

// Applies `shader_cache_setting` to the process environment, which the page and network processes
// inherit. Runs before the toolkit starts any thread or process, since setting the environment is
// not thread safe; only the engine's memory allocator has started a thread by then, before `main`.
void keep_shader_cache_off_disk();

}  // namespace quarn::shell
