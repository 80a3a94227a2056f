/*
 * Tests check_url_scope against the program's authority and against single-grant authorities built
 * here with one command scope. HTTP keys admit http and https URLs on any host, while the opener
 * key admits mailto, tel and web links and words its refusal differently. The rule tests cover
 * deny values winning in every written form of a host, host-and-path patterns narrowing a scope,
 * URLs that parse_url rejects being refused, and a malformed pattern reported under a code other
 * than url_not_allowed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/url.h"
#include "decision_fixture.h"

namespace quarn::shell {
namespace {

using UrlScope = ProgramDecision;

struct UrlRow {
  std::string url;
  bool admitted;
};

// The "**" patterns admit any host, port, query, fragment, IPv6 literal and non-ASCII host. Other
// schemes and text that is not a URL are refused with the scope message.
TEST_F(UrlScope, HttpAdmitsWebUrlsOnAnyHostPathAndPort) {
  const std::vector<UrlRow> rows = {
      {"http://example.com/", true},
      {"https://example.com/", true},
      {"https://api.example.com/v1/users?page=2&sort=name#top", true},
      {"http://127.0.0.1:4000/ping", true},
      {"http://localhost:8080/api", true},
      {"https://localhost:8443/", true},
      {"http://[::1]:3000/x", true},
      {"https://example.com:443/a/b", true},
      {"https://b\xC3\xBC"
       "cher.example/",
       true},
      {"https://xn--bcher-kva.example/", true},
      {"http://\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84:8080/api", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"ws://example.com/socket", false},
      {"data:text/plain,hello", false},
      {"javascript:alert(1)", false},
      {"not a url", false},
      {"", false},
  };
  // All five HTTP keys carry identical allow values, so the same rows apply to each of them.
  for (const auto& key :
       {"plugin:http|fetch", "plugin:http|fetch_send", "plugin:http|fetch_read_body",
        "plugin:http|fetch_cancel", "plugin:http|fetch_cancel_body"}) {
    for (const auto& row : rows) {
      const auto status = decision.check_url_scope(key, row.url);
      EXPECT_EQ(message_of(status),
                row.admitted ? "admitted" : "url not allowed on the configured scope: " + row.url)
          << key << " " << row.url;
    }
  }
}

// Opener refuses an upper-case scheme and any scheme outside its four patterns. Its refusal
// message is "Not allowed to open url " followed by the URL.
TEST_F(UrlScope, OpenerAdmitsMailTelephoneAndWebLinks) {
  const std::vector<UrlRow> rows = {
      {"mailto:soporte@example.com", true},
      {"tel:+34600000000", true},
      {"http://example.com/download", true},
      {"https://example.com/download?v=1.2.0", true},
      {"HTTPS://example.com/", false},
      {"file:///etc/passwd", false},
      {"quarnhub://verify-email?token=abc", false},
      {"javascript:alert(1)", false},
      {"smb://server/share", false},
      {"", false},
  };
  for (const auto& row : rows) {
    const auto status = decision.check_url_scope("plugin:opener|open_url", row.url);
    EXPECT_EQ(message_of(status), row.admitted ? "admitted" : "Not allowed to open url " + row.url)
        << row.url;
  }
}

// The fs key has no command scope, so any URL checked against it is refused.
TEST_F(UrlScope, RefusesUrlsForKeysWithoutAScope) {
  EXPECT_EQ(message_of(decision.check_url_scope("plugin:fs|read_file", "https://example.com/")),
            "url not allowed on the configured scope: https://example.com/");
}

// Builds an authority that holds one grant for the key, on window "main", tied to a single command
// scope.
AccessAuthority authority_with_scope(const std::string& key, ScopeRules rules) {
  ResolvedAccess resolved;
  CommandGrant grant;
  grant.window_patterns.push_back(Glob::parse("main").value());
  // Any id works here as long as the grant and command_scopes use the same one.
  grant.scope_id = 7;
  resolved.allowed_commands[key].push_back(std::move(grant));
  resolved.command_scopes.emplace(7, std::move(rules));
  return AccessAuthority({}, std::move(resolved));
}

AccessAuthority authority_with_http_scope(ScopeRules rules) {
  return authority_with_scope("plugin:http|fetch", std::move(rules));
}

// The deny value blocks the internal host, and the plain-http URL fails because no allow value
// matches it.
TEST(UrlScopeRules, DenyValuesWinOverAllowValues) {
  const auto authority = authority_with_http_scope(
      {{{{"url", "https://**"}}}, {{{"url", "https://internal.example.com/*"}}}});
  const AuthorityAccessDecision decision(authority);
  EXPECT_TRUE(decision.check_url_scope("plugin:http|fetch", "https://example.com/"));
  EXPECT_FALSE(decision.check_url_scope("plugin:http|fetch", "https://internal.example.com/x"));
  EXPECT_FALSE(decision.check_url_scope("plugin:http|fetch", "http://example.com/"));
}

// An empty deny string means the case adds no deny value.
struct HostFormCase {
  const char* key;
  const char* allow;
  const char* deny;
  std::vector<UrlRow> rows;
};

// A request reaches the same host whatever the letter case of its name, a trailing dot or its
// scheme's default port written out: none of them may change the verdict.
TEST(UrlScopeRules, DenyValuesHoldForEveryFormOfTheHostAsTheRequestReachesIt) {
  const std::vector<HostFormCase> cases = {
      {"plugin:http|fetch",
       "https://**",
       "https://*.internal.example",
       {
           {"https://db.internal.example/", false},
           {"https://db.internal.example./", false},
           {"https://db.internal.example.:443/", false},
           {"https://db.internal.example:443/x", false},
           {"https://DB.Internal.EXAMPLE./x?y=1", false},
           {"https://db.internal.example.:8443/", false},
           {"https://db%2Einternal.example./", false},
           {"https://db.internal.example.evil.test/", true},
           {"https://example.com./", true},
           {"https://example.com:443/", true},
       }},
      {"plugin:http|fetch",
       "https://**",
       "https://DB.Internal.Example./*",
       {
           {"https://db.internal.example/", false},
           {"https://db.internal.example./x", false},
           {"https://db.internal.example:443/x", false},
           {"https://other.internal.example/", true},
       }},
      {"plugin:http|fetch",
       "https://api.example.com/v1/*",
       "",
       {
           {"https://api.example.com./v1/users", true},
           {"https://API.example.com.:443/v1/users", true},
           {"https://api.example.com./v2/users", false},
       }},
      {"plugin:opener|open_url",
       "https://*",
       "https://*.internal.example/*",
       {
           {"https://db.internal.example/", false},
           {"https://db.internal.example./", false},
           {"https://db.internal.example.:443/", false},
           {"https://DB.internal.EXAMPLE/a", false},
           {"https://db.internal.example./../secret", false},
           {"https://example.com/", true},
           {"https://example.com./", true},
           {"HTTPS://example.com/", false},
       }},
  };
  for (const auto& row_case : cases) {
    ScopeRules rules;
    rules.allow.push_back({{"url", row_case.allow}});
    // The first character tells an empty C string apart from a real deny pattern.
    if (*row_case.deny != '\0') rules.deny.push_back({{"url", row_case.deny}});
    const auto authority = authority_with_scope(row_case.key, std::move(rules));
    const AuthorityAccessDecision decision(authority);
    for (const auto& row : row_case.rows) {
      const auto status = decision.check_url_scope(row_case.key, row.url);
      EXPECT_EQ(static_cast<bool>(status), row.admitted)
          << row_case.key << " deny " << row_case.deny << ": " << row.url << " "
          << message_of(status);
    }
  }
}

// Host names that the URL Standard maps but the IDNA library refuses: the URL does not parse here,
// while a browser handed the link would reach a host inside the denied domain.
std::vector<std::string> unparsable_forms_under_a_denied_domain() {
  // Combines 12 labels with 4 host shapes, 4 userinfo forms and 8 tails, giving 12 × 4 × 4 × 8 =
  // 1536 URLs.
  const std::vector<std::string> labels = {
      "\xE2\x98\x83",    "\xE2\x98\x83\xE2\x98\x83",
      "\xE2\x98\x83-db", "-b\xC3\xBC",
      "b\xC3\xBC-",      "b\xC3\xBC~",
      "ab--c\xC3\xBC",   "b\xC3\xBC$",
      "b\xC3\xBC!x",     "\xE2\x8C\x98",
      "x\xE2\x82\xAC",   "\xC3\xBC=\xC3\xBC",
  };
  const std::vector<std::string> hosts = {"{}.db.internal.example", "db.{}.internal.example",
                                          "{}.internal.example", "{}.db.internal.example."};
  const std::vector<std::string> userinfos = {"", "u@", "u:p@", ":@"};
  const std::vector<std::string> tails = {"", "/", "/x", ":443", ":443/x", ":8443", "?q", "#f"};
  std::vector<std::string> urls;
  for (const auto& label : labels) {
    for (auto host : hosts) {
      // Puts the label in place of the two-character "{}" marker.
      host.replace(host.find("{}"), 2, label);
      for (const auto& userinfo : userinfos) {
        for (const auto& tail : tails) urls.push_back("https://" + userinfo + host + tail);
      }
    }
  }
  return urls;
}

// Each URL must first fail parse_url itself, otherwise its row proves nothing. Every one must then
// be refused with url_not_allowed under both keys.
TEST(UrlScopeRules, AUrlThatDoesNotParseIsRefusedAndNeverPassesADenyValue) {
  const auto urls = unparsable_forms_under_a_denied_domain();
  for (const char* key : {"plugin:opener|open_url", "plugin:http|fetch"}) {
    const auto authority = authority_with_scope(
        key, {{{{"url", "https://*"}}}, {{{"url", "https://*.internal.example/*"}}}});
    const AuthorityAccessDecision decision(authority);
    for (const auto& url : urls) {
      ASSERT_FALSE(parse_url(url)) << url << " parses: the row tests nothing";
      const auto status = decision.check_url_scope(key, url);
      ASSERT_FALSE(status) << key << " admitted " << url;
      EXPECT_EQ(status.error().code, "url_not_allowed") << key << " " << url;
    }
    // Hosts that do parse keep their verdict: outside the denied domain they pass.
    EXPECT_TRUE(decision.check_url_scope(key,
                                         "https://b\xC3\xBC"
                                         "cher.example/"))
        << key;
    EXPECT_TRUE(decision.check_url_scope(key, "https://u:p@example.com")) << key;
  }
}

// Ports and queries do not affect the match, but a different path or host does.
TEST(UrlScopeRules, APatternWithAHostAndPathNarrowsTheScope) {
  const auto authority =
      authority_with_http_scope({{{{"url", "https://api.example.com/v1/*"}}}, {}});
  const AuthorityAccessDecision decision(authority);
  const std::vector<UrlRow> rows = {
      {"https://api.example.com/v1/users", true},
      {"https://api.example.com:8443/v1/users?x=1", true},
      {"https://api.example.com/v2/users", false},
      {"https://other.example.com/v1/users", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(static_cast<bool>(decision.check_url_scope("plugin:http|fetch", row.url)),
              row.admitted)
        << row.url;
  }
}

// A broken pattern is reported under its own code, so it cannot be mistaken for an ordinary
// refused URL.
TEST(UrlScopeRules, ReportsAMalformedScopePattern) {
  const auto authority = authority_with_http_scope({{{{"url", "https://(unclosed"}}}, {}});
  const AuthorityAccessDecision decision(authority);
  const auto status = decision.check_url_scope("plugin:http|fetch", "https://example.com/");
  ASSERT_FALSE(status);
  EXPECT_NE(status.error().code, "url_not_allowed");
}

}  // namespace
}  // namespace quarn::shell
