#include "window_shell/plugins/redirect_rule.h"

#include <gtest/gtest.h>

#include <optional>

namespace quarn::shell {
namespace {

// Returns the first header whose name matches regardless of case, or nullopt when none does.
std::optional<std::string> header(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equals_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

// With with_body false the body stays empty but the content headers are still set, which the GET
// and HEAD rows rely on.
HttpRequestSpec request(std::string method, bool with_body) {
  HttpRequestSpec spec;
  spec.method = std::move(method);
  spec.url = "http://a.test:8080/start?x=1";
  spec.headers = {{"Content-Type", "text/plain;charset=UTF-8"},
                  {"content-length", "4"},
                  {"Content-Encoding", "identity"},
                  {"content-language", "es"},
                  {"Content-Location", "/doc"},
                  {"X-Trace", "7"}};
  if (with_body) spec.body = {'h', 'o', 'l', 'a'};
  return spec;
}

struct MethodCase {
  const char* method;
  long status;
  const char* next_method;
  bool keeps_body;
};

class RedirectMethodTest : public ::testing::TestWithParam<MethodCase> {};

TEST_P(RedirectMethodTest, FollowsTheWebPlatformsRuleForMethodAndBody) {
  const auto& row = GetParam();
  // GET and HEAD go without a body, so their rows expect an empty body even when keeps_body is
  // true.
  const bool with_body =
      std::string_view(row.method) != "GET" && std::string_view(row.method) != "HEAD";
  auto next = next_hop_request(request(row.method, with_body), row.status, "/next");
  ASSERT_TRUE(next.ok()) << next.error().message;
  EXPECT_EQ(next->method, row.next_method);
  EXPECT_EQ(next->url, "http://a.test:8080/next");
  // When the body is dropped, all five content headers go with it and only X-Trace is left; e.g.
  // POST with 302 becomes GET with one header.
  EXPECT_EQ(next->headers.size(), row.keeps_body ? 6u : 1u);
  EXPECT_EQ(header(next->headers, "x-trace"), "7");
  EXPECT_EQ(header(next->headers, "content-type").has_value(), row.keeps_body);
  // A body survives only when the row keeps it and the request had one.
  EXPECT_EQ(next->body.empty(), !(row.keeps_body && with_body));
}

// 303 turns every method except GET and HEAD into GET. 301 and 302 do so only for POST. 307 and
// 308 keep both method and body.
INSTANTIATE_TEST_SUITE_P(
    Table, RedirectMethodTest,
    ::testing::Values(
        MethodCase{"PUT", 301, "PUT", true}, MethodCase{"PUT", 302, "PUT", true},
        MethodCase{"PATCH", 301, "PATCH", true}, MethodCase{"DELETE", 302, "DELETE", true},
        MethodCase{"POST", 301, "GET", false}, MethodCase{"POST", 302, "GET", false},
        MethodCase{"POST", 303, "GET", false}, MethodCase{"PUT", 303, "GET", false},
        MethodCase{"DELETE", 303, "GET", false}, MethodCase{"PATCH", 303, "GET", false},
        MethodCase{"OPTIONS", 303, "GET", false}, MethodCase{"GET", 303, "GET", true},
        MethodCase{"HEAD", 303, "HEAD", true}, MethodCase{"HEAD", 301, "HEAD", true},
        MethodCase{"POST", 307, "POST", true}, MethodCase{"PUT", 307, "PUT", true},
        MethodCase{"POST", 308, "POST", true}, MethodCase{"DELETE", 308, "DELETE", true}));

struct OriginCase {
  const char* location;
  const char* next_url;
  bool keeps_credentials;
};

class RedirectOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(RedirectOriginTest, KeepsAuthorizationAndCookieForTheSameOriginOnly) {
  HttpRequestSpec spec = request("GET", false);
  // These three headers replace the helper's list entirely.
  spec.headers = {{"Authorization", "Bearer s3cret"}, {"cookie", "a=1"}, {"x-trace", "7"}};
  auto next = next_hop_request(spec, 302, GetParam().location);
  ASSERT_TRUE(next.ok()) << next.error().message;
  EXPECT_EQ(next->url, GetParam().next_url);
  EXPECT_EQ(header(next->headers, "authorization").has_value(), GetParam().keeps_credentials);
  EXPECT_EQ(header(next->headers, "cookie").has_value(), GetParam().keeps_credentials);
  EXPECT_EQ(header(next->headers, "x-trace"), "7");
}

// A relative Location resolves against /start, and a scheme-relative one with an upper-case host
// comes out lower-cased. A change of port, scheme or host drops both credentials.
INSTANTIATE_TEST_SUITE_P(
    Table, RedirectOriginTest,
    ::testing::Values(OriginCase{"other?y=2", "http://a.test:8080/other?y=2", true},
                      OriginCase{"//A.TEST:8080/up", "http://a.test:8080/up", true},
                      OriginCase{"http://a.test:8081/", "http://a.test:8081/", false},
                      OriginCase{"https://a.test:8080/", "https://a.test:8080/", false},
                      OriginCase{"http://b.test:8080/", "http://b.test:8080/", false}));

TEST(RedirectRuleTest, ALocationThatIsNoUrlFails) {
  // An unclosed IPv6 bracket cannot be parsed as a URL, and the error message quotes the Location
  // as given.
  auto next = next_hop_request(request("GET", false), 302, "http://[::1");
  ASSERT_FALSE(next.ok());
  EXPECT_EQ(next.error().message, "la redirección lleva a una dirección no válida: http://[::1");
}

// 300, 304, 305 and 306 are 3xx codes that do not count as redirects, and neither do 200 or 309.
TEST(RedirectRuleTest, OnlyTheFiveRedirectStatusesRedirect) {
  for (long status : {301L, 302L, 303L, 307L, 308L}) EXPECT_TRUE(is_redirect_status(status));
  for (long status : {200L, 300L, 304L, 305L, 306L, 309L}) EXPECT_FALSE(is_redirect_status(status));
}

}  // namespace
}  // namespace quarn::shell
