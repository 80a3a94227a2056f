#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quarn::shell {

// The event that tells the pages how much room is left for their web storage: {"freeBytes": n}.
inline constexpr std::string_view kStorageSpaceEvent = "storage-space-changed";

// Bytes that an ordinary process may still write to the file system holding `folder`, measured at
// the nearest folder that exists: the engine creates its data folder only at its first write. None
// when not even the root can be measured.
std::optional<std::uint64_t> free_bytes_at(const std::filesystem::path& folder);

// Decides which measurements of the free space are worth telling the pages. The engine ends the
// page process when a web-storage write finds the disk full, so the pages keep their writes in
// memory once too little is left (they weigh each write against the figure); they need the figure
// the more precisely the less there is, and a figure that moved by a few bytes is only noise.
class StorageSpaceWatch {
 public:
  // Below this the failure view says that changes made meanwhile may not have been written.
  static constexpr std::uint64_t kLowBytes = 16ULL * 1024 * 1024;
  // The smallest move worth a report: a page write needs at least a reserve far above it.
  static constexpr std::uint64_t kSmallestMove = 64ULL * 1024;
  // Beyond that, a move by this share of the figure: one sixteenth keeps a report within about 6 %
  // of the truth however much is free.
  static constexpr std::uint64_t kShareOfFigure = 16;

  // The figure to tell the pages, or none when it is too close to the last one told.
  std::optional<std::uint64_t> on_measured(std::uint64_t free_bytes);
  // The figure told last; none before the first measurement.
  std::optional<std::uint64_t> reported() const { return reported_; }
  // The last measurement is under kLowBytes.
  bool low() const { return measured_ && *measured_ < kLowBytes; }

 private:
  std::optional<std::uint64_t> reported_;
  std::optional<std::uint64_t> measured_;
};

}  // namespace quarn::shell
