/*
 * Compares the asset table compiled into this test binary with the files that read_site_files
 * finds in the front-end build folder named by QUARN_FRONTEND_DIST. It checks the same entry count
 * and the same bytes under every key. It also checks one script-src hash source for each ".js"
 * file, and that the index page is reachable both by key and by serving "/".
 */
#include "src/lib/asset_table/embedded_asset_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tools/asset_packer/script_hash.h"
#include "tools/asset_packer/site_files.h"

namespace quarn::app {
namespace {

// The table built into this executable holds exactly the built front end.
TEST(EmbeddedAssetTable, HoldsEveryBuiltFileAndOneHashPerScript) {
  auto files = tools::read_site_files(QUARN_FRONTEND_DIST);
  ASSERT_TRUE(files.ok()) << files.error().message;
  const AssetTable table = embedded_asset_table();
  EXPECT_EQ(table.entries().size(), files->size());

  // A multiset rather than a set, so two scripts with identical bytes must still yield two equal
  // hashes in the table.
  std::multiset<std::string> expected_hashes;
  for (const tools::SiteFile& file : *files) {
    EXPECT_EQ(table.lookup(file.key), file.content) << file.key;
    if (file.key.ends_with(".js")) expected_hashes.insert(tools::script_hash_source(file.content));
  }
  std::multiset<std::string> hashes;
  for (const HashSource& hash : table.script_hashes()) {
    EXPECT_EQ(hash.kind, "script-src");
    hashes.emplace(hash.source);
  }
  EXPECT_EQ(hashes, expected_hashes);
  // Serving "/" must answer 200, so the root path resolves to a packed entry.
  EXPECT_TRUE(table.lookup("/index.html"));
  EXPECT_EQ(table.serve("/").status, 200);
}

}  // namespace
}  // namespace quarn::app
