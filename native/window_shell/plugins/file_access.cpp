#include "window_shell/plugins/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

namespace quarn::shell {
namespace {

// Closes the descriptor it holds.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing can report a failed write-back; the caller wants to hear about it.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

Error io_error(const char* action, const std::string& path, int error_number) {
  return make_error(
      "io", std::string("failed to ") + action + " " + path + ": " + std::strerror(error_number));
}

}  // namespace

Result<std::vector<std::uint8_t>> read_whole_file(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return io_error("open file", path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return io_error("read file", path, errno);
  if (S_ISDIR(info.st_mode)) return io_error("read file", path, EISDIR);
  std::vector<std::uint8_t> bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return io_error("read file", path, errno);
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  return bytes;
}

Status write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        const WriteOptions& options) {
  int flags = O_WRONLY | O_CLOEXEC | (options.append ? O_APPEND : O_TRUNC);
  if (options.create || options.create_new) flags |= O_CREAT;
  if (options.create_new) flags |= O_EXCL;
  const mode_t mode = options.mode ? static_cast<mode_t>(*options.mode) : 0666;
  FileDescriptor file(::open(path.c_str(), flags, mode));
  if (file.get() < 0) return io_error("open file", path, errno);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return io_error("write file", path, errno);
    }
    written += static_cast<std::size_t>(count);
  }
  if (file.close() != 0) return io_error("write file", path, errno);
  return success();
}

bool path_exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

Status make_directory(const std::string& path, bool recursive, std::optional<unsigned> mode) {
  const mode_t bits = mode ? static_cast<mode_t>(*mode) : 0777;
  if (!recursive) {
    if (::mkdir(path.c_str(), bits) != 0) return io_error("create directory", path, errno);
    return success();
  }
  // As `mkdir -p`: the mode goes only to the folder named, through mkdir itself so that the umask
  // applies; the folders above it that are missing get the default mode, and a folder that is
  // already there (or a link to one) is left as it is.
  const std::filesystem::path target(path);
  std::filesystem::path prefix;
  for (auto part = target.begin(); part != target.end(); ++part) {
    prefix /= *part;
    if (part->empty() || *part == "/") continue;
    const bool last = std::next(part) == target.end();
    if (::mkdir(prefix.c_str(), last ? bits : 0777) == 0) continue;
    const int error_number = errno;
    struct stat info {};
    if (::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    return io_error("create directory", prefix.string(),
                    error_number == EEXIST ? ENOTDIR : error_number);
  }
  return success();
}

Result<std::vector<DirectoryEntry>> list_directory(const std::string& path) {
  std::error_code error;
  std::filesystem::directory_iterator entry(path, error);
  std::vector<DirectoryEntry> listed;
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code status_error;
    const auto link_status = entry->symlink_status(status_error);
    const auto status = entry->status(status_error);
    listed.push_back(DirectoryEntry{
        .name = entry->path().filename().string(),
        .is_directory = std::filesystem::is_directory(status),
        .is_file = std::filesystem::is_regular_file(status),
        .is_symlink = std::filesystem::is_symlink(link_status),
    });
  }
  if (error) return io_error("read directory", path, error.value());
  return listed;
}

}  // namespace quarn::shell
