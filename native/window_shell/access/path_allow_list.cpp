/*
 * Checks that a path is absolute and plain, and keeps the set of dialog-picked paths behind a
 * mutex so threads may add and look up paths concurrently.
 */
#include "window_shell/access/path_allow_list.h"

namespace quarn::shell {

bool is_plain_absolute_path(std::string_view path) {
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 1;
  // Using <= lets the segment after the last '/' be tested too: "/a/.." fails, while "/a/" and
  // "//a" pass with empty segments.
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const auto segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

void PathAllowList::admit(std::string_view path) {
  if (!is_plain_absolute_path(path)) return;
  const std::lock_guard lock(mutex_);
  paths_.emplace(path);
}

bool PathAllowList::contains(std::string_view path) const {
  const std::lock_guard lock(mutex_);
  return paths_.find(path) != paths_.end();
}

}  // namespace quarn::shell
