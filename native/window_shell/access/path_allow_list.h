#pragma once

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace quarn::shell {

// Whether a file-system argument is a path the scopes may reason about: absolute, free of NUL
// bytes and of "." and ".." segments, so that its text says which file it names.
bool is_plain_absolute_path(std::string_view path);

// The paths admitted while the program runs: every path the user picked in an open or save
// dialog, exactly as the dialog returned it. Shared between threads.
class PathAllowList {
 public:
  void admit(std::string_view path);
  bool contains(std::string_view path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> paths_;
};

}  // namespace quarn::shell
