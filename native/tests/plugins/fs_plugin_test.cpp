#include "window_shell/plugins/fs_plugin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fake_plugin_host.h"

namespace quarn::shell {
namespace {

using testing::FakePluginHost;

std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class FsPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("quarn-fs-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(plugin.initialize(host, nullptr).ok());
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string picked(const std::string& name) {
    const std::string path = (folder / name).string();
    host.access_decision.admit_picked_path(path);
    return path;
  }

  Result<Json> call(std::string_view command, const Json& args) {
    auto outcome = testing::invoke(plugin, command, args);
    EXPECT_TRUE(outcome->has_value());
    return outcome->value_or(make_error("pending", "no answer"));
  }

  std::filesystem::path folder;
  FakePluginHost host;
  FsPlugin plugin;
};

TEST_F(FsPluginTest, ReadsAPickedFileAsBytes) {
  const std::string path = picked("body.bin");
  std::ofstream(path, std::ios::binary) << std::string("a\0b\xff", 4);
  auto read = call("read_file", Json{{"path", path}});
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_TRUE(read.value().is_binary());
  const std::vector<std::uint8_t>& bytes = read.value().get_binary();
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff}));
}

TEST_F(FsPluginTest, WritesTheBytesOrNumbersItIsGivenToAPickedPath) {
  const std::string path = picked("response.json");
  auto binary =
      call("write_text_file", Json{{"path", path}, {"data", Json::binary({'{', '}', '\n'})}});
  ASSERT_TRUE(binary.ok()) << binary.error().message;
  EXPECT_EQ(read_text(path), "{}\n");

  auto numbers = call("write_text_file", Json{{"path", path}, {"data", {104, 105}}});
  ASSERT_TRUE(numbers.ok()) << numbers.error().message;
  EXPECT_EQ(read_text(path), "hi");

  auto appended = call("write_text_file",
                       Json{{"path", path}, {"data", {33}}, {"options", {{"append", true}}}});
  ASSERT_TRUE(appended.ok());
  EXPECT_EQ(read_text(path), "hi!");
}

struct RefusedPathCase {
  const char* name;
  const char* command;
  const char* path_suffix;  // appended to the test folder; a leading "!" means the text as it is
  const char* message_part;
};

class FsRefusalTest : public FsPluginTest, public ::testing::WithParamInterface<RefusedPathCase> {};

TEST_P(FsRefusalTest, RefusesPathsOutsideThePickedOnes) {
  picked("picked.txt");
  std::ofstream(folder / "other.txt") << "secret";
  const std::string suffix = GetParam().path_suffix;
  const std::string path = suffix.starts_with("!") ? suffix.substr(1) : folder.string() + suffix;
  auto outcome = call(GetParam().command, Json{{"path", path}, {"data", {1}}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error().message.find(GetParam().message_part), std::string::npos)
      << outcome.error().message;
  EXPECT_EQ(read_text(folder / "other.txt"), "secret");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FsRefusalTest,
    ::testing::Values(
        RefusedPathCase{"read_unpicked", "read_file", "/other.txt", "forbidden path: "},
        RefusedPathCase{"write_unpicked", "write_text_file", "/other.txt", "forbidden path: "},
        RefusedPathCase{"dot_segments_checked_normalised", "read_file", "/picked.txt/../other.txt",
                        "/other.txt"},
        RefusedPathCase{"relative", "read_file", "!picked.txt", "absolute"},
        RefusedPathCase{"unserved_command", "write_file", "/picked.txt", "no command"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FsPluginTest, ReportsAMissingPickedFileAsAnError) {
  auto outcome = call("read_file", Json{{"path", picked("missing.txt")}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error().message.find("missing.txt"), std::string::npos);
}

TEST_F(FsPluginTest, AnswersExistsMkdirAndReadDirForPickedPaths) {
  const std::string dir = picked("made");
  auto missing = call("exists", Json{{"path", dir}});
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing.value(), false);
  ASSERT_TRUE(call("mkdir", Json{{"path", dir}}).ok());
  EXPECT_EQ(call("exists", Json{{"path", dir}}).value(), true);

  std::ofstream(std::filesystem::path(dir) / "file.txt") << "x";
  auto listed = call("read_dir", Json{{"path", dir}});
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  EXPECT_EQ(listed.value(), Json::parse(R"([{"name": "file.txt", "isDirectory": false,
                                             "isFile": true, "isSymlink": false}])"));
}

struct ModeCase {
  const char* name;
  const char* command;
  bool recursive;
  unsigned requested;
  unsigned expected;  // with the umask 022 of the test
};

class FsModeTest : public FsPluginTest, public ::testing::WithParamInterface<ModeCase> {
 protected:
  void SetUp() override {
    FsPluginTest::SetUp();
    previous_umask = ::umask(022);
  }
  void TearDown() override {
    ::umask(previous_umask);
    FsPluginTest::TearDown();
  }
  mode_t previous_umask = 0;
};

TEST_P(FsModeTest, KeepsOnlyThePermissionBitsOfAModeFromThePage) {
  const auto& row = GetParam();
  const std::string path = picked("made");
  Json args{{"path", path}, {"data", {1}}};
  args["options"] = Json{{"mode", row.requested}};
  if (row.recursive) args["options"]["recursive"] = true;
  auto outcome = call(row.command, args);
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, row.expected) << std::oct << (info.st_mode & 07777);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FsModeTest,
    ::testing::Values(ModeCase{"file_setuid", "write_text_file", false, 04755, 0755},
                      ModeCase{"file_all_special_bits", "write_text_file", false, 07777, 0755},
                      ModeCase{"file_plain", "write_text_file", false, 0640, 0640},
                      ModeCase{"folder_setgid", "mkdir", false, 02775, 0755},
                      ModeCase{"folder_sticky", "mkdir", false, 01777, 0755},
                      // The recursive form sets the mode afterwards, past the umask.
                      ModeCase{"recursive_folder_special_bits", "mkdir", true, 07777, 0777},
                      ModeCase{"recursive_folder_plain", "mkdir", true, 0750, 0750}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::shell
