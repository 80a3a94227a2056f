#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace quarn::shell {

// The file operations behind the file-system commands, on paths that were already admitted.

struct WriteOptions {
  bool append = false;
  bool create = true;
  bool create_new = false;
  std::optional<unsigned> mode;  // permission bits of a created file (before the umask)
};

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
  bool is_file = false;
  bool is_symlink = false;
};

Result<std::vector<std::uint8_t>> read_whole_file(const std::string& path);
Status write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        const WriteOptions& options);
bool path_exists(const std::string& path);
Status make_directory(const std::string& path, bool recursive, std::optional<unsigned> mode);
Result<std::vector<DirectoryEntry>> list_directory(const std::string& path);

}  // namespace quarn::shell
