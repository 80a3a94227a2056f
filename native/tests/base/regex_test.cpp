// The regular expressions of URL patterns: ECMAScript's captures, refusals with a reason, and
// work that grows with the text's length only.
#include "base/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

// captures holds one entry per group in order: std::nullopt for a group that took no part, as
// distinct from a group that matched "".
struct MatchRow {
  const char* source;
  std::string text;
  bool matched;
  std::vector<std::optional<std::string>> captures;
};

// Copies each capture into an owned optional string so a whole match can be compared with a row's
// expected list.
std::vector<std::optional<std::string>> texts_of(const RegexMatch& found) {
  std::vector<std::optional<std::string>> out;
  for (const auto& capture : found.captures) {
    out.push_back(capture ? std::optional<std::string>(*capture) : std::nullopt);
  }
  return out;
}

TEST(Regex, MatchesWholeTextsWithTheCapturesOfBacktracking) {
  const std::string none;
  // Group values follow backtracking order: "^(.*)(.*)$" gives the greedy first group everything,
  // "^(.*?)(.*)$" gives the lazy one nothing, and "(a|ab)(c|bcd)" on "abcd" keeps the first
  // alternative "a" and finds "bcd". In "(?:(a)|b)*" each iteration clears captures, so "ab" ends
  // with none and "ba" with "a". A named group counts in order, and "." takes a whole code point
  // but not a newline.
  const std::vector<MatchRow> rows = {
      {"^(.*)$", "abc", true, {"abc"}},
      {"^([^\\/]+?)$", "users", true, {"users"}},
      {"^([^\\/]+?)$", "a/b", false, {}},
      {"^(?:\\/([^\\/]+?))?(.*)$", "/a/b", true, {"a", "/b"}},
      {"^(.*)(.*)$", "abc", true, {"abc", ""}},
      {"^(.*?)(.*)$", "abc", true, {"", "abc"}},
      {"^(a|ab)(c|bcd)$", "abcd", true, {"a", "bcd"}},
      {"^(foo)?(.*)$", "foobarbaz", true, {"foo", "barbaz"}},
      {"^(?:([^\\/]+?))?(.*)$", "foobarbaz", true, {"f", "oobarbaz"}},
      {"^h(.*)?$", "h", true, {std::nullopt}},  // an empty optional iteration takes no part
      {"^h((?:.*)+)$", "h", true, {""}},
      {"^(?:\\/(.*))?$", "", true, {std::nullopt}},
      {"^(?:(a)|b)*$", "ab", true, {std::nullopt}},  // each iteration starts with no captures
      {"^(?:(a)|b)*$", "ba", true, {"a"}},
      {"^(a*)*$", "b", false, {}},
      {"^(a*)+$", "", true, {""}},
      {"^(?<x>a)(b)$", "ab", true, {"a", "b"}},
      {"^a{2,3}$", "aaaa", false, {}},
      {"^a{2,3}$", "aaa", true, {}},
      {"^a{2,}$", "aaaaaa", true, {}},
      {"^(\\d+)-(\\w+)\\s?$", "42-ab_c ", true, {"42", "ab_c"}},
      {"^[^a-c\\d]$", "d", true, {}},
      {"^[^a-c\\d]$", "5", false, {}},
      {"^[\\-\\]]+$", "-]", true, {}},
      {"^\\u{1F600}\\u0041\\x42$",
       "\xF0\x9F\x98\x80"
       "AB",
       true,
       {}},
      {"^.$", "\xC3\xBC", true, {}},  // one code point, two bytes
      {"^.$", "\n", false, {}},
      {"^\\bab\\B.$", "abc", true, {}},
      {"^(blank|sourcedoc)$", "sourcedoc", true, {"sourcedoc"}},
      {"^(?:)$", "", true, {}},
  };
  for (const auto& row : rows) {
    auto regex = Regex::compile(row.source);
    ASSERT_TRUE(regex.ok()) << row.source << ": " << regex.error().message;
    const auto found = regex->match(row.text);
    EXPECT_EQ(found.matched, row.matched) << row.source << " on " << row.text;
    // Captures are compared only when both sides matched; a wrong outcome is already reported by
    // the line above.
    if (row.matched && found.matched) {
      EXPECT_EQ(texts_of(found), row.captures) << row.source;
    }
  }
}

TEST(Regex, RefusesWhatItCannotMatchInLinearTimeOrWhatIsNoExpression) {
  // 80 groups nested around one character, which the compiler must refuse.
  const std::string deep = std::string(80, '(') + "a" + std::string(80, ')');
  // Lookarounds, backreferences, property escapes, doubled or orphan quantifiers, reversed ranges,
  // a range from a class escape, unbalanced brackets, unknown or incomplete escapes, a code point
  // above 0x10FFFF, and repetition counts such as a{100000} or 1000 × 1000 each must fail with
  // invalid_regex and a non-empty message.
  for (const std::string& source : std::vector<std::string>{
           "(?=a)", "(?!a)", "(?<=a)", "(?<!a)",      "(a)\\1",  "\\k<a>",    "\\p{L}",
           "a**",   "*",     "a{2,1}", "[z-a]",       "[\\d-z]", "(",         ")",
           "[a",    "a{",    "}",      "]",           "\\m",     "(?R)",      "(?<a>x)(?<a>y)",
           "\\",    "\\c1",  "\\x4",   "\\u{110000}", "^*",      "a{100000}", "(?:a{1000}){1000}",
           deep}) {
    auto regex = Regex::compile(source);
    ASSERT_FALSE(regex.ok()) << source;
    EXPECT_EQ(regex.error().code, "invalid_regex") << source;
    EXPECT_FALSE(regex.error().message.empty()) << source;
  }
}

// Inputs that take a backtracking matcher time exponential in their length.
TEST(Regex, WorkGrowsWithTheTextsLengthOnlyOnTheWorstInputs) {
  struct Row {
    const char* source;
    std::string text;
  };
  // The texts are all "a", so every pattern ending in "b" fails. Only "^(?:a?){30}a{30}$" matches:
  // each "a?" takes nothing and "a{30}" takes all 30.
  const std::vector<Row> rows = {
      {"^((?:a+))+b$", std::string(28, 'a')},
      {"^((?:a+))+b$", std::string(5000, 'a')},
      {"^(a|a)*b$", std::string(5000, 'a')},
      {"^(a*)*b$", std::string(5000, 'a')},
      {"^(?:a?){30}a{30}$", std::string(30, 'a')},
      {"^(.*)a(.*)a(.*)a(.*)a(.*)a(.*)a(.*)b$", std::string(100, 'a')},
  };
  for (const auto& row : rows) {
    auto regex = Regex::compile(row.source);
    ASSERT_TRUE(regex.ok()) << row.source;
    const auto found = regex->match(row.text);
    EXPECT_EQ(found.matched, std::string_view(row.source).starts_with("^(?:a?)")) << row.source;
    // The bound is the text's length plus one times the compiled expression's
    // steps_per_code_point; for 5000 characters that is 5001 times that figure, so the work grows
    // with the text and not with the ways to split it.
    EXPECT_LE(found.steps, (row.text.size() + 1) * regex->steps_per_code_point()) << row.source;
  }
}

}  // namespace
}  // namespace quarn
