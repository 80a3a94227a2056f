/*
 * Tests the asset packer together with the runtime asset table. Site files are read from a fixture
 * folder and packed into a PackedSite: one Brotli stream per file, placed in perfect-hash slots,
 * plus a CSP hash source for each script. PackedTable rebuilds an AssetTable from that in memory,
 * so lookup, serve and csp_sources are checked against packed output. The SHA-256, Base64 and C++
 * literal helpers used for the generated source are tested too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "src/lib/asset_table/asset_table.h"
#include "src/lib/asset_table/brotli_stream.h"
#include "tests/assets/fixture_site.h"
#include "tools/asset_packer/packed_site.h"
#include "tools/asset_packer/perfect_hash_layout.h"
#include "tools/asset_packer/script_hash.h"
#include "tools/asset_packer/sha256.h"
#include "tools/asset_packer/site_files.h"
#include "tools/asset_packer/table_source.h"

namespace quarn::tools {
namespace {

// An AssetTable over a site packed in memory, as the generated source would describe it.
class PackedTable {
 public:
  // Copies the slots in slot order, the order the seed and displacements address, and tags every
  // script hash as a script source.
  explicit PackedTable(PackedSite site) : site_(std::move(site)) {
    for (const PackedFile& file : site_.slots) files_.push_back({file.key, file.stored});
    for (const std::string& hash : site_.script_hashes) {
      // kScriptSourceKind is what csp_sources later reports as "script-src".
      hashes_.push_back({app::kScriptSourceKind, hash});
    }
  }
  app::AssetTable table() const {
    return app::AssetTable({site_.seed, site_.displacements, files_}, hashes_);
  }
  PackedSite& site() { return site_; }

 private:
  PackedSite site_;
  std::vector<app::AssetFile> files_;
  std::vector<app::HashSource> hashes_;
};

// On a read error this records a test failure and returns an empty list, so later checks fail
// rather than crash.
std::vector<SiteFile> fixture_files() {
  auto files = read_site_files(QUARN_FIXTURE_SITE);
  EXPECT_TRUE(files.ok());
  return files.ok() ? std::move(files).value() : std::vector<SiteFile>{};
}

// Like fixture_files, but it streams the pack error message into the failure.
PackedSite pack(const std::vector<SiteFile>& files) {
  auto site = pack_site(files);
  EXPECT_TRUE(site.ok()) << (site.ok() ? "" : site.error().message);
  return site.ok() ? std::move(site).value() : PackedSite{};
}

// Writes the high nibble and then the low nibble of each byte in lowercase, so byte 0xe3 becomes
// "e3".
std::string hex(const Sha256Digest& digest) {
  std::string text;
  for (const auto byte : digest) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

TEST(Sha256, MatchesKnownDigests) {
  struct Case {
    std::string input;
    std::string_view digest;
  };
  // The last case, a million bytes, runs the compression function over many blocks.
  const std::vector<Case> cases{
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: two padding blocks
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& item : cases) EXPECT_EQ(hex(sha256(item.input)), item.digest);
}

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(base64_encode(""), "");
  EXPECT_EQ(base64_encode("f"), "Zg==");
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  EXPECT_EQ(base64_encode("foo"), "Zm9v");
  EXPECT_EQ(base64_encode("foobar"), "Zm9vYmFy");
  // Bytes above 0x7F must be taken as unsigned: 0xFF 0xFE encodes to "//4=".
  EXPECT_EQ(base64_encode("\xFF\xFE"), "//4=");
}

TEST(ScriptHashSource, IsTheQuotedSha256SourceExpression) {
  const std::string source = script_hash_source("abc");
  // Counting 53: 7 characters for "sha256-", 44 Base64 characters for the 32-byte digest, and 2
  // quotes.
  EXPECT_EQ(source, "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  EXPECT_EQ(source.size(), 53u);
}

TEST(ReadSiteFiles, ListsEveryFileAtAnyDepthWithALeadingSlash) {
  const std::vector<SiteFile> files = fixture_files();
  std::size_t on_disk = 0;
  // Counts the regular files on disk at every depth; read_site_files must return exactly as many,
  // each with a key starting with "/" and matching content.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(QUARN_FIXTURE_SITE)) {
    if (entry.is_regular_file()) ++on_disk;
  }
  EXPECT_EQ(files.size(), on_disk);
  for (const SiteFile& file : files) {
    ASSERT_TRUE(file.key.starts_with('/')) << file.key;
    EXPECT_EQ(file.content, app::testing::fixture_file(file.key.substr(1))) << file.key;
  }
  EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const SiteFile& file) {
    // Parentheses in folder names stay literal in keys.
    return file.key == "/app/(auth)/login/page-5e71.js";
  }));
}

TEST(ReadSiteFiles, AMissingFolderSaysHowToBuildIt) {
  auto files = read_site_files(std::filesystem::path(QUARN_FIXTURE_SITE) / "no-such-folder");
  ASSERT_FALSE(files.ok());
  // The error for a missing folder names the command that builds the site.
  EXPECT_NE(files.error().message.find("npx vite build"), std::string::npos);
}

TEST(PackSite, StoresOneBrotliStreamPerFileThatDecodesToItsBytes) {
  const std::vector<SiteFile> files = fixture_files();
  const PackedTable packed(pack(files));
  const app::AssetTable table = packed.table();
  // One entry per file. Each stored stream is a complete Brotli stream, and lookup decodes it back
  // to the original bytes.
  EXPECT_EQ(table.entries().size(), files.size());
  for (const SiteFile& file : files) {
    EXPECT_EQ(table.lookup(file.key), file.content) << file.key;
  }
  for (const app::AssetFile& entry : table.entries()) {
    EXPECT_EQ(app::decode_brotli_stream(entry.stored).has_value(), true) << entry.key;
  }
}

TEST(PackSite, HashesEveryScriptAndNothingElse) {
  const std::vector<SiteFile> files = fixture_files();
  const PackedSite site = pack(files);
  std::multiset<std::string> expected;
  for (const SiteFile& file : files) {
    // The expected set comes from the .js files, of which the fixture has exactly two; a multiset
    // also compares duplicate hashes.
    if (file.key.ends_with(".js")) expected.insert(script_hash_source(file.content));
  }
  EXPECT_EQ(expected.size(), 2u);
  EXPECT_EQ(std::multiset<std::string>(site.script_hashes.begin(), site.script_hashes.end()),
            expected);
}

TEST(PackSite, IncompressibleFilesStillRoundTrip) {
  const std::string noise = app::testing::fixture_file("fonts/face-s.p.woff2");
  auto stored = compress_brotli(noise);
  ASSERT_TRUE(stored.ok());
  // Incompressible input yields a stream at least as long as the input but still round-trips;
  // empty input still yields a stream that decodes to "".
  EXPECT_GE(stored->size(), noise.size());
  EXPECT_EQ(app::decode_brotli_stream(*stored), noise);
  auto empty = compress_brotli("");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(app::decode_brotli_stream(*empty), "");
}

TEST(DecodeBrotliStream, RejectsWhatIsNotOneCompleteStream) {
  auto stored = compress_brotli(app::testing::fixture_file("index.html"));
  ASSERT_TRUE(stored.ok());
  // Half a stream, a trailing extra byte, empty input and junk bytes are all refused, so decoding
  // requires exactly one complete stream.
  EXPECT_FALSE(app::decode_brotli_stream(stored->substr(0, stored->size() / 2)));
  EXPECT_FALSE(app::decode_brotli_stream(*stored + "x"));
  EXPECT_FALSE(app::decode_brotli_stream(""));
  EXPECT_FALSE(app::decode_brotli_stream("\xFF\xFF\xFF\xFF"));
}

TEST(PackedTable, ACorruptStreamIsAnsweredLikeAMissingFile) {
  PackedSite site = pack({{"/index.html", "<!doctype html><html>start</html>"}, {"/a.js", "1;"}});
  for (PackedFile& file : site.slots) {
    // Overwrites the stream with bytes that are not Brotli; lookup then finds nothing, and serve
    // falls back to the start page just as for a missing file.
    if (file.key == "/a.js") file.stored = "\x01\x02";
  }
  const PackedTable packed(std::move(site));
  const app::AssetTable table = packed.table();
  EXPECT_FALSE(table.lookup("/a.js"));
  EXPECT_EQ(table.serve("/a.js").body, "<!doctype html><html>start</html>");
}

TEST(PackedTable, WithoutAStartPageAnswers500) {
  // With no /index.html a miss ends in 500 text/plain, naming the path after
  // asset_path_from_request, so "" is reported as "index.html". /login still reaches /login.html.
  const PackedTable packed(pack({{"/login.html", "<html>login</html>"}}));
  const app::AssetTable table = packed.table();
  const shell::AssetResponse missing = table.serve("/nothing/here");
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.content_type, "text/plain");
  EXPECT_EQ(missing.body, "asset not found: nothing/here");
  EXPECT_EQ(table.serve("").body, "asset not found: index.html");
  EXPECT_EQ(table.serve("/login").status, 200);
}

TEST(PackedTable, AnEmptySiteFindsNothing) {
  // Packing zero files succeeds, and the table has no slots.
  const PackedTable packed(pack({}));
  const app::AssetTable table = packed.table();
  EXPECT_TRUE(table.entries().empty());
  EXPECT_FALSE(table.lookup("/index.html"));
  EXPECT_EQ(table.serve("/").status, 500);
}

TEST(PackedTable, CspSourcesAreTheScriptHashes) {
  const PackedTable packed(pack({{"/index.html", "<html></html>"}, {"/a.js", "1;"}}));
  // The sources for the page are the hash of its only script, a.js; the HTML file adds none.
  const auto sources = packed.table().csp_sources("/index.html");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].kind, "script-src");
  EXPECT_EQ(sources[0].source, script_hash_source("1;"));
}

TEST(PerfectHashLayout, PlacesEveryKeyInItsOwnSlot) {
  // The counts include the edge cases 0 and 1.
  for (const std::size_t count : {0u, 1u, 2u, 5u, 81u, 400u}) {
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < count; ++index)
      keys.push_back("/f" + std::to_string(index));
    auto layout = layout_perfect_hash(keys);
    ASSERT_TRUE(layout.ok()) << count;
    ASSERT_EQ(layout->slot_keys.size(), count);
    std::vector<std::string> slots;
    // slot_keys[i] is the index in `keys` of the key placed in slot i; this builds the entries in
    // slot order.
    for (const std::size_t key : layout->slot_keys) slots.push_back(keys[key]);
    struct Slot {
      std::string_view key;
    };
    std::vector<Slot> entries;
    for (const std::string& key : slots) entries.push_back({key});
    const app::PerfectHashMap<Slot> map{layout->seed, layout->displacements, entries};
    for (const std::string& key : keys) {
      const Slot* found = map.find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(found->key, key);
    }
    // A key that was never laid out must give nullptr rather than some occupied slot.
    EXPECT_EQ(map.find("/missing"), nullptr);
  }
}

TEST(PerfectHashLayout, RefusesDuplicateKeys) {
  // Two equal keys cannot get slots of their own, so the layout fails.
  EXPECT_FALSE(layout_perfect_hash({"/a", "/a"}).ok());
}

TEST(CppStringLiteral, EscapesEverythingThatIsNotPlainText) {
  // Quote, backslash and question mark become three-digit octal escapes: \042, \134 and \077.
  EXPECT_EQ(cpp_string_literal("a\"b\\c?d"), R"("a\042b\134c\077d")");
  // NUL is written as \000 with all three digits, so the following "1" is not taken into the octal
  // escape.
  EXPECT_EQ(cpp_string_literal(std::string("\0"
                                           "1",
                                           2)),
            R"("\0001")");
}

}  // namespace
}  // namespace quarn::tools
