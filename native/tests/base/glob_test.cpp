/*
 * Tests Glob::parse and the matching of its result. Parsed globs must match the whole text: "*"
 * spans any characters including "/" and ":", "?" exactly one, and brackets form classes with "!"
 * negation. Malformed patterns fail with the code invalid_glob. A separate test bounds the work
 * that match reports, and the original text is kept.
 */
#include "base/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  bool matches;
};

class GlobMatch : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, MatchesTheWholeText) {
  const auto& c = GetParam();
  auto glob = Glob::parse(c.pattern);
  ASSERT_TRUE(glob.ok()) << glob.error().message;
  EXPECT_EQ(glob->matches(c.text), c.matches) << c.pattern << " vs " << c.text;
}

// "*" matches the empty text while "main" does not; "*.txt" fails on "notes.txt.bak" because the
// match must reach the text's end. In classes a leading "]" and a trailing "-" are literal, as are
// "*" and "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobMatch,
    ::testing::Values(
        // Window labels.
        GlobCase{"main", "main", true}, GlobCase{"main", "main2", false},
        GlobCase{"main", "Main", false}, GlobCase{"main", "", false}, GlobCase{"*", "", true},
        GlobCase{"*", "any-label", true}, GlobCase{"**", "a/b:c", true},
        GlobCase{"win-?", "win-1", true}, GlobCase{"win-?", "win-", false},
        GlobCase{"win-?", "win-12", false},
        // URL scopes of the link opener: "*" crosses "/" and ":".
        GlobCase{"https://*", "https://example.com/a/b?c=d#e", true},
        GlobCase{"https://*", "https://", true}, GlobCase{"http://*", "https://example.com", false},
        GlobCase{"mailto:*", "mailto:someone@example.com", true},
        GlobCase{"tel:*", "tel:+34600000000", true}, GlobCase{"mailto:*", "MAILTO:x", false},
        GlobCase{"https://*", "file:///etc/passwd", false},
        // Backtracking across several stars.
        GlobCase{"*a*b*c", "xxaxxbxxc", true}, GlobCase{"*a*b*c", "xxaxxcxxb", false},
        GlobCase{"a*", "a", true}, GlobCase{"*.txt", "notes.txt.bak", false},
        // Character classes.
        GlobCase{"[abc]", "b", true}, GlobCase{"[abc]", "d", false}, GlobCase{"[a-z]1", "q1", true},
        GlobCase{"[a-z]1", "Q1", false}, GlobCase{"[!a-z]", "Q", true},
        GlobCase{"[!a-z]", "q", false}, GlobCase{"[]]", "]", true}, GlobCase{"[a-]", "-", true},
        GlobCase{"[*?]", "*", true}, GlobCase{"[*?]", "x", false}));

TEST(GlobParse, RejectsMalformedPatterns) {
  // An unclosed bracket, a negation with nothing after it, and a reversed range z-a are each
  // refused.
  for (const char* pattern : {"[abc", "[!", "win-[", "[z-a]"}) {
    auto glob = Glob::parse(pattern);
    ASSERT_FALSE(glob.ok()) << pattern;
    EXPECT_EQ(glob.error().code, "invalid_glob");
  }
}

// Many stars against a long text that almost fits: each restart moves on by one character.
TEST(GlobMatch, WorkStaysWithinTheTextTimesThePattern) {
  struct Row {
    const char* pattern;
    std::string text;
    bool matches;
  };
  // For the first row the text has 100 characters and the pattern 15, so the bound is 101 × 16 =
  // 1616 steps; the third row allows 100,001 × 23.
  const Row rows[] = {
      {"/*a*a*a*a*a*a*b", "/" + std::string(99, 'a'), false},
      {"/*a*a*a*a*a*a*b", "/" + std::string(99, 'a') + "b", true},
      {"*a*a*a*a*a*a*a*a*a*a*b", std::string(100'000, 'a'), false},
  };
  for (const auto& row : rows) {
    auto glob = Glob::parse(row.pattern);
    ASSERT_TRUE(glob.ok());
    // match reports both the outcome and the steps taken, unlike matches, which gives only the
    // outcome.
    const auto found = glob->match(row.text);
    EXPECT_EQ(found.matched, row.matches) << row.pattern;
    EXPECT_LE(found.steps, (row.text.size() + 1) * (std::string_view(row.pattern).size() + 1))
        << row.pattern;
  }
}

TEST(GlobParse, KeepsThePatternText) {
  auto glob = Glob::parse("main");
  ASSERT_TRUE(glob.ok());
  EXPECT_EQ(glob->pattern(), "main");
}

}  // namespace
}  // namespace quarn
