/*
 * Tests AssetTable serving over the fixture site. serve answers with the first candidate key that
 * exists, ending at the start page, and picks the content type from the extension or the file
 * signature, with text/html as the fallback. lookup, by contrast, takes only exact keys and
 * decodes a fresh body on each call.
 */
#include <gtest/gtest.h>

#include "src/lib/asset_table/asset_table.h"
#include "tests/assets/fixture_site.h"

namespace quarn::app {
namespace {

using testing::fixture_asset_table;
using testing::fixture_file;

// `name` becomes the test name through the lambda passed to INSTANTIATE_TEST_SUITE_P.
struct ServeCase {
  std::string_view name;
  std::string_view request_path;
  std::string_view served_file;  // relative to the fixture folder
  std::string_view content_type;
};

class AssetServing : public ::testing::TestWithParam<ServeCase> {};

TEST_P(AssetServing, AnswersWithTheFileOfTheFirstMatchingCandidate) {
  const AssetTable table = fixture_asset_table();
  const shell::AssetResponse response = table.serve(GetParam().request_path);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, GetParam().content_type);
  EXPECT_EQ(response.body, fixture_file(GetParam().served_file));
}

// "/branding/" has no index and "/docs/../login.html" is not normalised, so both fall back to the
// start page, as does "/Login". Unknown extensions and files without an extension are sent as
// text/html, while PNG and WOFF2 are recognised by their signature.
INSTANTIATE_TEST_SUITE_P(
    Rules, AssetServing,
    ::testing::Values(
        ServeCase{"EmptyPath", "", "index.html", "text/html"},
        ServeCase{"Root", "/", "index.html", "text/html"},
        ServeCase{"RoutePath", "/login", "login.html", "text/html"},
        ServeCase{"RoutePathWithSlash", "/login/", "login.html", "text/html"},
        ServeCase{"Document", "/login.html", "login.html", "text/html"},
        ServeCase{"NotFoundRoute", "/404", "404.html", "text/html"},
        ServeCase{"NavigationPayload", "/login.txt", "login.txt", "text/plain"},
        ServeCase{"FolderWithIndex", "/docs", "docs/index.html", "text/html"},
        ServeCase{"FolderWithoutIndex", "/branding/", "index.html", "text/html"},
        ServeCase{"UnknownWord", "/nothing-here", "index.html", "text/html"},
        ServeCase{"CaseMatters", "/Login", "index.html", "text/html"},
        ServeCase{"LiteralParentheses", "/app/(auth)/login/page-5e71.js",
                  "app/(auth)/login/page-5e71.js", "text/javascript"},
        ServeCase{"EncodedParentheses", "/app/%28auth%29/login/page-5e71.js",
                  "app/(auth)/login/page-5e71.js", "text/javascript"},
        ServeCase{"NoNormalisation", "/docs/../login.html", "index.html", "text/html"},
        ServeCase{"StyleSheet", "/styles/site.css", "styles/site.css", "text/css"},
        ServeCase{"Json", "/data.json", "data.json", "application/json"},
        ServeCase{"UnknownExtension", "/notes.unknownext", "notes.unknownext", "text/html"},
        ServeCase{"NoExtension", "/README", "README", "text/html"},
        ServeCase{"SvgByExtension", "/logo.svg", "logo.svg", "image/svg+xml"},
        ServeCase{"PngBySignature", "/branding/logo_2x2.png", "branding/logo_2x2.png", "image/png"},
        ServeCase{"FontBySignature", "/fonts/face-s.p.woff2", "fonts/face-s.p.woff2",
                  "font/woff2"}),
    [](const ::testing::TestParamInfo<ServeCase>& info) { return std::string(info.param.name); });

TEST(AssetServing, HtmlBodiesAreSentAsValidText) {
  // The fixture's non-UTF-8 byte in an HTML body reaches the client as U+FFFD.
  const shell::AssetResponse response = fixture_asset_table().serve("/latin1.html");
  EXPECT_EQ(response.status, 200);
  EXPECT_NE(response.body.find("caf\xEF\xBF\xBD<"), std::string::npos);
}

TEST(AssetServing, TwoRequestsDecodeTheFileTwiceIntoEqualBodies) {
  const AssetTable table = fixture_asset_table();
  const auto first = table.lookup("/index.html");
  const auto second = table.lookup("/index.html");
  ASSERT_TRUE(first && second);
  // Different data pointers show that each lookup decodes into a new buffer.
  EXPECT_NE(first->data(), second->data());
  EXPECT_EQ(*first, *second);
}

TEST(AssetTableLookup, MatchesKeysByteForByte) {
  const AssetTable table = fixture_asset_table();
  // lookup requires the exact key: a leading slash, matching case, no collapsed slashes, and a
  // non-empty key.
  EXPECT_TRUE(table.lookup("/login.html"));
  EXPECT_FALSE(table.lookup("login.html"));
  EXPECT_FALSE(table.lookup("/LOGIN.html"));
  EXPECT_FALSE(table.lookup("//login.html"));
  EXPECT_FALSE(table.lookup(""));
}

TEST(AssetTablePrepare, DoesNothingVisible) {
  const AssetTable table = fixture_asset_table();
  // prepare leaves serving unchanged.
  table.prepare();
  EXPECT_EQ(table.serve("/login").body, fixture_file("login.html"));
}

}  // namespace
}  // namespace quarn::app
