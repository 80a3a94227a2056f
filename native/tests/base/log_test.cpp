/*
 * Tests the log module's single global sink. install_sink takes a callback and an optional minimum
 * level, and remove_sink detaches it. The trace, debug, info, warn and error calls forward to the
 * sink with their level when it is at or above the minimum, and level_name gives each level's
 * text. The fixture collects every delivered record into a vector for comparison.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

struct Record {
  log::Level level;
  std::string message;
  bool operator==(const Record&) const = default;
};

class LogTest : public ::testing::Test {
 protected:
  // The installed sink captures this fixture; removing it after every test keeps the global sink
  // from outliving the vector it writes to.
  void TearDown() override { log::remove_sink(); }

  // Defaults to trace so every level passes.
  void install(log::Level minimum = log::Level::trace) {
    log::install_sink(
        [this](log::Level level, std::string_view message) {
          records.push_back({level, std::string(message)});
        },
        minimum);
  }

  std::vector<Record> records;
};

TEST_F(LogTest, WritesNowhereWithoutASink) {
  // Nothing to observe but that it neither crashes nor reaches a sink installed later.
  log::error("dropped");
  install();
  EXPECT_TRUE(records.empty());
}

TEST_F(LogTest, EachLevelReachesTheSinkWithItsLevel) {
  install();
  log::trace("t");
  log::debug("d");
  log::info("i");
  log::warn("w");
  log::error("e");
  const std::vector<Record> expected{{log::Level::trace, "t"},
                                     {log::Level::debug, "d"},
                                     {log::Level::info, "i"},
                                     {log::Level::warn, "w"},
                                     {log::Level::error, "e"}};
  EXPECT_EQ(records, expected);
}

TEST_F(LogTest, RecordsBelowTheMinimumAreDropped) {
  install(log::Level::warn);
  log::info("quiet");
  log::warn("loud");
  log::error("louder");
  const std::vector<Record> expected{{log::Level::warn, "loud"}, {log::Level::error, "louder"}};
  EXPECT_EQ(records, expected);
}

TEST_F(LogTest, RemovingTheSinkStopsDelivery) {
  install();
  log::remove_sink();
  log::error("after removal");
  EXPECT_TRUE(records.empty());
}

TEST_F(LogTest, ASinkMayLogItself) {
  int depth = 0;
  // The sink logs from inside itself; depth lets only its first call do so, giving exactly the
  // records "outer" then "nested".
  log::install_sink([&](log::Level, std::string_view message) {
    records.push_back({log::Level::info, std::string(message)});
    if (depth++ == 0) log::info("nested");
  });
  log::info("outer");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].message, "nested");
}

TEST(LogLevelName, NamesEveryLevel) {
  EXPECT_EQ(log::level_name(log::Level::trace), "trace");
  EXPECT_EQ(log::level_name(log::Level::debug), "debug");
  EXPECT_EQ(log::level_name(log::Level::info), "info");
  EXPECT_EQ(log::level_name(log::Level::warn), "warn");
  EXPECT_EQ(log::level_name(log::Level::error), "error");
}

}  // namespace
}  // namespace quarn
