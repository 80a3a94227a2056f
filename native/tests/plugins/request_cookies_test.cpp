/*
 * Tests three cookie helpers. parse_stored_cookie reads one tab-separated line of the Netscape
 * cookie list that libcurl produces. cookies_for_request picks and orders stored cookies for a
 * host, path, secure flag and current time. merged_cookie_line joins a cookie line typed by the
 * caller with stored cookies. Match results are compared as names joined by single spaces, in the
 * order returned.
 */
#include "window_shell/plugins/request_cookies.h"

#include <gtest/gtest.h>

namespace quarn::shell {
namespace {

// The StoredCookie fields here are domain, include_subdomains, path, secure, expires, name, value.
// The defaults give a host-only, non-secure cookie on / for a.example, with expires 0, which the
// match rows treat as never expiring.
StoredCookie cookie(const char* name, const char* value, const char* path = "/",
                    const char* domain = "a.example") {
  return StoredCookie{domain, false, path, false, 0, name, value};
}

std::string names_of(const std::vector<StoredCookie>& cookies) {
  std::string names;
  // Names are joined by single spaces with none before the first, so an empty list gives an empty
  // string.
  for (const auto& each : cookies) names += (names.empty() ? "" : " ") + each.name;
  return names;
}

TEST(StoredCookie, ReadsTheLinesOfLibcurlsCookieList) {
  auto plain = parse_stored_cookie("127.0.0.1\tFALSE\t/set/\tFALSE\t0\tb\t2");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->domain, "127.0.0.1");
  EXPECT_FALSE(plain->include_subdomains);
  EXPECT_EQ(plain->path, "/set/");
  EXPECT_EQ(plain->expires, 0);
  EXPECT_EQ(plain->name, "b");
  EXPECT_EQ(plain->value, "2");

  // The #HttpOnly_ prefix and the leading dot are removed from the domain, and the second TRUE
  // sets secure. An empty last field yields an empty value.
  auto http_only = parse_stored_cookie("#HttpOnly_.a.example\tTRUE\t/\tTRUE\t1700000000\ts\t");
  ASSERT_TRUE(http_only.has_value());
  EXPECT_EQ(http_only->domain, "a.example");
  EXPECT_TRUE(http_only->include_subdomains);
  EXPECT_TRUE(http_only->secure);
  EXPECT_EQ(http_only->expires, 1700000000);
  EXPECT_EQ(http_only->value, "");

  // A comment line and a line with too few fields both yield nullopt.
  EXPECT_FALSE(parse_stored_cookie("# Netscape HTTP Cookie File").has_value());
  EXPECT_FALSE(parse_stored_cookie("a.example\tFALSE\t/").has_value());
}

struct MatchCase {
  const char* name;
  std::vector<StoredCookie> stored;
  CookieRequest request;
  const char* chosen;  // names, in the order of the line
};

class CookieMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(CookieMatchTest, ChoosesTheStoresCookiesForARequest) {
  EXPECT_EQ(names_of(cookies_for_request(GetParam().stored, GetParam().request)),
            GetParam().chosen);
}

// Host a.example, path /docs/page, not secure, current time 1000.
const CookieRequest kAtDocs{"a.example", "/docs/page", false, 1000};

// A domain cookie on "example" matches a.example but one on "ample" does not, and host case is
// ignored. "/doc" is no path prefix of /docs/page, nor is "/docs/page/x". Matches come longest
// path first: "/docs/", then "/docs", then "/". A cookie on "/docs/" also matches the request path
// "/docs". Expiry 999 is past at time 1000 while 1001 is not. Secure cookies are sent only when
// the request is secure.
INSTANTIATE_TEST_SUITE_P(
    Table, CookieMatchTest,
    ::testing::Values(
        MatchCase{
            "host_only", {cookie("a", "1"), cookie("b", "2", "/", "b.example")}, kAtDocs, "a"},
        MatchCase{"subdomain_only_when_allowed",
                  {StoredCookie{"example", true, "/", false, 0, "wide", "1"},
                   StoredCookie{"example", false, "/", false, 0, "narrow", "1"},
                   StoredCookie{"ample", true, "/", false, 0, "suffix", "1"}},
                  kAtDocs,
                  "wide"},
        MatchCase{"host_in_any_letter_case", {cookie("a", "1", "/", "A.Example")}, kAtDocs, "a"},
        MatchCase{"paths",
                  {cookie("root", "1", "/"), cookie("folder", "1", "/docs"),
                   cookie("slash", "1", "/docs/"), cookie("other", "1", "/doc"),
                   cookie("deeper", "1", "/docs/page/x")},
                  kAtDocs,
                  "slash folder root"},
        MatchCase{"folder_with_its_final_slash",
                  {cookie("a", "1", "/docs/")},
                  CookieRequest{"a.example", "/docs", false, 1000},
                  "a"},
        MatchCase{"expired_left_out",
                  {StoredCookie{"a.example", false, "/", false, 999, "old", "1"},
                   StoredCookie{"a.example", false, "/", false, 1001, "fresh", "1"}},
                  kAtDocs,
                  "fresh"},
        MatchCase{"secure_only_in_a_secure_context",
                  {StoredCookie{"a.example", false, "/", true, 0, "s", "1"}, cookie("p", "1")},
                  kAtDocs,
                  "p"},
        MatchCase{"secure_in_a_secure_context",
                  {StoredCookie{"a.example", false, "/", true, 0, "s", "1"}, cookie("p", "1")},
                  CookieRequest{"a.example", "/", true, 1000},
                  "s p"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MergeCase {
  const char* name;
  const char* typed;
  std::vector<StoredCookie> stored;
  const char* line;
};

class CookieMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(CookieMergeTest, TypedCookiesComeFirstAndKeepTheirNames) {
  EXPECT_EQ(merged_cookie_line(GetParam().typed, GetParam().stored), GetParam().line);
}

// Typed cookies come first, trimmed of outer spaces and semicolons. Stored cookies whose names
// appear among them are dropped, and the rest follow after "; ". For example, " x=1;y=2 ; " drops
// stored y and gives "x=1;y=2; z=3". A typed name without "=" still claims its name, and an empty
// typed line gives just the stored cookies.
INSTANTIATE_TEST_SUITE_P(
    Table, CookieMergeTest,
    ::testing::Values(
        MergeCase{"empty_store", "a=del-usuario", {}, "a=del-usuario"},
        MergeCase{"same_name_typed", "a=del-usuario", {cookie("a", "1")}, "a=del-usuario"},
        MergeCase{"other_names_follow",
                  "a=del-usuario",
                  {cookie("a", "1"), cookie("b", "2")},
                  "a=del-usuario; b=2"},
        MergeCase{
            "several_typed", " x=1;y=2 ; ", {cookie("y", "old"), cookie("z", "3")}, "x=1;y=2; z=3"},
        MergeCase{
            "name_without_value", "flag", {cookie("flag", "1"), cookie("b", "2")}, "flag; b=2"},
        MergeCase{"empty_typed", "", {cookie("a", "1")}, "a=1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::shell
