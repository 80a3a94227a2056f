#include "window_shell/plugins/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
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

 private:
  int fd_;
};

Error io_error(const char* action, const std::string& path, int error_number) {
  std::string message =
      std::string("failed to ") + action + " " + path + ": " + std::strerror(error_number);
  if (const char* name = ::strerrorname_np(error_number)) message += std::string(" (") + name + ")";
  return make_error("io", std::move(message));
}

// A name in the target's folder that no other file has. It starts with a dot, so that a file
// manager showing the folder meanwhile hides it, and keeps the target's name recognisable within
// the limit on a name's length.
std::string temporary_name(const std::filesystem::path& target) {
  constexpr std::size_t kKeptNameBytes = 200;
  std::string name = target.filename().string().substr(0, kKeptNameBytes);
  std::random_device random;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
  return (target.parent_path() / ("." + name + "." + suffix + ".part")).string();
}

// The folder's entry for the renamed file is only durable once the folder itself is synced. The
// contents are in place by then, so a failure here has nothing left to undo and is not reported.
void sync_folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

Status write_all(int descriptor, std::span<const std::uint8_t> bytes, const std::string& path) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return io_error("write file", path, errno);
    }
    written += static_cast<std::size_t>(count);
  }
  return success();
}

// Puts the finished temporary file at the target; with `create_new` only where no file is.
int move_into_place(const std::string& temporary, const std::string& target, bool create_new) {
  if (!create_new) return ::rename(temporary.c_str(), target.c_str());
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  // A file system without the no-replace rename: a hard link fails as well where a file is.
  if (errno != EINVAL) return -1;
  if (::link(temporary.c_str(), target.c_str()) != 0) return -1;
  ::unlink(temporary.c_str());
  return 0;
}

}  // namespace

FileWrite::FileWrite(std::string path, Placement placement, int descriptor)
    : path_(std::move(path)), placement_(placement), descriptor_(descriptor) {}

FileWrite::FileWrite(FileWrite&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_path_(std::exchange(other.temporary_path_, {})),
      placement_(other.placement_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      create_new_(other.create_new_),
      kept_length_(other.kept_length_) {}

FileWrite::~FileWrite() { undo(); }

Result<FileWrite> FileWrite::begin(const std::string& path, const WriteOptions& options) {
  std::string target = path;
  struct stat info {};
  bool exists = ::lstat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return io_error("open file", target, errno);
  if (exists && S_ISLNK(info.st_mode)) {
    // A link is written through, as opening it would: the file it points to gets the contents.
    std::error_code error;
    const auto resolved = std::filesystem::canonical(target, error);
    exists = !error && ::stat(resolved.c_str(), &info) == 0;
    if (exists) target = resolved.string();
  }
  if (exists && options.create_new) return io_error("create file", target, EEXIST);
  if (!exists && !options.create && !options.create_new) {
    return io_error("open file", target, ENOENT);
  }
  if (exists && S_ISDIR(info.st_mode)) return io_error("open file", target, EISDIR);

  if (exists && (!S_ISREG(info.st_mode) || options.append)) {
    const bool append = options.append;
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC));
    if (descriptor < 0) return io_error("open file", target, errno);
    FileWrite write(target,
                    S_ISREG(info.st_mode) ? Placement::append_in_place : Placement::in_place,
                    descriptor);
    write.kept_length_ = static_cast<std::uint64_t>(info.st_size);
    return write;
  }

  // A new file gets the page's mode through open, so that the umask applies; a replaced one keeps
  // the permission bits and, where this process may give them, the owners of the file it replaces.
  const mode_t mode = exists ? 0600 : (options.mode ? static_cast<mode_t>(*options.mode) : 0666);
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string temporary = temporary_name(target);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0 && errno == EEXIST) continue;
    // The folder is what refuses here; the target's name says which save failed.
    if (descriptor < 0) return io_error("create file", target, errno);
    FileWrite write(target, Placement::replace, descriptor);
    write.temporary_path_ = std::move(temporary);
    write.create_new_ = options.create_new;
    if (exists) {
      if (::fchmod(descriptor, info.st_mode & 0777) != 0) {
        return io_error("create file", target, errno);
      }
      if (::fchown(descriptor, info.st_uid, info.st_gid) != 0) {
        // Only a privileged process may give a file away; the file stays this user's.
      }
    }
    return write;
  }
  return io_error("create file", target, EEXIST);
}

Status FileWrite::append(std::span<const std::uint8_t> bytes) {
  if (descriptor_ < 0) return io_error("write file", path_, EBADF);
  if (auto written = write_all(descriptor_, bytes, path_); !written) {
    undo();
    return written;
  }
  return success();
}

Status FileWrite::finish() {
  if (descriptor_ < 0) return io_error("write file", path_, EBADF);
  // A pipe or a device has nothing to sync.
  if (placement_ != Placement::in_place && ::fsync(descriptor_) != 0) {
    const int failure = errno;
    undo();
    return io_error("write file", path_, failure);
  }
  // Closing can report a failed write-back as well.
  const int closed = ::close(std::exchange(descriptor_, -1));
  if (closed != 0) {
    const int failure = errno;
    undo();
    return io_error("write file", path_, failure);
  }
  if (placement_ == Placement::replace) {
    if (move_into_place(temporary_path_, path_, create_new_) != 0) {
      const int failure = errno;
      undo();
      return io_error("replace file", path_, failure);
    }
    temporary_path_.clear();
    sync_folder_of(path_);
  }
  return success();
}

void FileWrite::undo() noexcept {
  if (descriptor_ >= 0) {
    if (placement_ == Placement::append_in_place &&
        ::ftruncate(descriptor_, static_cast<off_t>(kept_length_)) != 0) {
      // Nothing more can be done for the target; the failure that led here is what is reported.
    }
    ::close(std::exchange(descriptor_, -1));
  }
  if (!temporary_path_.empty()) ::unlink(std::exchange(temporary_path_, {}).c_str());
}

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

Status write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes,
                        const WriteOptions& options) {
  auto write = FileWrite::begin(path, options);
  if (!write) return write.error();
  if (auto written = write->append(bytes); !written) return written;
  return write->finish();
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
