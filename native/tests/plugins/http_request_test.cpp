/*
 * Table-driven tests for an HTTP request plugin: checking the `clientConfig` JSON a page sends,
 * turning header text into one byte per character, picking a proxy from environment variables,
 * reading response head lines, checking Content-Length framing, and turning raw bytes into JSON
 * text. Each parameterised suite takes its case struct through `GetParam`, and the lambda at the
 * end of each instantiation names every generated test after the case's `name`. Response-side
 * tests feed lines one at a time into a `ResponseHead` through `add_line` and then read its
 * status, headers, completeness and framing.
 */
#include "window_shell/plugins/http_request.h"

#include <gtest/gtest.h>

#include <map>

#include "window_shell/plugins/proxy_environment.h"
#include "window_shell/plugins/response_head.h"
#include "window_shell/plugins/text_encoding.h"

namespace quarn::shell {
namespace {

// `error_part` is a substring that the error message must contain, not the whole message.
struct ConfigCase {
  const char* name;
  const char* client_config;
  const char* error_part;  // nullptr: accepted
};

class ClientConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ClientConfigTest, ChecksTheRequestBeforeItIsKept) {
  // The case's JSON is wrapped under the `clientConfig` key, which is the field that
  // `parse_client_config` reads.
  auto spec = parse_client_config(Json{{"clientConfig", Json::parse(GetParam().client_config)}});
  if (GetParam().error_part == nullptr) {
    // Google Test builds the streamed message only when the expectation fails, so `error()` is
    // read only after a failed parse.
    EXPECT_TRUE(spec.ok()) << spec.error().message;
  } else {
    ASSERT_FALSE(spec.ok());
    // The test matches a substring, so a case pins only the part of the message that names the
    // field or rule.
    EXPECT_NE(spec.error().message.find(GetParam().error_part), std::string::npos)
        << spec.error().message;
  }
}

// Case names become test names, so they must be unique and use only letters, digits and
// underscores. The checks here reject a body on a GET (the default method) or a HEAD, reject a
// `danger` check set to true while accepting it set to false, and reject any explicit proxy. A
// header value with U+20AC fails because it is beyond ISO-8859-1, while a header name containing é
// fails as an invalid name.
INSTANTIATE_TEST_SUITE_P(
    Table, ClientConfigTest,
    ::testing::Values(
        ConfigCase{"minimal", R"({"url": "https://a.example/"})", nullptr},
        ConfigCase{"page_form", R"({"method": "post", "url": "https://a.example/",
                   "headers": [["content-type", "text/plain"]], "data": [104, 105]})",
                   nullptr},
        ConfigCase{"checks_on", R"({"url": "https://a.example/",
                   "danger": {"acceptInvalidCerts": false, "acceptInvalidHostnames": false}})",
                   nullptr},
        ConfigCase{"missing_url", R"({"method": "GET"})", "url"},
        ConfigCase{"method_with_space", R"({"method": "GET /x", "url": "https://a.example/"})",
                   "method"},
        ConfigCase{"get_with_body", R"({"url": "https://a.example/", "data": [1]})",
                   "cannot have a body"},
        ConfigCase{"head_with_body",
                   R"({"method": "HEAD", "url": "https://a.example/", "data": [1]})",
                   "cannot have a body"},
        ConfigCase{"byte_out_of_range", R"({"method": "POST", "url": "https://a.example/",
                   "data": [256]})",
                   "data"},
        ConfigCase{"header_not_pair", R"({"url": "https://a.example/", "headers": [["a"]]})",
                   "headers"},
        ConfigCase{"header_object", R"({"url": "https://a.example/", "headers": {"a": "b"}})",
                   "headers"},
        ConfigCase{"checks_off", R"({"url": "https://a.example/",
                   "danger": {"acceptInvalidCerts": true}})",
                   "cannot be turned off"},
        ConfigCase{"explicit_proxy", R"({"url": "https://a.example/", "proxy": {"all": "x"}})",
                   "proxy"},
        ConfigCase{"header_value_beyond_latin1",
                   R"({"url": "https://a.example/", "headers": [["x-precio", "5 \u20ac"]]})",
                   "header value of `x-precio`: the character U+20AC is beyond ISO-8859-1"},
        ConfigCase{"header_name_in_latin1",
                   R"({"url": "https://a.example/", "headers": [["x-caf\u00e9", "1"]]})",
                   "invalid header name"},
        ConfigCase{"negative_timeout", R"({"url": "https://a.example/", "connectTimeout": -1})",
                   "connectTimeout"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lower-case method "patch" comes back as "PATCH", and the headers stay in their given order,
// b before a.
TEST(ClientConfig, UpperCasesTheMethodAndKeepsHeadersInOrder) {
  auto spec = parse_client_config(Json::parse(R"({"clientConfig": {"method": "patch",
      "url": "https://a.example/", "headers": [["b", "2"], ["a", "1"]], "data": [7]}})"));
  ASSERT_TRUE(spec.ok());
  EXPECT_EQ(spec->method, "PATCH");
  // `HeaderList` is compared as an ordered list of pairs, so any sorting of headers would fail
  // this test.
  EXPECT_EQ(spec->headers, (HeaderList{{"b", "2"}, {"a", "1"}}));
  EXPECT_EQ(spec->body, std::vector<std::uint8_t>{7});
}

// The page's Headers hold one character per byte and the bridge carries them in UTF-8: what goes
// out is one byte per character, as a browser sends it.
TEST(ClientConfig, SendsHeaderValuesOneBytePerCharacter) {
  auto spec = parse_client_config(Json::parse(R"({"clientConfig": {"url": "https://a.example/",
      "headers": [["x-latin", "caf\u00e9 \u00f1and\u00fa"], ["x-edge", "\u0001\u00ff"]]}})"));
  ASSERT_TRUE(spec.ok()) << spec.error().message;
  // The literal is split after `\xf1` because the following `a` is a hex digit and would otherwise
  // extend that escape.
  EXPECT_EQ(spec->headers, (HeaderList{{"x-latin",
                                        "caf\xe9 \xf1"
                                        "and\xfa"},
                                       {"x-edge", "\x01\xff"}}));
}

// A successful result is compared as bytes and a failure as its message, so each row of one table
// states either outcome.
TEST(ByteText, TurnsEachCharacterUpToU00FFIntoItsByteAndNamesAnyOther) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xe9"},
      {byte_per_character_text("\x80\xff"), "\x80\xff"},  // the reverse of the read side
      {"5 \xe2\x82\xac", "the character U+20AC is beyond ISO-8859-1"},
      {"\xf0\x9f\x98\x80", "the character U+1F600 is beyond ISO-8859-1"},
      {"\xe9", "the text is not valid UTF-8"},
  };
  // The second column holds either the expected bytes or the expected error message.
  for (const auto& [text, expected] : cases) {
    auto bytes = bytes_of_byte_per_character_text(text);
    EXPECT_EQ(bytes.ok() ? bytes.value() : bytes.error().message, expected) << text;
  }
}

// An empty `proxy` or `no_proxy` means that nothing is expected to be picked for that setting.
struct ProxyCase {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* url;
  const char* proxy;
  const char* no_proxy;
};

class ProxyEnvironmentTest : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyEnvironmentTest, PicksTheVariableOfTheScheme) {
  const auto& environment = GetParam().environment;
  // The lambda takes the place of the process environment: it looks a variable up in the case's
  // map and returns `nullopt` when the variable is unset.
  const auto settings = proxy_settings_for(GetParam().url, [&](const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
  });
  EXPECT_EQ(settings.proxy, GetParam().proxy);
  EXPECT_EQ(settings.no_proxy, GetParam().no_proxy);
}

// In these cases the lower-case variable wins over the upper-case one, and an https URL uses only
// HTTPS_PROXY, never HTTP_PROXY. ALL_PROXY is the fallback even for an upper-case "HTTPS" scheme,
// and NO_PROXY comes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, ProxyEnvironmentTest,
    ::testing::Values(
        ProxyCase{"none", {}, "http://a/", "", ""},
        ProxyCase{"upper_http", {{"HTTP_PROXY", "http://p:1"}}, "http://a/", "http://p:1", ""},
        ProxyCase{"lower_wins",
                  {{"HTTP_PROXY", "http://up:1"}, {"http_proxy", "http://low:1"}},
                  "http://a/",
                  "http://low:1",
                  ""},
        ProxyCase{"https_own",
                  {{"HTTP_PROXY", "http://p:1"}, {"HTTPS_PROXY", "http://s:2"}},
                  "https://a/",
                  "http://s:2",
                  ""},
        ProxyCase{"https_ignores_http", {{"HTTP_PROXY", "http://p:1"}}, "https://a/", "", ""},
        ProxyCase{
            "all_fallback", {{"ALL_PROXY", "socks5://p:3"}}, "HTTPS://a/", "socks5://p:3", ""},
        ProxyCase{"no_proxy_upper",
                  {{"HTTP_PROXY", "http://p:1"}, {"NO_PROXY", "localhost,.lan"}},
                  "http://a/",
                  "http://p:1",
                  "localhost,.lan"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each line keeps its CRLF, and a bare "\r\n" ends one head.
struct HeadCase {
  const char* name;
  std::vector<const char*> lines;
  long status;
  const char* status_text;
  HeaderList headers;
};

class ResponseHeadTest : public ::testing::TestWithParam<HeadCase> {};

// Only the last head counts: after a 302 followed by a 201, just the 201's status and its header C
// remain.
TEST_P(ResponseHeadTest, KeepsTheLastResponse) {
  ResponseHead head;
  // Lines are given one at a time, in the order they would arrive from the connection.
  for (const char* line : GetParam().lines) head.add_line(line);
  EXPECT_EQ(head.status(), GetParam().status);
  EXPECT_EQ(head.status_text(), GetParam().status_text);
  EXPECT_EQ(head.headers(), GetParam().headers);
}

// The value "  two words " is trimmed to "two words". Repeated Set-Cookie headers stay as separate
// entries, and an indented continuation line is joined to the previous value with one space. An
// HTTP/2 status line with no reason gives empty status text, and a reason phrase containing spaces
// is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseHeadTest,
    ::testing::Values(
        HeadCase{"plain",
                 {"HTTP/1.1 200 OK\r\n", "A: 1\r\n", "B:  two words \r\n", "\r\n"},
                 200,
                 "OK",
                 {{"A", "1"}, {"B", "two words"}}},
        HeadCase{"redirect_then_final",
                 {"HTTP/1.1 302 Found\r\n", "Location: /x\r\n", "\r\n", "HTTP/1.1 201 Created\r\n",
                  "C: 3\r\n", "\r\n"},
                 201,
                 "Created",
                 {{"C", "3"}}},
        HeadCase{
            "interim_then_final",
            {"HTTP/1.1 103 Early Hints\r\n", "Link: </a>\r\n", "\r\n", "HTTP/2 204\r\n", "\r\n"},
            204,
            "",
            {}},
        HeadCase{"repeated_and_folded",
                 {"HTTP/1.1 200 OK\r\n", "Set-Cookie: a=1\r\n", "Set-Cookie: b=2\r\n",
                  "X-Long: first\r\n", "  second\r\n", "\r\n"},
                 200,
                 "OK",
                 {{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}, {"X-Long", "first second"}}},
        HeadCase{"reason_with_spaces",
                 {"HTTP/1.1 418 I'm a teapot\r\n", "\r\n"},
                 418,
                 "I'm a teapot",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each entry in `lengths` becomes its own Content-Length header line, and an entry may itself hold
// a comma list.
struct FramingCase {
  const char* name;
  std::vector<const char*> lengths;
  const char* error;  // nullptr: the body's end is known
};

class ResponseFramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(ResponseFramingTest, RefusesContentLengthsThatDisagree) {
  ResponseHead head;
  head.add_line("HTTP/1.1 200 OK\r\n");
  for (const char* length : GetParam().lengths) {
    head.add_line(std::string("Content-Length: ") + length + "\r\n");
  }
  // The head is not complete until the blank line arrives.
  EXPECT_FALSE(head.complete());
  head.add_line("\r\n");
  EXPECT_TRUE(head.complete());
  // Framing is checked only once the head is complete, since a later header could add another
  // length.
  const Status framing = head.check_framing();
  if (GetParam().error == nullptr) {
    EXPECT_TRUE(framing.ok()) << framing.error().message;
  } else {
    ASSERT_FALSE(framing.ok());
    EXPECT_EQ(framing.error().message, GetParam().error);
  }
}

// Repeated equal values, whether given as separate headers or in one list, are accepted. Different
// values fail with a message that lists them in the order they arrived, e.g. (4, 9).
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseFramingTest,
    ::testing::Values(
        FramingCase{"none", {}, nullptr}, FramingCase{"one", {"9"}, nullptr},
        FramingCase{"equal_twice", {"9", "9"}, nullptr},
        FramingCase{"equal_in_a_list", {"9, 9"}, nullptr},
        FramingCase{"different_twice",
                    {"4", "9"},
                    "la respuesta trae valores distintos de Content-Length (4, 9): no se puede "
                    "saber dónde acaba su cuerpo"},
        FramingCase{"different_in_a_list",
                    {"9, 4"},
                    "la respuesta trae valores distintos de Content-Length (9, 4): no se puede "
                    "saber dónde acaba su cuerpo"}),
    [](const auto& info) { return std::string(info.param.name); });

// In these cases valid UTF-8 is kept as it is, while a string that is not valid UTF-8 has each
// byte read as ISO-8859-1 and re-encoded. For example, ED A0 80 becomes C3 AD, C2 A0, C2 80.
TEST(JsonText, KeepsUtf8AndReadsOtherBytesAsIsoLatin) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},                // UTF-8 stays
      {"caf\xe9", "caf\xc3\xa9"},                    // ISO-8859-1 é
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a UTF-16 surrogate is not UTF-8
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},              // nor is an overlong form
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},      // four bytes
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(as_json_text(bytes), expected) << bytes;
}

}  // namespace
}  // namespace quarn::shell
