/*
 * Checks asset_content_type against a table of path and content pairs, one value-parameterized
 * test per row, comparing the returned type with the row's expected string. Rows with empty or
 * trivial content pin the type each extension gives. Other rows put known leading bytes under a
 * misleading extension to show that those bytes decide the type. The exceptions are a ".svg" path,
 * which stays SVG even behind an XML prolog, and text that only starts like an HTML tag.
 */
#include "src/lib/asset_table/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn::app {
namespace {

using namespace std::string_literals;

// content is a std::string so embedded zero bytes survive: the rows with "\x00" use the s suffix,
// since a plain literal would end at its first zero byte and leave, for "wOF2\x00\x01", only
// "wOF2".
struct TypeCase {
  std::string path;
  std::string content;
  // A string_view is enough here because every expected value is a string literal with static
  // storage.
  std::string_view expected;
};

class AssetContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AssetContentType, FollowsSvgThenSignatureThenExtension) {
  EXPECT_EQ(asset_content_type(GetParam().path, GetParam().content), GetParam().expected);
}

// The unknown ".wasm" and ".bin"-less paths such as "login", and the upper-case "a.JS", all expect
// text/html, so the table treats extensions case-sensitively with text/html as the fallback. The
// last row keeps "<htmlish = 1" in a.js as JavaScript, while a leading space before "<!DOCTYPE
// html>" still yields HTML.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetContentType,
    ::testing::Values(
        TypeCase{"a.js", "let a;", "text/javascript"}, TypeCase{"a.mjs", "", "text/javascript"},
        TypeCase{"a.css", "", "text/css"}, TypeCase{"a.less", "", "text/css"},
        TypeCase{"a.sass", "", "text/css"}, TypeCase{"a.styl", "", "text/css"},
        TypeCase{"a.html", "", "text/html"}, TypeCase{"a.json", "{}", "application/json"},
        TypeCase{"a.jsonld", "{}", "application/ld+json"}, TypeCase{"a.txt", "x", "text/plain"},
        TypeCase{"a.svg", "<svg/>", "image/svg+xml"},
        TypeCase{"a.ico", "x", "image/vnd.microsoft.icon"}, TypeCase{"a.csv", "", "text/csv"},
        TypeCase{"a.rtf", "", "application/rtf"}, TypeCase{"a.mp4", "", "video/mp4"},
        TypeCase{"a.bin", "", "application/octet-stream"}, TypeCase{"a.wasm", "", "text/html"},
        TypeCase{"login", "", "text/html"}, TypeCase{"a.JS", "", "text/html"},
        // the signature wins over the extension, except for SVG
        TypeCase{"a.txt", "\x89PNG\r\n\x1A\n....", "image/png"},
        TypeCase{"a.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
        TypeCase{"a.xml", "<?xml version=\"1.0\"?><a/>", "text/xml"},
        TypeCase{"a.txt", " <!DOCTYPE html><html>", "text/html"},
        TypeCase{"a.ico", "\x00\x00\x01\x00\x01\x00"s, "image/vnd.microsoft.icon"},
        TypeCase{"f.woff2", "wOF2\x00\x01"s, "font/woff2"}, TypeCase{"f.woff", "wOFF", "font/woff"},
        TypeCase{"p.jpg", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        TypeCase{"p.gif", "GIF89a", "image/gif"},
        TypeCase{"p.webp", "RIFF\x10\x00\x00\x00WEBP"s, "image/webp"},
        TypeCase{"d.pdf", "%PDF-1.7", "application/pdf"},
        TypeCase{"run.sh", "#!/bin/sh\n", "text/x-shellscript"},
        TypeCase{"a.js", "<htmlish = 1", "text/javascript"}));

}  // namespace
}  // namespace quarn::app
