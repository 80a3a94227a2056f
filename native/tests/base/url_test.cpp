// Behaviour of the URL parser beyond the shared web-platform data: the error codes that callers
// branch on and the pieces that the rest of the program reads.
#include "base/url.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(Url, ExposesTheComponentsOfAnAbsoluteUrl) {
  auto url = parse_url("HTTPS://User:Pa%20ss@API.Example.com:8443/v1/items;x?q=1 2#Top");
  ASSERT_TRUE(url.ok()) << url.error().message;
  EXPECT_EQ(url->href(), "https://User:Pa%20ss@api.example.com:8443/v1/items;x?q=1%202#Top");
  EXPECT_EQ(url->protocol(), "https:");
  EXPECT_EQ(url->username, "User");
  EXPECT_EQ(url->password, "Pa%20ss");
  EXPECT_EQ(url->host_and_port(), "api.example.com:8443");
  EXPECT_EQ(url->hostname(), "api.example.com");
  EXPECT_EQ(url->port_text(), "8443");
  EXPECT_EQ(url->pathname(), "/v1/items;x");
  EXPECT_EQ(url->search(), "?q=1%202");
  EXPECT_EQ(url->hash(), "#Top");
}

TEST(Url, DropsTheSchemesDefaultPort) {
  auto url = parse_url("http://localhost:80/");
  ASSERT_TRUE(url.ok());
  EXPECT_FALSE(url->port.has_value());
  EXPECT_EQ(url->href(), "http://localhost/");
}

TEST(Url, ResolvesAgainstABase) {
  auto url = parse_url("../b/./c?x", "https://example.com/a/d/e");
  ASSERT_TRUE(url.ok()) << url.error().message;
  EXPECT_EQ(url->href(), "https://example.com/a/b/c?x");
}

TEST(Url, KeepsTheAppSchemeOpaqueParts) {
  auto deep_link = parse_url("quarnhub://verify-email?token=abc");
  ASSERT_TRUE(deep_link.ok());
  EXPECT_EQ(deep_link->hostname(), "verify-email");
  EXPECT_EQ(deep_link->pathname(), "");
  EXPECT_EQ(deep_link->search(), "?token=abc");

  auto mail = parse_url("mailto:someone@example.com");
  ASSERT_TRUE(mail.ok());
  EXPECT_FALSE(mail->host.has_value());
  EXPECT_EQ(mail->pathname(), "someone@example.com");
}

struct FailureCase {
  const char* input;
  const char* code;
};

class UrlFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UrlFailure, ReportsACodeAndTheInput) {
  auto url = parse_url(GetParam().input);
  ASSERT_FALSE(url.ok()) << GetParam().input;
  EXPECT_EQ(url.error().code, GetParam().code);
  EXPECT_FALSE(url.error().message.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlFailure,
                         ::testing::Values(FailureCase{"", "invalid_url"},
                                           FailureCase{"/relative/only", "invalid_url"},
                                           FailureCase{"http://", "invalid_url"},
                                           FailureCase{"http://host:65536/", "invalid_url"},
                                           FailureCase{"http://host:8o/", "invalid_url"},
                                           FailureCase{"http://a b/", "invalid_host"},
                                           FailureCase{"http://[::1/", "invalid_host"},
                                           FailureCase{"http://256.0.0.1.2/", "invalid_host"},
                                           FailureCase{"http://xn--a.de/", "invalid_host"},
                                           FailureCase{"http://\xE2\x98\x83.de/", "invalid_host"}));

struct HostCase {
  const char* input;
  const char* hostname;
};

class UrlInternationalHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(UrlInternationalHost, ServesTheHostAsAscii) {
  auto url = parse_url(GetParam().input);
  ASSERT_TRUE(url.ok()) << GetParam().input << ": " << url.error().message;
  EXPECT_EQ(url->hostname(), GetParam().hostname);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlInternationalHost,
    ::testing::Values(HostCase{"https://b\xC3\xBC"
                               "cher.example/",
                               "xn--bcher-kva.example"},
                      HostCase{"https://B\xC3\x9C"
                               "CHER.example/",
                               "xn--bcher-kva.example"},
                      HostCase{"https://b%C3%BCcher.example/", "xn--bcher-kva.example"},
                      HostCase{"https://xn--bcher-kva.example/", "xn--bcher-kva.example"},
                      HostCase{"https://XN--BCHER-KVA.example/", "xn--bcher-kva.example"},
                      // Non-transitional: "ß" stays a letter of its own.
                      HostCase{"https://fa\xC3\x9F.de/", "xn--fa-hia.de"},
                      // U+3002, the ideographic full stop, separates labels.
                      HostCase{"https://b\xC3\xBC"
                               "cher\xE3\x80\x82"
                               "example/",
                               "xn--bcher-kva.example"}));

TEST(Url, ReplacesInvalidUtf8InThePath) {
  auto url = parse_url("http://h/\xFF");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->pathname(), "/%EF%BF%BD");
}

TEST(Url, RejectsABadBase) {
  auto url = parse_url("a", "not a url");
  ASSERT_FALSE(url.ok());
  EXPECT_EQ(url.error().code, "invalid_url");
}

}  // namespace
}  // namespace quarn
