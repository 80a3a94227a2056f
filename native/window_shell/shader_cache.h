#pragma once

#include <functional>
#include <optional>
#include <string>

#include "window_shell/environment.h"

namespace quarn::shell {

// Mesa keeps the shaders it compiles in a cache folder, whose index file it maps into memory
// without reserving its pages: a write into one that a full disk cannot give ends the process with
// SIGBUS. Both the window's process and its page's draw through Mesa, so a full disk would end the
// whole program, or the page again at every reload. The program therefore keeps Mesa's cache off
// the disk: in the session's runtime folder when that lives in memory, as a desktop session's does,
// where it stays warm from one start to the next; else nowhere, and each start compiles its
// shaders anew. A cache setting of the user's own stays as it is.

struct EnvironmentSetting {
  std::string name;
  std::string value;
};

// Whether a folder lies on a file system held in memory.
using MemoryFolderCheck = std::function<bool(const std::string& folder)>;

// The variable to set before the toolkit starts, or none when the user chose for themselves.
// `identifier` names the program's own folder within the runtime folder.
std::optional<EnvironmentSetting> shader_cache_setting(const EnvironmentReader& environment,
                                                       const MemoryFolderCheck& in_memory,
                                                       const std::string& identifier);

// Applies `shader_cache_setting` to the process environment, which the page and network processes
// inherit. Runs before the toolkit starts any thread or process, since setting the environment is
// not thread safe; only the engine's memory allocator has started a thread by then, before `main`.
void keep_shader_cache_off_disk(const std::string& identifier);

}  // namespace quarn::shell
