/*
 * Tests the watch that decides which free-space measurements reach the pages, the lookup of free
 * space for a path, and the page script that exposes the figure. Each story runs a fresh watch
 * through its measurements in order. After each one it checks the figure returned, if any, and the
 * low flag.
 */
#include "window_shell/storage_space.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "window_shell/page_script.h"

namespace quarn::shell {
namespace {

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
constexpr std::uint64_t GiB = 1024 * MiB;

// One measurement and what the watch tells the pages of it.
struct Measurement {
  std::uint64_t free_bytes;
  // Empty when this measurement is not passed on.
  std::optional<std::uint64_t> told;
  // Whether the watch counts as low after this measurement, told or not.
  bool low;
};

// A named run of measurements, each after the one before.
using Story = std::pair<const char*, std::vector<Measurement>>;

TEST(StorageSpaceWatch, TellsTheFirstFigureAndThenOnlyMovesThatMatterForItsSize) {
  const auto none = std::nullopt;
  // A move is told once it reaches a sixteenth of the last figure told. From 16 GiB, a drop to 15
  // GiB is told but one to 15 GiB + 100 MiB is not. From 8 MiB, 300 KiB is under the 512 KiB
  // sixteenth and 600 KiB is over it. Near 1 MiB, a 64 KiB drop is told and a 63 KiB drop is not.
  // Moves are measured from the last figure told, not the last one measured.
  const Story stories[] = {
      {"the first figure is always told", {{5 * GiB, 5 * GiB, false}}},
      {"an empty disk at the start is told and low", {{0, 0, true}}},
      {"a large figure that moves by less than a sixteenth is not told",
       {{16 * GiB, 16 * GiB, false}, {15 * GiB + 100 * MiB, none, false}}},
      {"a large figure that moves by a sixteenth is told",
       {{16 * GiB, 16 * GiB, false}, {15 * GiB, 15 * GiB, false}}},
      {"small moves that add up are told once they do",
       {{8 * MiB, 8 * MiB, true},
        {8 * MiB - 300 * KiB, none, true},
        {8 * MiB - 600 * KiB, 8 * MiB - 600 * KiB, true}}},
      {"near the end a move of the smallest step is told",
       {{1 * MiB, 1 * MiB, true}, {1 * MiB - 64 * KiB, 1 * MiB - 64 * KiB, true}}},
      {"a move below the smallest step is noise",
       {{1 * MiB, 1 * MiB, true}, {1 * MiB - 63 * KiB, none, true}}},
      {"a disk that fills up is told at once", {{6 * MiB, 6 * MiB, true}, {0, 0, true}}},
      {"space given back is told, and ends the low state",
       {{0, 0, true}, {20 * MiB, 20 * MiB, false}}},
      {"a figure that comes back to the one told is not told again",
       {{10 * GiB, 10 * GiB, false}, {9 * GiB, 9 * GiB, false}, {9 * GiB + MiB, none, false}}},
      {"low follows the measurement even when it is not told",
       {{StorageSpaceWatch::kLowBytes, StorageSpaceWatch::kLowBytes, false},
        {StorageSpaceWatch::kLowBytes - 1, none, true}}},
  };
  for (const auto& [name, measurements] : stories) {
    StorageSpaceWatch watch;
    for (const auto& measurement : measurements) {
      EXPECT_EQ(watch.on_measured(measurement.free_bytes), measurement.told)
          << name << " at " << measurement.free_bytes;
      // kLowBytes itself is not low and one byte less is, whether or not that figure is told.
      EXPECT_EQ(watch.low(), measurement.low) << name << " at " << measurement.free_bytes;
    }
  }
}

TEST(StorageSpaceWatch, NothingIsLowOrToldBeforeTheFirstMeasurement) {
  const StorageSpaceWatch watch;
  EXPECT_FALSE(watch.low());
  EXPECT_EQ(watch.reported(), std::nullopt);
}

TEST(FreeBytesAt, MeasuresTheNearestFolderThatExists) {
  // The process file system has no room at all, which tells its figure from any other.
  EXPECT_EQ(free_bytes_at("/proc/no-such-folder/deeper"), 0u);
  const auto temporary = std::filesystem::temp_directory_path();
  EXPECT_TRUE(free_bytes_at(temporary / "no-such-folder" / "deeper").has_value());
  // A relative path is not measured at all.
  EXPECT_EQ(free_bytes_at("relative/folder"), std::nullopt);
}

TEST(StorageSpacePageScript, DefinesTheFigureAsAReadOnlyGlobal) {
  const std::string script = storage_space_page_script(8 * MiB);
  // 8 MiB appears as its byte count, 8388608, inside a frozen object.
  EXPECT_NE(script.find("\"__QUARN_SHELL_STORAGE_SPACE__\", { value: Object.freeze({ freeBytes: "
                        "8388608 })"),
            std::string::npos);
  EXPECT_NE(script.find("writable: false"), std::string::npos);
}

}  // namespace
}  // namespace quarn::shell
