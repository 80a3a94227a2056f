/*
 * Tests how a request path becomes the asset path that lookup candidates are built from, and how
 * ill-formed UTF-8 is repaired. The cases show the rules: one leading slash and one trailing slash
 * are stripped, and empty input becomes index.html. Valid percent escapes are decoded and the
 * result is repaired. Malformed escapes, ".." segments and letter case are left as they are.
 */
#include "src/lib/asset_table/asset_path.h"

#include <gtest/gtest.h>

#include "src/lib/asset_table/utf8_repair.h"

namespace quarn::app {
namespace {

struct PathCase {
  std::string_view request_path;
  std::string_view expected;
};

class AssetPathFromRequest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPathFromRequest, GivesThePathThatCandidatesAreMadeFrom) {
  EXPECT_EQ(asset_path_from_request(GetParam().request_path), GetParam().expected);
}

// "/login//" gives "login/", so only one trailing slash goes. "%E9" decodes to a lone byte that is
// then repaired to EF BF BD. "%zz", "%2" and a final "%" stay literal.
INSTANTIATE_TEST_SUITE_P(
    Rules, AssetPathFromRequest,
    ::testing::Values(PathCase{"", "index.html"}, PathCase{"/", "index.html"},
                      PathCase{"/login", "login"}, PathCase{"/login/", "login"},
                      PathCase{"/login//", "login/"}, PathCase{"/branding/", "branding"},
                      PathCase{"//", ""}, PathCase{"/app/%28auth%29/x.js", "app/(auth)/x.js"},
                      PathCase{"/a%2Fb", "a/b"}, PathCase{"/caf%C3%A9", "caf\xC3\xA9"},
                      PathCase{"/caf%E9", "caf\xEF\xBF\xBD"}, PathCase{"/100%", "100%"},
                      PathCase{"/%zz", "%zz"}, PathCase{"/%2", "%2"}, PathCase{"/a/../b", "a/../b"},
                      PathCase{"/Login", "Login"}));

TEST(AssetCandidateKeys, TryTheFileThenHtmlThenFolderIndexThenTheStartPage) {
  // Candidates, in order: the file itself, the .html file, the folder index, then the start page.
  const auto keys = asset_candidate_keys("login");
  EXPECT_EQ(keys[0], "/login");
  EXPECT_EQ(keys[1], "/login.html");
  EXPECT_EQ(keys[2], "/login/index.html");
  EXPECT_EQ(keys[3], "/index.html");
  EXPECT_EQ(asset_candidate_keys("/x")[0], "/x");  // a leading "/" left by "//x" is not doubled
}

struct Utf8Case {
  std::string_view bytes;
  std::string_view repaired;
};

class RepairUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(RepairUtf8, ReplacesEachIllFormedSubpartOnce) {
  EXPECT_EQ(repair_utf8(GetParam().bytes), GetParam().repaired);
}

// Counts of replacements: the overlong C0 AF gives two, the surrogate ED A0 80 gives three, F4 90
// 80 80 (above U+10FFFF) gives four, and the truncated E2 82 gives one even when followed by "z".
INSTANTIATE_TEST_SUITE_P(
    Sequences, RepairUtf8,
    ::testing::Values(
        Utf8Case{"plain", "plain"}, Utf8Case{"\xC3\xA9", "\xC3\xA9"},
        Utf8Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, Utf8Case{"a\xE9z", "a\xEF\xBF\xBDz"},
        Utf8Case{"\xE2\x82", "\xEF\xBF\xBD"},                              // truncated
        Utf8Case{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        Utf8Case{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        Utf8Case{"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"\xE2\x82z", "\xEF\xBF\xBDz"}));

}  // namespace
}  // namespace quarn::app
