#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

// A failed operation's error carries the system's reason for it: its text and, last in the
// message in parentheses, the error's symbolic name ("(ENOSPC)", "(EROFS)"), which the pages read.

// A file's new contents, written in pieces, that reach the target only when the write is
// finished: until then the target stays exactly as it was. A regular file (or a new one) is
// written to a temporary file in the target's folder and renamed over the target when complete;
// an append goes to the target itself and is cut back to the old length if it does not finish;
// anything else (a device, a pipe) is written in place. A write that is dropped unfinished, or
// whose piece failed, undoes itself: the temporary file goes, the target is left untouched.
class FileWrite {
 public:
  static Result<FileWrite> begin(const std::string& path, const WriteOptions& options);

  FileWrite(FileWrite&& other) noexcept;
  FileWrite& operator=(FileWrite&&) = delete;
  FileWrite(const FileWrite&) = delete;
  FileWrite& operator=(const FileWrite&) = delete;
  ~FileWrite();

  // Each failure undoes the write; later calls fail too.
  Status append(std::span<const std::uint8_t> bytes);
  // Makes the contents durable and puts them at the target.
  Status finish();

  const std::string& path() const { return path_; }

 private:
  enum class Placement { replace, append_in_place, in_place };
  FileWrite(std::string path, Placement placement, int descriptor);
  void undo() noexcept;

  std::string path_;            // the file the contents are for
  std::string temporary_path_;  // where they are written until finished (replace only)
  Placement placement_ = Placement::replace;
  int descriptor_ = -1;
  bool create_new_ = false;
  std::uint64_t kept_length_ = 0;  // the target's length before an append
};

Result<std::vector<std::uint8_t>> read_whole_file(const std::string& path);
Status write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes,
                        const WriteOptions& options);
bool path_exists(const std::string& path);
Status make_directory(const std::string& path, bool recursive, std::optional<unsigned> mode);
Result<std::vector<DirectoryEntry>> list_directory(const std::string& path);

}  // namespace quarn::shell
