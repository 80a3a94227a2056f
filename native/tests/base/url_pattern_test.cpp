// The URL patterns that the access scopes use, read strictly as URL patterns.
#include "base/url_pattern.h"

#include <gtest/gtest.h>

#include "base/url_pattern_canonical.h"

namespace quarn {
namespace {

struct ScopeCase {
  const char* pattern;
  const char* url;
  bool matches;
};

class UrlPatternScope : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(UrlPatternScope, Matches) {
  const auto& c = GetParam();
  auto pattern = UrlPattern::parse(c.pattern);
  ASSERT_TRUE(pattern.ok()) << pattern.error().message;
  EXPECT_EQ(pattern->test(std::string_view(c.url)), c.matches) << c.pattern << " vs " << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPatternScope,
    ::testing::Values(
        ScopeCase{"http://**", "http://example.com", true},
        ScopeCase{"http://**", "http://example.com/a/b?c=d#e", true},
        ScopeCase{"http://**", "http://127.0.0.1:80/", true},
        ScopeCase{"http://**", "http://127.0.0.1:8080/", false},  // no port written: default only
        ScopeCase{"http://**", "https://example.com/", false},
        ScopeCase{"https://**", "https://api.example.com/v1?x=1", true},
        ScopeCase{"https://**", "https://user:pw@example.com/", true},
        ScopeCase{"https://**", "https://example.com:8443/", false},
        ScopeCase{"https://**", "ftp://example.com/", false},
        ScopeCase{"https://**", "not a url", false},
        ScopeCase{"http://*:*", "http://localhost:8080/api", true},
        ScopeCase{"http://*:*", "http://localhost/api", true},
        ScopeCase{"http://*:*", "https://localhost:8080/api", false},
        ScopeCase{"https://*/*", "https://example.com/", true},
        ScopeCase{"https://*/*", "https://example.com/deep/path?q#f", true},
        ScopeCase{"https://*/*", "https://example.com:444/", false},
        ScopeCase{"https://*.example.com/api/*", "https://eu.example.com/api/v1", true},
        ScopeCase{"https://*.example.com/api/*", "https://example.com/api/v1", false},
        ScopeCase{"https://example.com/:id", "https://example.com/42", true},
        ScopeCase{"https://example.com/:id", "https://example.com/42/more", false}));

// Fields a row leaves out compare against UrlPatternInit's defaults. A port not written comes back
// as "", an explicit empty value rather than a wildcard, and "h?q" splits into pathname "/" and
// search "q".
TEST(UrlPatternText, ReadsTheScopePatternsComponents) {
  struct Row {
    const char* text;
    UrlPatternInit expected;
  };
  const Row rows[] = {
      {"http://**", {.protocol = "http", .hostname = "**", .port = ""}},
      {"https://*:*", {.protocol = "https", .hostname = "*", .port = "*"}},
      {"https://*/*", {.protocol = "https", .hostname = "*", .port = "", .pathname = "/*"}},
      {"https://h?q",
       {.protocol = "https", .hostname = "h", .port = "", .pathname = "/", .search = "q"}},
  };
  for (const auto& row : rows) {
    auto init = parse_url_pattern_text(row.text);
    ASSERT_TRUE(init.ok()) << row.text << ": " << init.error().message;
    EXPECT_EQ(init->protocol, row.expected.protocol) << row.text;
    EXPECT_EQ(init->username, row.expected.username) << row.text;
    EXPECT_EQ(init->hostname, row.expected.hostname) << row.text;
    EXPECT_EQ(init->port, row.expected.port) << row.text;
    EXPECT_EQ(init->pathname, row.expected.pathname) << row.text;
    EXPECT_EQ(init->search, row.expected.search) << row.text;
    EXPECT_EQ(init->hash, row.expected.hash) << row.text;
  }
}

TEST(UrlPatternText, LetsACallerWidenAnUnwrittenPort) {
  // The HTTP scope admits any port: the caller replaces the empty port before compiling.
  auto init = parse_url_pattern_text("http://**");
  ASSERT_TRUE(init.ok());
  // Widening the port to "*" before create admits port 8080, which the same text rejects when
  // given to parse directly.
  init->port = "*";
  auto pattern = UrlPattern::create(init.value());
  ASSERT_TRUE(pattern.ok());
  EXPECT_TRUE(pattern->test(std::string_view("http://127.0.0.1:8080/items?page=2")));
  EXPECT_FALSE(pattern->test(std::string_view("https://127.0.0.1:8080/")));
}

TEST(UrlPattern, MissingComponentsMatchAnything) {
  auto pattern = UrlPattern::create(UrlPatternInit{.protocol = "https", .pathname = "/api/*"});
  ASSERT_TRUE(pattern.ok());
  // A component not given to create is reported as "*".
  EXPECT_EQ(pattern->hostname(), "*");
  EXPECT_TRUE(pattern->test(std::string_view("https://x.test:1/api/v1?y#z")));
  EXPECT_FALSE(pattern->test(std::string_view("https://x.test/other")));
}

TEST(UrlPattern, ReportsGroups) {
  auto pattern = UrlPattern::parse("https://example.com/:kind/*");
  ASSERT_TRUE(pattern.ok());
  auto result = pattern->exec(std::string_view("https://example.com/users/7/posts"));
  ASSERT_TRUE(result.has_value());
  // Two groups: the named "kind", then the trailing "*", which spans a slash and so takes
  // "7/posts".
  ASSERT_EQ(result->pathname.groups.size(), 2u);
  EXPECT_EQ(result->pathname.groups[0].first, "kind");
  EXPECT_EQ(result->pathname.groups[0].second, "users");
  EXPECT_EQ(result->pathname.groups[1].second, "7/posts");
}

TEST(UrlPattern, MatchesVeryLongUrlsAgainstWildcardPatterns) {
  const std::string url =
      "https://example.com/" + std::string(1'000'000, 'a') + "?q=" + std::string(100'000, 'b');
  for (const char* text : {"https://**", "https://*/*", "https://*.com/*a"}) {
    auto pattern = UrlPattern::parse(text);
    ASSERT_TRUE(pattern.ok()) << text;
    EXPECT_TRUE(pattern->test(std::string_view(url))) << text;
  }
}

TEST(UrlPattern, MatchesLongInputsForRegularExpressionComponents) {
  auto pattern = UrlPattern::parse("https://example.com/:segment");
  ASSERT_TRUE(pattern.ok());
  // One segment of 100,000 characters fits ":segment", which stops at "/", so appending "/b" must
  // fail.
  const std::string path(100'000, 'a');
  EXPECT_TRUE(pattern->test(std::string_view("https://example.com/" + path)));
  EXPECT_FALSE(pattern->test(std::string_view("https://example.com/" + path + "/b")));
}

TEST(UrlPattern, DotSegmentsThatRemoveTheWholeRelativePathLeaveNothing) {
  struct Row {
    const char* written;
    const char* canonical;
  };
  // Dot segments that consume a whole relative path leave "" rather than "/": "a/.." and "a/../.."
  // give "", while "/a/.." keeps the root "/" and "a/b/.." keeps "a/".
  const Row rows[] = {
      {"a/..", ""}, {"-/..", ""}, {"a/../..", ""}, {"a/b/..", "a/"}, {"a", "a"}, {"/a/..", "/"},
  };
  for (const auto& row : rows) {
    const auto canonical = url_pattern_detail::canonical_pathname(row.written);
    ASSERT_TRUE(canonical.ok()) << row.written;
    EXPECT_EQ(canonical.value(), row.canonical) << row.written;
  }
  // create accepts the relative pathname and stores its canonical form "".
  auto relative = UrlPattern::create(UrlPatternInit{.pathname = "a/.."});
  ASSERT_TRUE(relative.ok()) << relative.error().message;
  EXPECT_EQ(relative->pathname(), "");
  // Wildcards and named groups before "/.." must not stop the pattern from parsing.
  for (const char* text : {"https://h/*a/..", "https://h/:b.json/../"}) {
    auto pattern = UrlPattern::parse(text);
    EXPECT_TRUE(pattern.ok()) << text << ": " << pattern.error().message;
  }
}

// Inputs on which a backtracking matcher takes time exponential in their length: here the work
// stays within the program's size times the input's length.
TEST(UrlPattern, ComponentsMatchTheWorstInputsInLinearWork) {
  struct Row {
    const char* pattern;
    std::string input;
    bool matches;
  };
  const Row rows[] = {
      {":name*~", "foo:" + std::string(28, 'a'), false},
      {":name*~", "foo:" + std::string(10'000, 'a'), false},
      {"(a+)+b", std::string(28, 'a'), false},
      {"(a+)+b", std::string(10'000, 'a'), false},
      {"/*a*a*a*a*a*a*b", "/" + std::string(99, 'a'), false},
      {"/*a*a*a*a*a*a*b", "/" + std::string(99, 'a') + "b", true},
      {"/:a*/:b*/:c*", "/" + std::string(10'000, 'x'), true},
  };
  const url_pattern_detail::Options pathname_options{"/", "/"};
  for (const auto& row : rows) {
    // Compiled as a pathname component with canonical_pathname; its compiled regex is read
    // directly so its steps can be bounded, and the component's own match must agree with it.
    auto component = url_pattern_detail::Component::compile(
        row.pattern, url_pattern_detail::canonical_pathname, pathname_options);
    ASSERT_TRUE(component.ok()) << row.pattern << ": " << component.error().message;
    const auto& regex = component->regex();
    const auto found = regex.match(row.input);
    EXPECT_EQ(found.matched, row.matches) << row.pattern;
    EXPECT_LE(found.steps, (row.input.size() + 1) * regex.steps_per_code_point()) << row.pattern;
    EXPECT_EQ(component->match(row.input).has_value(), row.matches) << row.pattern;
  }
}

// Every text either compiles or is refused with a reason, never an exception; bytes that are no
// UTF-8 are read as bytes, never as a character that ends a group.
TEST(UrlPattern, RefusesPatternsItCannotMatchInLinearTimeWithAReason) {
  for (const char* text :
       {":\xC0(\xC0(", "https://h/(\xC0(?:a))", "https://h/(a(?=b))", "https://h/(?!a)",
        "https://h/(\\p{L})", "https://h/(a{100000})", "https://h/((?:a{1000}){1000})"}) {
    auto pattern = UrlPattern::parse(text);
    ASSERT_FALSE(pattern.ok()) << text;
    EXPECT_EQ(pattern.error().code, "invalid_url_pattern") << text;
    EXPECT_FALSE(pattern.error().message.empty()) << text;
  }
}

TEST(UrlPattern, ReportsWildcardGroupsAsTheRegularExpressionWould) {
  struct Row {
    const char* pattern;
    const char* url;
    std::optional<std::string> first_host_group;
  };
  // first_host_group is the value of the hostname's first group; std::nullopt means that group
  // took no part in the match.
  const Row rows[] = {
      {"https://**", "https://api.example.com/", "api.example.com"},  // "*" then the modifier "*"
      {"https://*.*", "https://api.example.com/", "api.example"},     // the first takes the most
      {"https://h*?", "https://h/", std::nullopt},                    // an empty "*?" takes no part
      {"https://h*+", "https://h/", ""},
  };
  for (const auto& row : rows) {
    auto pattern = UrlPattern::parse(row.pattern);
    ASSERT_TRUE(pattern.ok()) << row.pattern;
    auto result = pattern->exec(std::string_view(row.url));
    ASSERT_TRUE(result.has_value()) << row.pattern;
    ASSERT_FALSE(result->hostname.groups.empty()) << row.pattern;
    EXPECT_EQ(result->hostname.groups[0].second, row.first_host_group) << row.pattern;
  }
}

TEST(UrlPattern, RejectsMalformedPatterns) {
  for (const char* text :
       {"/relative/only", "https://example.com/:id/:id", "https://example.com/{a",
        "https://example.com:99999/", "ht tp://x", "https://example.com/(a"}) {
    auto pattern = UrlPattern::parse(text);
    ASSERT_FALSE(pattern.ok()) << text;
    EXPECT_EQ(pattern.error().code, "invalid_url_pattern") << text;
  }
}

}  // namespace
}  // namespace quarn
