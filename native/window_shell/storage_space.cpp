/*
 * Measures the free space the pages may use and decides which measurements to report.
 * free_bytes_at climbs toward the root until statvfs succeeds. StorageSpaceWatch reports a figure
 * only when it has moved far enough from the last one reported.
 */
#include "window_shell/storage_space.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace quarn::shell {

std::optional<std::uint64_t> free_bytes_at(const std::filesystem::path& folder) {
  std::filesystem::path at = folder;
  for (;;) {
    struct statvfs figures {};
    if (statvfs(at.c_str(), &figures) == 0) {
      return static_cast<std::uint64_t>(figures.f_bavail) * figures.f_frsize;
    }
    if (!at.has_relative_path()) return std::nullopt;
    at = at.parent_path();
  }
}

std::optional<std::uint64_t> StorageSpaceWatch::on_measured(std::uint64_t free_bytes) {
  measured_ = free_bytes;
  if (reported_) {
    const std::uint64_t last = *reported_;
    const std::uint64_t moved = free_bytes > last ? free_bytes - last : last - free_bytes;
    // For example, if 1 GiB was told last and 960 MiB is measured now, the move is 64 MiB and the
    // threshold is max(64 KiB, 960 MiB / 16 = 60 MiB), so the new figure is reported.
    const std::uint64_t worth =
        std::max(kSmallestMove, std::min(free_bytes, last) / kShareOfFigure);
    if (moved < worth) return std::nullopt;
  }
  reported_ = free_bytes;
  return free_bytes;
}

}  // namespace quarn::shell
