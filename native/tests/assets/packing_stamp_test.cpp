/*
 * Tests the packing stamp and the asset packer executable that uses it. packing_stamp is checked
 * to change for each edit of the site files, the packer string or the target namespace and
 * function, and to stay equal when nothing changes. The PackerRun fixture then builds a small site
 * in a fresh temporary folder and runs the packer through the shell. After dating the generated
 * source back an hour, it tells from the modification time and bytes whether a second run rewrote
 * it.
 */
#include "tools/asset_packer/packing_stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/asset_packer/site_files.h"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;

// The baseline inputs; each case copies them, applies one change and compares the new stamp with
// the baseline's.
const std::vector<SiteFile> kSite = {{"/index.html", "<p>hola</p>"}, {"/assets/app.js", "go()"}};
const TableFunction kFunction{"quarn::app", "embedded_asset_table"};

struct StampCase {
  const char* name;
  // Receives mutable copies of the files, the packer text and the table function, in that order.
  std::function<void(std::vector<SiteFile>&, std::string&, TableFunction&)> change;
  bool same_stamp;
};

TEST(PackingStamp, ChangesExactlyWhenWhatIsPackedChanges) {
  const std::vector<StampCase> cases = {
      {"nothing changed", [](auto&, auto&, auto&) {}, true},
      {"a file's content", [](auto& files, auto&, auto&) { files[1].content = "stop()"; }, false},
      {"a file's key", [](auto& files, auto&, auto&) { files[0].key = "/start.html"; }, false},
      {"a file added",
       [](auto& files, auto&, auto&) {
         files.push_back({"/a.css", ""});
       },
       false},
      {"a file removed", [](auto& files, auto&, auto&) { files.pop_back(); }, false},
      {"bytes moved between key and content",
       [](auto& files, auto&, auto&) {
         // Key plus content still concatenates to "/index.html<p>hola</p>", so a stamp built by
         // plain concatenation would collide; the case demands a different stamp.
         files[0] = {"/index.html<p>", "hola</p>"};
       },
       false},
      {"the packer", [](auto&, auto& packer, auto&) { packer += "!"; }, false},
      {"the namespace", [](auto&, auto&, auto& function) { function.namespace_name = "x"; }, false},
      {"the function", [](auto&, auto&, auto& function) { function.function_name = "y"; }, false},
  };
  // Computed once; the "nothing changed" case also shows that the stamp is deterministic for equal
  // inputs.
  const std::string base = packing_stamp(kSite, "packer", kFunction);
  for (const StampCase& item : cases) {
    std::vector<SiteFile> files = kSite;
    std::string packer = "packer";
    TableFunction function = kFunction;
    item.change(files, packer, function);
    EXPECT_EQ(packing_stamp(files, packer, function) == base, item.same_stamp) << item.name;
  }
}

// A folder of its own under the system's temporary folder, removed afterwards.
class PackerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The steady-clock count in the name keeps separate runs from sharing a folder; the folder and
    // site are made by create_directories below.
    folder_ = fs::temp_directory_path() /
              ("quarn-packer-test-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(site() / "assets");
    write(site() / "index.html", "<!doctype html><p>hola</p>");
    write(site() / "assets" / "app.js", "console.log('hola');");
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path site() const { return folder_ / "site"; }
  // Where a run's output may be staged; the first PackerRun test expects no such file after a run.
  fs::path partial_output() const { return folder_ / "table.cpp.partial"; }
  fs::path output() const { return folder_ / "table.cpp"; }

  static void write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
  static std::string read(const fs::path& path) {
    auto content = read_whole_file(path);
    // An unreadable or missing file reads as "", so comparisons still run.
    return content.ok() ? content.value() : "";
  }

  // The packer as the build runs it; its exit status.
  int pack() const {
    // Each path is wrapped in single quotes so that spaces in the temporary folder reach the
    // packer as one argument; the arguments are site folder, output file, namespace and function
    // name.
    const std::string command = std::string("'") + QUARN_ASSET_PACKER + "' '" + site().string() +
                                "' '" + output().string() + "' quarn::app embedded_asset_table";
    return std::system(command.c_str());
  }

  // Dates the output back, so that a rewrite shows in its modification time.
  void age_output() const {
    // Moving the time back an hour makes any rewrite show as a changed time even if the file
    // system's time resolution is coarse.
    fs::last_write_time(output(), fs::last_write_time(output()) - std::chrono::hours(1));
  }

 private:
  fs::path folder_;
};

TEST_F(PackerRun, LeavesTheSourceUntouchedWhileTheContentsStayTheSame) {
  ASSERT_EQ(pack(), 0);
  const std::string packed = read(output());
  ASSERT_NE(packed.find("embedded_asset_table"), std::string::npos);
  age_output();
  const auto aged = fs::last_write_time(output());

  // Written again with the same bytes, as a page build that changed nothing does.
  write(site() / "assets" / "app.js", "console.log('hola');");
  ASSERT_EQ(pack(), 0);
  EXPECT_EQ(fs::last_write_time(output()), aged);
  EXPECT_EQ(read(output()), packed);
  EXPECT_FALSE(fs::exists(partial_output()));
}

TEST_F(PackerRun, PacksAgainWhenTheContentsChange) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> changes = {
      {"a file's content",
       [](const fs::path& site) { write(site / "index.html", "<p>adiós</p>"); }},
      {"a file added", [](const fs::path& site) { write(site / "assets" / "app.css", "p{}"); }},
      {"a file removed", [](const fs::path& site) { fs::remove(site / "assets" / "app.js"); }},
  };
  // The changes accumulate in one site: each loop packs first so the output matches the site as
  // the previous change left it, then applies the next change.
  for (const auto& [name, change] : changes) {
    ASSERT_EQ(pack(), 0) << name;
    const std::string before = read(output());
    age_output();
    const auto aged = fs::last_write_time(output());
    change(site());
    ASSERT_EQ(pack(), 0) << name;
    EXPECT_NE(fs::last_write_time(output()), aged) << name;
    EXPECT_NE(read(output()), before) << name;
  }
}

TEST_F(PackerRun, PacksAgainWhenTheSourceWasNotMadeFromThisSite) {
  // An output already present but not produced from this site must be replaced, not kept.
  write(output(), "// left by hand\n");
  ASSERT_EQ(pack(), 0);
  EXPECT_NE(read(output()).find("embedded_asset_table"), std::string::npos);
}

}  // namespace
}  // namespace quarn::tools
