/*
 * Tests the file system plugin through a fake host whose access decision admits only the paths a
 * test marks as picked. Each test gets a fresh temporary folder and a freshly initialized plugin.
 * `call` reads the reply straight after `invoke` with no pumping, so these commands answer before
 * `invoke` returns. The tests cover byte reads and writes, refusal of unpicked or relative paths,
 * permission bits under a fixed umask, recursive mkdir, whole-file replacement, writes in pieces
 * tied by a resource id, and failed writes on a small tmpfs that is full or read-only. Those
 * failed-write tests are skipped where mounting is not allowed.
 */
#include "window_shell/plugins/fs_plugin.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fake_plugin_host.h"

namespace quarn::shell {
namespace {

using testing::FakePluginHost;

// Reads in binary so NUL and high bytes survive the comparison.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class FsPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep runs and tests from sharing a folder. The
    // `remove_all` before creating it clears whatever an aborted earlier run left behind.
    folder = std::filesystem::temp_directory_path() /
             ("quarn-fs-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(plugin.initialize(host, nullptr).ok());
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Admits the absolute path to the fake access check, so only this exact string passes
  // `check_path_scope`. The file need not exist yet.
  std::string picked(const std::string& name) {
    const std::string path = (folder / name).string();
    host.access_decision.admit_picked_path(path);
    return path;
  }

  Result<Json> call(std::string_view command, const Json& args) {
    auto outcome = testing::invoke(plugin, command, args);
    EXPECT_TRUE(outcome->has_value());
    // If no reply came, a "pending" error stands in for it, so the test fails on its expectations
    // instead of reading an empty optional.
    return outcome->value_or(make_error("pending", "no answer"));
  }

  std::filesystem::path folder;
  FakePluginHost host;
  FsPlugin plugin;
};

TEST_F(FsPluginTest, ReadsAPickedFileAsBytes) {
  const std::string path = picked("body.bin");
  // The explicit length of 4 keeps the embedded NUL in the written bytes.
  std::ofstream(path, std::ios::binary) << std::string("a\0b\xff", 4);
  auto read = call("read_file", Json{{"path", path}});
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_TRUE(read.value().is_binary());
  // `read_file` answers a JSON binary value, not text.
  const std::vector<std::uint8_t>& bytes = read.value().get_binary();
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff}));
}

TEST_F(FsPluginTest, WritesTheBytesOrNumbersItIsGivenToAPickedPath) {
  const std::string path = picked("response.json");
  auto binary =
      call("write_text_file", Json{{"path", path}, {"data", Json::binary({'{', '}', '\n'})}});
  ASSERT_TRUE(binary.ok()) << binary.error().message;
  EXPECT_EQ(read_text(path), "{}\n");

  // Data may also be a list of byte numbers: 104 and 105 write "hi" and replace the earlier
  // content. The next write with `append` adds 33, giving "hi!".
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
  // "picked.txt" is admitted, while "other.txt" exists but is not. Its "secret" content must be
  // unchanged after every refused call.
  picked("picked.txt");
  std::ofstream(folder / "other.txt") << "secret";
  const std::string suffix = GetParam().path_suffix;
  // A "!" row passes the rest of its text as the path. Any other row appends its suffix to the
  // test folder.
  const std::string path = suffix.starts_with("!") ? suffix.substr(1) : folder.string() + suffix;
  auto outcome = call(GetParam().command, Json{{"path", path}, {"data", {1}}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error().message.find(GetParam().message_part), std::string::npos)
      << outcome.error().message;
  EXPECT_EQ(read_text(folder / "other.txt"), "secret");
}

// "picked.txt/../other.txt" is judged after normalising, so its refusal names "/other.txt". A
// relative path fails for not being absolute. "write_file" is not served at all, even for a picked
// path.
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
  // A picked path that does not exist fails, and the error names the file.
  auto outcome = call("read_file", Json{{"path", picked("missing.txt")}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error().message.find("missing.txt"), std::string::npos);
}

TEST_F(FsPluginTest, AnswersExistsMkdirAndReadDirForPickedPaths) {
  const std::string dir = picked("made");
  // `exists` answers false before `mkdir` and true after it. `read_dir` then lists each entry with
  // its name and three type flags.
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

class UmaskFsTest : public FsPluginTest {
 protected:
  void SetUp() override {
    FsPluginTest::SetUp();
    // The umask is set after the base setup and the previous one is restored in `TearDown`, so
    // other tests see the process's own umask.
    previous_umask = ::umask(022);
  }
  void TearDown() override {
    ::umask(previous_umask);
    FsPluginTest::TearDown();
  }
  mode_t previous_umask = 0;
};

class FsModeTest : public UmaskFsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FsModeTest, KeepsOnlyThePermissionBitsOfAModeFromThePage) {
  const auto& row = GetParam();
  const std::string path = picked("made");
  // The data entry is there for the `write_text_file` rows, and the mode travels under "options".
  Json args{{"path", path}, {"data", {1}}};
  args["options"] = Json{{"mode", row.requested}};
  if (row.recursive) args["options"]["recursive"] = true;
  auto outcome = call(row.command, args);
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Only the low twelve mode bits are compared. On failure `std::oct` prints them in octal.
  EXPECT_EQ(info.st_mode & 07777, row.expected) << std::oct << (info.st_mode & 07777);
}

// Setuid, setgid and sticky bits are dropped, and the umask 022 still applies. For example, 07777
// keeps 0777 after the special bits go, and the umask turns that into 0755. 0640 and 0750 have no
// bit the umask clears, so they arrive unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, FsModeTest,
    ::testing::Values(ModeCase{"file_setuid", "write_text_file", false, 04755, 0755},
                      ModeCase{"file_all_special_bits", "write_text_file", false, 07777, 0755},
                      ModeCase{"file_plain", "write_text_file", false, 0640, 0640},
                      ModeCase{"folder_setgid", "mkdir", false, 02775, 0755},
                      ModeCase{"folder_sticky", "mkdir", false, 01777, 0755},
                      ModeCase{"recursive_folder_special_bits", "mkdir", true, 07777, 0755},
                      ModeCase{"recursive_folder_plain", "mkdir", true, 0750, 0750}),
    [](const auto& info) { return std::string(info.param.name); });

// What stands at the picked path before a recursive mkdir.
enum class Existing { nothing, folder, link_to_folder, file };

struct RecursiveMkdirCase {
  const char* name;
  const char* relative_path;  // below the picked folder "made"
  Existing existing;
  unsigned requested;
  bool succeeds;
  unsigned expected;  // of the path (through a link: of the folder it points to)
};

class FsRecursiveMkdirTest : public UmaskFsTest,
                             public ::testing::WithParamInterface<RecursiveMkdirCase> {};

// Uses EXPECT rather than ASSERT so that a failed stat reports the path and the test goes on with
// a mode of 0.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST_P(FsRecursiveMkdirTest, GivesTheModeOnlyToTheFolderItCreates) {
  const auto& row = GetParam();
  const std::filesystem::path target = folder / "target";
  // The link target starts at 0755 and is checked at the end. A chmod through the link would show
  // up there.
  std::filesystem::create_directory(target);
  ::chmod(target.c_str(), 0755);
  const std::filesystem::path made = folder / "made";
  const std::filesystem::path path = made / row.relative_path;
  std::filesystem::create_directory(made);
  switch (row.existing) {
    case Existing::nothing:
      break;
    case Existing::folder:
      std::filesystem::create_directory(path);
      ::chmod(path.c_str(), 0755);
      break;
    case Existing::link_to_folder:
      std::filesystem::create_directory_symlink(target, path);
      break;
    case Existing::file:
      std::ofstream(path) << "x";
      ::chmod(path.c_str(), 0644);
      break;
  }
  // The admitted string is the normalised form of the path that is passed to `mkdir`.
  const std::string picked_path = path.lexically_normal().string();
  host.access_decision.admit_picked_path(picked_path);

  auto outcome = call("mkdir", Json{{"path", picked_path},
                                    {"options", {{"recursive", true}, {"mode", row.requested}}}});
  EXPECT_EQ(outcome.ok(), row.succeeds) << (outcome.ok() ? "" : outcome.error().message);
  // `stat` follows a link, so in the link row this is the mode of the target folder.
  EXPECT_EQ(mode_of(path), row.expected) << std::oct << mode_of(path);
  EXPECT_EQ(mode_of(target), 0755u) << std::oct << mode_of(target);
  // Every folder between the path and the test folder keeps 0755. With "a/b/c" and 0700, the
  // parents "a" and "b" are created at the umask default and only "c" becomes 0700.
  for (auto above = path.parent_path(); above != folder; above = above.parent_path()) {
    EXPECT_EQ(mode_of(above), 0755u) << above;
  }
}

// A new folder asked for 0777 gets 0755 under the umask, and a requested mode of 0 yields 0. An
// existing folder keeps 0755 even when 0 is asked for. A link leaves its target alone. An existing
// file makes the call fail and keeps 0644.
INSTANTIATE_TEST_SUITE_P(
    Table, FsRecursiveMkdirTest,
    ::testing::Values(
        RecursiveMkdirCase{"new_folder_under_the_umask", "a", Existing::nothing, 0777, true, 0755},
        RecursiveMkdirCase{"new_nested_folder_parents_keep_the_default", "a/b/c", Existing::nothing,
                           0700, true, 0700},
        RecursiveMkdirCase{"new_folder_mode_zero", "a", Existing::nothing, 0, true, 0},
        RecursiveMkdirCase{"existing_folder_keeps_its_mode", "a", Existing::folder, 0700, true,
                           0755},
        RecursiveMkdirCase{"existing_folder_mode_zero_keeps_owner_access", "a", Existing::folder, 0,
                           true, 0755},
        RecursiveMkdirCase{"link_to_a_folder_leaves_the_folder", "a", Existing::link_to_folder,
                           0700, true, 0755},
        RecursiveMkdirCase{"existing_file_is_refused_and_kept", "a", Existing::file, 0700, false,
                           0644}),
    [](const auto& info) { return std::string(info.param.name); });

// Collects the entry names in a folder; comparing them shows whether a write left any other file
// behind.
std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The new content replaces the old completely and the 0604 mode carries over. Only "kept.txt"
// remains in the folder afterwards.
TEST_F(FsPluginTest, ReplacesAFileWholeAndKeepsItsPermissionBits) {
  const std::string path = picked("kept.txt");
  std::ofstream(path) << "old contents";
  ::chmod(path.c_str(), 0604);
  auto written = call("write_text_file", Json{{"path", path}, {"data", Json::binary({'n', 'e'})}});
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(read_text(path), "ne");
  EXPECT_EQ(mode_of(path), 0604u) << std::oct << mode_of(path);
  EXPECT_EQ(names_in(folder), std::set<std::string>{"kept.txt"});
}

TEST_F(FsPluginTest, WritesInPiecesThatReachTheTargetOnlyWithTheLast) {
  const std::string path = picked("pieces.txt");
  std::ofstream(path) << "old";
  // The first piece, sent with `more`, answers an unsigned resource id. Later pieces name it
  // through "rid".
  auto first = call("write_text_file",
                    Json{{"path", path}, {"data", Json::binary({'a', 'b'})}, {"more", true}});
  ASSERT_TRUE(first.ok()) << first.error().message;
  ASSERT_TRUE(first.value().is_number_unsigned()) << first.value();
  const Json rid = first.value();
  auto second =
      call("write_text_file",
           Json{{"path", path}, {"data", Json::binary({'c'})}, {"rid", rid}, {"more", true}});
  ASSERT_TRUE(second.ok()) << second.error().message;
  // Before the last piece the target still holds "old", and the folder holds one extra entry for
  // the pending data.
  EXPECT_EQ(read_text(path), "old");
  EXPECT_EQ(names_in(folder).size(), 2u);

  // A rid used with another path fails and creates nothing at that path.
  auto elsewhere =
      call("write_text_file", Json{{"path", picked("other.txt")}, {"data", {1}}, {"rid", rid}});
  ASSERT_FALSE(elsewhere.ok());
  EXPECT_FALSE(std::filesystem::exists(folder / "other.txt"));

  // The piece without `more` brings "abcd" to the target and leaves no extra file.
  auto last =
      call("write_text_file", Json{{"path", path}, {"data", Json::binary({'d'})}, {"rid", rid}});
  ASSERT_TRUE(last.ok()) << last.error().message;
  EXPECT_EQ(read_text(path), "abcd");
  EXPECT_EQ(names_in(folder), std::set<std::string>{"pieces.txt"});
  // After the last piece the rid no longer names a write.
  EXPECT_FALSE(call("write_text_file", Json{{"path", path}, {"data", {1}}, {"rid", rid}}).ok());
}

TEST_F(FsPluginTest, AWriteLeftUnfinishedTakesItsTemporaryFileWithIt) {
  const std::string path = picked("unfinished.txt");
  {
    // This plugin is destroyed inside the block while its write is still unfinished.
    FsPlugin abandoned;
    ASSERT_TRUE(abandoned.initialize(host, nullptr).ok());
    auto first = testing::invoke(abandoned, "write_text_file",
                                 Json{{"path", path}, {"data", {1}}, {"more", true}});
    ASSERT_TRUE(first->has_value() && first->value().ok());
    // The target was never created, so the one entry is the pending file. After the block even
    // that is gone.
    EXPECT_EQ(names_in(folder).size(), 1u);
  }
  EXPECT_TRUE(names_in(folder).empty());
}

// A small file system of the test's own, mounted in a private mount namespace so that nothing
// outside this process sees it. Mounting needs the privilege to do so; without it the tests that
// need one are skipped and say why.
class SmallFileSystem {
 public:
  // The namespace is unshared once per process through the static. Later instances reuse the
  // stored result. Failures are kept as text rather than thrown, so the test can skip with the
  // reason.
  explicit SmallFileSystem(std::filesystem::path at) : at_(std::move(at)) {
    std::filesystem::create_directories(at_);
    static const int unshared = private_mount_namespace();
    if (unshared != 0) {
      failure_ = std::string("no private mount namespace: ") + std::strerror(unshared);
      return;
    }
    // A tmpfs of 256 KiB, small enough to fill quickly.
    if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
      failure_ = std::string("no tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    // A lazy detach, so a file still open below the mount does not stop the unmount.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  const std::string& failure() const { return failure_; }

  // Writes a filler file until the file system refuses another byte.
  void fill() const {
    // Writes 4096-byte blocks until a write or flush fails. It then clears the stream error and
    // adds single bytes, at most 4096 of them, to use up the space left over after the last whole
    // block.
    std::ofstream filler(at_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
    filler.clear();
    for (int byte = 0; byte < 4096 && filler.put('f') && filler.flush(); ++byte) {
    }
  }
  // Remounts the same tmpfs read-only in place.
  bool make_read_only() const {
    return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  static int private_mount_namespace() {
    // Returns the errno of whichever step failed, or 0 when both succeed.
    if (::unshare(CLONE_NEWNS) != 0) return errno;
    // Mounts made from here on stay in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    return 0;
  }

  std::filesystem::path at_;
  bool mounted_ = false;
  std::string failure_;
};

enum class Refusal { full, read_only };
enum class Target { existing, new_file };
enum class Pieces { whole, in_pieces };

struct FailedWriteCase {
  const char* name;
  Refusal refusal;
  Target target;
  Pieces pieces;
  bool append;
  const char* reason;
};

class FsFailedWriteTest : public FsPluginTest,
                          public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FsFailedWriteTest, LeavesTheTargetAsItWasAndNoFileBehindAndSaysWhy) {
  const auto& row = GetParam();
  const std::filesystem::path mounted = folder / "small";
  SmallFileSystem file_system(mounted);
  if (!file_system.failure().empty()) {
    GTEST_SKIP() << file_system.failure();
  }
  // The 1550 bytes of old text are written before the fill, so the existing file survives on a
  // full file system. The 6400-byte answer cannot fit.
  const std::string old_text(1550, 'o');
  const std::string path = (mounted / "answer.txt").string();
  host.access_decision.admit_picked_path(path);
  if (row.target == Target::existing) std::ofstream(path, std::ios::binary) << old_text;
  if (row.refusal == Refusal::full) file_system.fill();
  if (row.refusal == Refusal::read_only) {
    ASSERT_TRUE(file_system.make_read_only());
  }
  // The names before the write; after a failure exactly these must remain, with no temporary left.
  const std::set<std::string> before = names_in(mounted);

  const Json answer = Json::binary(std::vector<std::uint8_t>(6400, 'n'));
  Json args{{"path", path}, {"data", answer}, {"options", {{"append", row.append}}}};
  // Placeholder that each branch overwrites.
  Result<Json> outcome = make_error("none", "not written");
  if (row.pieces == Pieces::whole) {
    outcome = call("write_text_file", args);
  } else {
    // The first piece fits where the file system has room for nothing, or fails already.
    Json first = args;
    // A one-byte first piece marked `more`. The final piece then carries the whole answer under
    // the returned rid.
    first["data"] = Json::binary({'n'});
    first["more"] = true;
    outcome = call("write_text_file", first);
    if (outcome.ok()) {
      outcome =
          call("write_text_file", Json{{"path", path}, {"data", answer}, {"rid", outcome.value()}});
    }
  }

  ASSERT_FALSE(outcome.ok());
  // The reason appears as the errno name in parentheses, and the message also names the path.
  EXPECT_NE(outcome.error().message.find(row.reason), std::string::npos) << outcome.error().message;
  EXPECT_NE(outcome.error().message.find(path), std::string::npos) << outcome.error().message;
  EXPECT_EQ(names_in(mounted), before);
  if (row.target == Target::existing) {
    EXPECT_EQ(read_text(path), old_text);
  }
}

// Full and read-only file systems are each tried over an existing file and a new one, whole and in
// pieces. The append row checks that a failed append leaves the old text exactly as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, FsFailedWriteTest,
    ::testing::Values(FailedWriteCase{"full_over_a_file", Refusal::full, Target::existing,
                                      Pieces::whole, false, "(ENOSPC)"},
                      FailedWriteCase{"full_new_file", Refusal::full, Target::new_file,
                                      Pieces::whole, false, "(ENOSPC)"},
                      FailedWriteCase{"full_over_a_file_in_pieces", Refusal::full, Target::existing,
                                      Pieces::in_pieces, false, "(ENOSPC)"},
                      FailedWriteCase{"full_new_file_in_pieces", Refusal::full, Target::new_file,
                                      Pieces::in_pieces, false, "(ENOSPC)"},
                      FailedWriteCase{"full_append_cut_back", Refusal::full, Target::existing,
                                      Pieces::whole, true, "(ENOSPC)"},
                      FailedWriteCase{"read_only_over_a_file", Refusal::read_only, Target::existing,
                                      Pieces::whole, false, "(EROFS)"},
                      FailedWriteCase{"read_only_new_file", Refusal::read_only, Target::new_file,
                                      Pieces::whole, false, "(EROFS)"},
                      FailedWriteCase{"read_only_in_pieces", Refusal::read_only, Target::existing,
                                      Pieces::in_pieces, false, "(EROFS)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::shell
