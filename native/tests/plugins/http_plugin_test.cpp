/*
 * Tests the HTTP plugin against a loopback server, driving it as a page does: `fetch` returns a
 * rid, `fetch_send` returns the head, and `fetch_read_body` repeats until the end flag. Replies
 * are posted to the fake host's main loop, so each `call` pumps that loop until its reply arrives.
 * The tests cover final status and headers across redirects and interim answers, the byte handling
 * of header text, method and body rules on redirects, credentials across origins, scope checks on
 * every hop, body decoding and chunk sizes, cancellation, refused headers, proxy variables and the
 * cookie jar.
 */
#include "window_shell/plugins/http_plugin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fake_plugin_host.h"
#include "loopback_http_server.h"

namespace quarn::shell {
namespace {

using testing::FakePluginHost;
using testing::LoopbackHttpServer;

// The body bytes joined together with end flags removed, plus the size of each chunk that carried
// data.
struct Body {
  std::string bytes;
  std::vector<std::size_t> chunk_sizes;
};

// Drives the plugin as the page does: fetch, fetch_send, fetch_read_body until the end flag.
class HttpPluginTest : public ::testing::Test {
 protected:
  // No cookie jar, and an environment reader that finds no variable, so proxy settings on the
  // machine cannot reach these tests.
  void SetUp() override { start_plugin(HttpClientOptions{std::nullopt, no_environment()}); }

  static EnvironmentReader no_environment() {
    return [](const char*) -> std::optional<std::string> { return std::nullopt; };
  }

  void start_plugin(HttpClientOptions options) {
    // Replaces any earlier plugin, destroying it, before initializing the new one.
    plugin = std::make_unique<HttpPlugin>(std::move(options));
    ASSERT_TRUE(plugin->initialize(host, nullptr).ok());
  }

  Result<Json> call(std::string_view command, const Json& args) {
    auto outcome = testing::invoke(*plugin, command, args);
    // The host gives up after its deadline, which fails this expectation instead of hanging.
    EXPECT_TRUE(host.pump_until([&] { return outcome->has_value(); })) << command;
    return outcome->value_or(make_error("pending", "no answer"));
  }

  Result<Json> fetch(const std::string& method, const std::string& url,
                     Json headers = Json::array(), Json data = nullptr) {
    // The answer of `fetch` is the resource id of the prepared request.
    return call("fetch",
                Json{{"clientConfig",
                      {{"method", method}, {"url", url}, {"headers", headers}, {"data", data}}}});
  }

  Json send(const std::string& method, const std::string& url, Json headers = Json::array(),
            Json data = nullptr) {
    auto rid = fetch(method, url, std::move(headers), std::move(data));
    EXPECT_TRUE(rid.ok()) << rid.error().message;
    if (!rid.ok()) return nullptr;
    // The head holds status, statusText, final url, headers as [name, value] pairs, and a rid for
    // the body.
    auto head = call("fetch_send", Json{{"rid", rid.value()}});
    EXPECT_TRUE(head.ok()) << head.error().message;
    return head.ok() ? head.value() : Json(nullptr);
  }

  // The reason a GET of this path fails at fetch_send; empty when it succeeds.
  std::string send_failure(const std::string& path) {
    auto rid = fetch("GET", server.url(path));
    EXPECT_TRUE(rid.ok());
    if (!rid.ok()) return rid.error().message;
    auto head = call("fetch_send", Json{{"rid", rid.value()}});
    return head.ok() ? "" : head.error().message;
  }

  // The last byte of each chunk is a flag: 0 means more follows, 1 marks the end. For example,
  // {'a','b','c',0} adds "abc" and a chunk size of 3, then reads again.
  Body read_body(const Json& head) {
    Body body;
    for (;;) {
      auto chunk = call("fetch_read_body", Json{{"rid", head["rid"]}});
      EXPECT_TRUE(chunk.ok() && chunk.value().is_binary());
      if (!chunk.ok() || !chunk.value().is_binary()) return body;
      const std::vector<std::uint8_t>& bytes = chunk.value().get_binary();
      EXPECT_FALSE(bytes.empty());
      // An empty chunk or the end flag stops the loop. An empty chunk has already failed the
      // expectation above.
      if (bytes.empty() || bytes.back() == 1) return body;
      EXPECT_EQ(bytes.back(), 0);
      body.bytes.append(bytes.begin(), bytes.end() - 1);
      body.chunk_sizes.push_back(bytes.size() - 1);
    }
  }

  // Matches the name exactly, case included, and returns the first pair found.
  static std::optional<std::string> header(const Json& head, const std::string& name) {
    for (const auto& pair : head["headers"]) {
      if (pair[0].get<std::string>() == name) return pair[1].get<std::string>();
    }
    return std::nullopt;
  }

  LoopbackHttpServer server;
  FakePluginHost host;
  std::unique_ptr<HttpPlugin> plugin;
};

struct StatusCase {
  const char* path;
  int status;
  const char* status_text;
  const char* body;
};

class HttpStatusTest : public HttpPluginTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpStatusTest, AnswersTheFinalStatusHeadersAndBody) {
  const Json head = send("GET", server.url(GetParam().path));
  EXPECT_EQ(head["status"], GetParam().status);
  EXPECT_EQ(head["statusText"], GetParam().status_text);
  EXPECT_EQ(head["url"],
            server.url(std::string(GetParam().path) == "/redirect" ? "/final" : GetParam().path));
  if (GetParam().status != 204) {
    EXPECT_EQ(read_body(head).bytes, GetParam().body);
  }
}

// "/redirect" must end at "/final". "/continue" is preceded by an interim answer. The 204 body is
// not read.
INSTANTIATE_TEST_SUITE_P(Table, HttpStatusTest,
                         ::testing::Values(StatusCase{"/status/201", 201, "Created", "ok"},
                                           StatusCase{"/no-content", 204, "No Content", ""},
                                           StatusCase{"/redirect", 200, "OK", "done"},
                                           StatusCase{"/continue", 200, "OK", "done"},
                                           StatusCase{"/elsewhere", 404, "Not Found", "missing"}));

TEST_F(HttpPluginTest, KeepsOnlyTheFinalResponsesHeadersAcrossRedirectsAndInterimAnswers) {
  for (const char* path : {"/redirect", "/continue"}) {
    const Json head = send("GET", server.url(path));
    // The final response's own header is present. Headers of the redirect hop and of the interim
    // answer are absent.
    EXPECT_EQ(header(head, "X-Final"), "yes") << path;
    EXPECT_EQ(header(head, "X-Hop"), std::nullopt) << path;
    EXPECT_EQ(header(head, "X-Interim"), std::nullopt) << path;
    read_body(head);
  }
}

// As the browser transport reads them: "é" sent as one ISO-8859-1 byte is "é", sent as two UTF-8
// bytes it is two characters.
TEST_F(HttpPluginTest, HeaderBytesArriveOneCharacterPerByte) {
  const Json head = send("GET", server.url("/latin1"));
  EXPECT_EQ(header(head, "X-Name"), "caf\xc3\xa9");
  EXPECT_EQ(header(head, "X-Utf8"), "caf\xc3\x83\xc2\xa9");
  // Serialising must not throw, so the header strings the plugin builds are valid UTF-8.
  EXPECT_NO_THROW((void)head.dump());
  read_body(head);
}

TEST_F(HttpPluginTest, AStatusTextAndHeaderValueInUtf8BeyondLatin1ArriveOneCharacterPerByte) {
  const Json head = send("GET", server.url("/mensaje"));
  EXPECT_EQ(head["status"], 200);
  EXPECT_EQ(head["statusText"], "Todo bien \xc3\xa2\xc2\x9c\xc2\x93");
  EXPECT_EQ(header(head, "X-Mensaje"), "precio 5 \xc3\xa2\xc2\x82\xc2\xac");
  EXPECT_EQ(read_body(head).bytes, "ok");
}

TEST_F(HttpPluginTest, SendsHeaderValuesOneBytePerCharacterAsTheBrowserDoes) {
  // The page sends JSON strings. Each character below 256 reaches the server as the single byte of
  // its code point.
  read_body(
      send("GET", server.url("/final"), Json::parse(R"([["x-latin", "caf\u00e9 \u00f1and\u00fa"],
                                 ["authorization", "Bearer t\u00e9"]])")));
  const auto received = server.requests().back();
  EXPECT_EQ(received.headers.at("x-latin"),
            "caf\xe9 \xf1"
            "and\xfa");
  EXPECT_EQ(received.headers.at("authorization"), "Bearer t\xe9");
}

// libcurl can hold no header line over its build's limit; the reason says so, not "Out of memory".
TEST_F(HttpPluginTest, AHeaderOverTheClientsLimitFailsWithThatReason) {
  // The exact text of the failure is part of the contract.
  EXPECT_EQ(send_failure("/huge-header"),
            "una cabecera de la respuesta supera el límite del cliente HTTP (100 KB, 102400 "
            "bytes por cabecera)");
}

TEST_F(HttpPluginTest, ContentLengthsThatDisagreeFailTheAnswerAndEqualOnesPass) {
  // Two different Content-Length values make `fetch_send` fail. Two equal values pass, and exactly
  // nine bytes are read.
  EXPECT_EQ(send_failure("/two-lengths"),
            "la respuesta trae valores distintos de Content-Length (4, 9): no se puede saber "
            "dónde acaba su cuerpo");

  const Json same = send("GET", server.url("/same-lengths"));
  EXPECT_EQ(same["status"], 200);
  EXPECT_EQ(read_body(same).bytes, "nueve byt");
}

struct RedirectCase {
  const char* method;
  int status;
  const char* arrives_as;
  bool body_arrives;
};

class HttpRedirectTest : public HttpPluginTest,
                         public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(HttpRedirectTest, TheNextHopGetsTheMethodBodyAndContentHeadersOfTheFetchRules) {
  const auto& row = GetParam();
  // Only GET is sent without a body.
  const bool has_body = std::string_view(row.method) != "GET";
  const Json head =
      send(row.method, server.url("/hop/" + std::to_string(row.status)),
           Json::parse(R"([["content-type", "text/plain;charset=UTF-8"], ["x-trace", "7"]])"),
           has_body ? Json::binary({'h', 'o', 'l', 'a'}) : Json(nullptr));
  EXPECT_EQ(head["status"], 200);
  EXPECT_EQ(head["url"], server.url("/echo"));
  EXPECT_EQ(header(head, "X-Hop"), std::nullopt);
  EXPECT_EQ(read_body(head).bytes, row.body_arrives ? "hola" : "");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& next = requests[1];
  EXPECT_EQ(next.method, row.arrives_as);
  EXPECT_EQ(next.body, row.body_arrives ? "hola" : "");
  // Content-Type stays when the body goes on to the next hop, or when there was no body to drop.
  // Content-Length goes with the body. Other headers such as x-trace always stay.
  EXPECT_EQ(next.headers.count("content-type"), row.body_arrives || !has_body ? 1u : 0u);
  EXPECT_EQ(next.headers.count("content-length"), row.body_arrives ? 1u : 0u);
  EXPECT_EQ(next.headers.at("x-trace"), "7");
}

// 301 and 302 turn only POST into GET. 303 turns every method into GET. 307 and 308 keep both the
// method and the body.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpRedirectTest,
    ::testing::Values(
        RedirectCase{"PUT", 301, "PUT", true}, RedirectCase{"PUT", 302, "PUT", true},
        RedirectCase{"PATCH", 302, "PATCH", true}, RedirectCase{"DELETE", 301, "DELETE", true},
        RedirectCase{"POST", 301, "GET", false}, RedirectCase{"POST", 302, "GET", false},
        RedirectCase{"POST", 303, "GET", false}, RedirectCase{"PUT", 303, "GET", false},
        RedirectCase{"DELETE", 303, "GET", false}, RedirectCase{"GET", 303, "GET", false},
        RedirectCase{"POST", 307, "POST", true}, RedirectCase{"PUT", 308, "PUT", true}),
    [](const auto& info) {
      return std::string(info.param.method) + "_" + std::to_string(info.param.status);
    });

TEST_F(HttpPluginTest, AuthorizationAndCookieRowsStayWithTheirOrigin) {
  LoopbackHttpServer other;
  const Json credentials =
      Json::parse(R"([["authorization", "Bearer s3cret"], ["cookie", "a=1"]])");
  read_body(send("GET", server.url("/hop/302"), credentials));
  EXPECT_EQ(server.requests().back().headers.count("authorization"), 1u);
  EXPECT_EQ(server.requests().back().headers.count("cookie"), 1u);

  // A hop to a different server, which is another origin, drops Authorization and Cookie. The
  // same-origin hop above keeps them.
  read_body(send("GET", server.url("/hop/302?to=" + other.url("/echo")), credentials));
  ASSERT_EQ(other.requests().size(), 1u);
  EXPECT_EQ(other.requests()[0].headers.count("authorization"), 0u);
  EXPECT_EQ(other.requests()[0].headers.count("cookie"), 0u);
}

TEST_F(HttpPluginTest, EveryHopPassesTheScopeOfTheFirstUrl) {
  LoopbackHttpServer outside;
  // The scope admits only this server. A hop inside it passes, while a hop to the outside server
  // fails at `fetch_send` before that server is contacted.
  host.access_decision.allowed_url_prefixes = {server.url("/")};
  EXPECT_EQ(read_body(send("GET", server.url("/hop/302?to=/final"))).bytes, "done");

  auto rid = fetch("GET", server.url("/hop/302?to=" + outside.url("/final")));
  ASSERT_TRUE(rid.ok());
  auto head = call("fetch_send", Json{{"rid", rid.value()}});
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().message,
            "url not allowed on the configured scope: " + outside.url("/final"));
  EXPECT_TRUE(outside.requests().empty());
}

TEST_F(HttpPluginTest, StopsAtTheRedirectLimitOrHandsTheRedirectOverWithNone) {
  // Two hops are needed to reach the end. A limit of 1 fails with the client's redirect message. A
  // limit of 0 hands the 302 itself over, with its Location header and body.
  auto limited = [&](int limit) {
    auto rid = call("fetch", Json{{"clientConfig",
                                   {{"method", "GET"},
                                    {"url", server.url("/hop/302?to=/hop/301")},
                                    {"maxRedirections", limit}}}});
    EXPECT_TRUE(rid.ok());
    return call("fetch_send", Json{{"rid", rid.value()}});
  };
  auto stopped = limited(1);
  ASSERT_FALSE(stopped.ok());
  EXPECT_NE(stopped.error().message.find("Maximum (1) redirects followed"), std::string::npos);

  auto unfollowed = limited(0);
  ASSERT_TRUE(unfollowed.ok());
  EXPECT_EQ(unfollowed.value()["status"], 302);
  EXPECT_EQ(header(unfollowed.value(), "Location"), "/hop/301");
  EXPECT_EQ(read_body(unfollowed.value()).bytes, "hop body");
}

TEST_F(HttpPluginTest, ABodyThatCannotBeDecodedFailsItsReadWithTheReason) {
  const Json head = send("GET", server.url("/coded/br-garbage"));
  EXPECT_EQ(head["status"], 200);
  Result<Json> chunk = make_error("none", "no read");
  // Reads until an error or the end flag. Garbage under `br` must fail before the end arrives.
  do {
    chunk = call("fetch_read_body", Json{{"rid", head["rid"]}});
  } while (chunk.ok() && chunk.value().get_binary().back() == 0);
  ASSERT_FALSE(chunk.ok());
  EXPECT_NE(chunk.error().message.find("no se pudo decodificar el cuerpo de la respuesta"),
            std::string::npos)
      << chunk.error().message;
}

// An unknown Content-Encoding is passed through undecoded, while the request still advertises `br`
// in Accept-Encoding.
TEST_F(HttpPluginTest, ABodyInACodingNobodyKnowsArrivesAsItCame) {
  const Json head = send("GET", server.url("/coded/unknown"));
  EXPECT_EQ(head["status"], 200);
  EXPECT_EQ(header(head, "Content-Encoding"), "x-quarn");
  EXPECT_EQ(read_body(head).bytes, "as it came");
  EXPECT_NE(server.requests().back().headers.at("accept-encoding").find("br"), std::string::npos);
}

TEST_F(HttpPluginTest, ReadsALargeBodyInBoundedChunks) {
  const Json head = send("GET", server.url("/big"));
  const Body body = read_body(head);
  EXPECT_EQ(body.bytes, LoopbackHttpServer::big_body());
  EXPECT_GT(body.chunk_sizes.size(), 1u);
  for (std::size_t size : body.chunk_sizes) {
    // The buffer may run past its limit by up to one libcurl write callback, so that sum bounds
    // each chunk.
    EXPECT_LE(size, HttpTransfer::kBufferLimit + CURL_MAX_WRITE_SIZE);
  }
  // The body resource is gone once its end was read.
  EXPECT_FALSE(call("fetch_read_body", Json{{"rid", head["rid"]}}).ok());
}

// The server's Content-Length of 4 is reported, yet no body is read.
TEST_F(HttpPluginTest, HeadAsksForNoBody) {
  const Json head = send("HEAD", server.url("/final"));
  EXPECT_EQ(head["status"], 200);
  EXPECT_EQ(header(head, "Content-Length"), "4");
  EXPECT_EQ(read_body(head).bytes, "");
  EXPECT_EQ(server.requests().back().method, "HEAD");
}

TEST_F(HttpPluginTest, SendsTheCallersHeadersAndBodyWithoutAddingExpectOrAFormType) {
  // The empty x-empty header must be sent, and neither Expect nor a form Content-Type may be
  // added.
  const std::string payload(200000, 'x');  // large enough for libcurl's automatic "Expect"
  const Json head =
      send("PUT", server.url("/echo"), Json::parse(R"([["x-trace", "1"], ["x-empty", ""]])"),
           Json::binary(std::vector<std::uint8_t>(payload.begin(), payload.end())));
  EXPECT_EQ(read_body(head).bytes, payload);
  const auto request = server.requests().back();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.headers.at("x-trace"), "1");
  EXPECT_EQ(request.headers.count("x-empty"), 1u);
  EXPECT_EQ(request.headers.count("expect"), 0u);
  EXPECT_EQ(request.headers.count("content-type"), 0u);
}

// libcurl would read an international host name in the process's locale, which is plain C here.
TEST_F(HttpPluginTest, SendsTheUrlAsTheUrlParserReadsIt) {
  const std::string port = std::to_string(server.port());
  struct Row {
    std::string url;
    std::string host;
    std::string target;
  };
  // A non-ASCII host is sent in its punycode form, an upper-case "XN--" label is lowered, and a
  // space in the query is sent as "%20".
  const std::vector<Row> rows = {
      {"http://b\xC3\xBC"
       "cher.localhost:" +
           port + "/echo",
       "xn--bcher-kva.localhost:" + port, "/echo"},
      {"http://XN--BCHER-KVA.localhost:" + port + "/echo", "xn--bcher-kva.localhost:" + port,
       "/echo"},
      {"http://127.0.0.1:" + port + "/echo?q=a b", "127.0.0.1:" + port, "/echo?q=a%20b"},
  };
  for (const auto& row : rows) {
    read_body(send("GET", row.url));
    ASSERT_FALSE(server.requests().empty()) << row.url;
    const auto request = server.requests().back();
    EXPECT_EQ(request.headers.at("host"), row.host) << row.url;
    EXPECT_EQ(request.target, row.target) << row.url;
  }
}

// The caller's own Content-Type stays. The byte numbers 123 and 125 arrive as "{}".
TEST_F(HttpPluginTest, PostWithACallersContentTypeKeepsIt) {
  const Json head = send("POST", server.url("/echo"),
                         Json::parse(R"([["content-type", "application/json"]])"), {123, 125});
  EXPECT_EQ(read_body(head).bytes, "{}");
  EXPECT_EQ(server.requests().back().headers.at("content-type"), "application/json");
}

TEST_F(HttpPluginTest, CancellingABodyStopsTheTransferAndFreesTheResource) {
  // "/hold" sends "abc" and then holds the connection open, so the second read stays pending.
  const Json head = send("GET", server.url("/hold"));
  auto first = call("fetch_read_body", Json{{"rid", head["rid"]}});
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value().get_binary(), Json::binary({'a', 'b', 'c', 0}).get_binary());

  auto pending = testing::invoke(*plugin, "fetch_read_body", Json{{"rid", head["rid"]}});
  // The call pumps the main loop, during which the pending read also gets its failing reply.
  EXPECT_TRUE(call("fetch_cancel_body", Json{{"rid", head["rid"]}}).ok());
  ASSERT_TRUE(pending->has_value());
  EXPECT_FALSE(pending->value().ok());
  EXPECT_TRUE(server.wait_for_client_disconnect());
  // Once cancelled, the body rid is gone.
  EXPECT_FALSE(call("fetch_read_body", Json{{"rid", head["rid"]}}).ok());
}

TEST_F(HttpPluginTest, CancellingARequestRejectsItsPendingSend) {
  auto rid = fetch("GET", server.url("/hold-head"));
  ASSERT_TRUE(rid.ok());
  auto sent = testing::invoke(*plugin, "fetch_send", Json{{"rid", rid.value()}});
  // Waits until the server has the request, so the cancel hits a send that is in flight.
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_TRUE(call("fetch_cancel", Json{{"rid", rid.value()}}).ok());
  ASSERT_TRUE(sent->has_value());
  ASSERT_FALSE(sent->value().ok());
  EXPECT_EQ(sent->value().error().message, "request cancelled");
  EXPECT_TRUE(server.wait_for_client_disconnect());
}

struct RefusedHeaderCase {
  const char* name;
  std::string header_name;
  std::string header_value;
};

class HttpRefusedHeaderTest : public HttpPluginTest,
                              public ::testing::WithParamInterface<RefusedHeaderCase> {};

// Headers are checked at `fetch`, so a refused header means no request at all. The message
// mentions "header".
TEST_P(HttpRefusedHeaderTest, RefusesBeforeAnythingIsSent) {
  auto rid = fetch("GET", server.url("/final"),
                   Json::array({Json::array({GetParam().header_name, GetParam().header_value})}));
  ASSERT_FALSE(rid.ok());
  EXPECT_NE(rid.error().message.find("header"), std::string::npos) << rid.error().message;
  EXPECT_TRUE(server.requests().empty());
}

// CR, LF or NUL in a value is refused, as is LF, NUL, a space, a colon or emptiness in a name.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpRefusedHeaderTest,
    ::testing::Values(RefusedHeaderCase{"value_crlf", "x-a", "1\r\nx-injected: 2"},
                      RefusedHeaderCase{"value_lf", "x-a", "1\nx"},
                      RefusedHeaderCase{"value_cr", "x-a", "1\rx"},
                      RefusedHeaderCase{"value_nul", "x-a", std::string("1\0x", 3)},
                      RefusedHeaderCase{"name_lf", "x-a\nb", "1"},
                      RefusedHeaderCase{"name_nul", std::string("x\0a", 3), "1"},
                      RefusedHeaderCase{"name_space", "x a", "1"},
                      RefusedHeaderCase{"name_colon", "x:a", "1"},
                      RefusedHeaderCase{"name_empty", "", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpPluginTest, RefusesUrlsOutsideTheScopeBeforeSending) {
  // Scope is checked at `fetch`, before any connection.
  host.access_decision.allowed_url_prefixes = {"https://"};
  auto rid = fetch("GET", server.url("/final"));
  ASSERT_FALSE(rid.ok());
  EXPECT_EQ(rid.error().message,
            "url not allowed on the configured scope: " + server.url("/final"));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpPluginTest, SpeaksOnlyHttpAndHttpsAlsoWhenRedirected) {
  // An empty prefix admits every URL, so each refusal here comes from the protocol limit. The file
  // and ftp URLs never reach a server, and the redirect to ftp is the only request the server
  // sees.
  host.access_decision.allowed_url_prefixes = {""};
  for (const std::string& url : {std::string("file:///etc/hostname"),
                                 std::string("ftp://127.0.0.1/"), server.url("/to-ftp")}) {
    auto rid = fetch("GET", url);
    ASSERT_TRUE(rid.ok()) << url;
    auto head = call("fetch_send", Json{{"rid", rid.value()}});
    EXPECT_FALSE(head.ok()) << url;
  }
  EXPECT_EQ(server.requests().size(), 1u);  // only the redirecting request reached the server
}

TEST_F(HttpPluginTest, HonoursUpperCaseProxyVariablesAndNoProxy) {
  const std::string proxy = server.url("");
  // Only the upper-case HTTP_PROXY is set, so the request goes to the loopback server in absolute
  // form. The ".invalid" host is never resolved.
  start_plugin(
      HttpClientOptions{std::nullopt, [proxy](const char* name) -> std::optional<std::string> {
                          if (std::string(name) == "HTTP_PROXY") return proxy;
                          return std::nullopt;
                        }});
  read_body(send("GET", "http://quarn.invalid/final"));
  EXPECT_EQ(server.requests().back().target, "http://quarn.invalid/final");

  start_plugin(HttpClientOptions{std::nullopt, [](const char* name) -> std::optional<std::string> {
                                   if (std::string(name) == "HTTP_PROXY")
                                     return "http://127.0.0.1:9";
                                   if (std::string(name) == "NO_PROXY") return "127.0.0.1";
                                   return std::nullopt;
                                 }});
  EXPECT_EQ(read_body(send("GET", server.url("/final"))).bytes, "done");
  EXPECT_EQ(server.requests().back().target, "/final");
}

TEST_F(HttpPluginTest, KeepsCookiesInAPrivateJarAcrossClients) {
  // The jar's parent folders do not exist yet; the plugin must create them.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quarn-cookie-test-" + std::to_string(server.port()));
  std::filesystem::remove_all(folder);
  const auto jar = folder / "data" / "cookies.txt";
  start_plugin(HttpClientOptions{jar, no_environment()});
  read_body(send("GET", server.url("/cookie/set")));
  EXPECT_EQ(read_body(send("GET", server.url("/cookie/get"))).bytes, "session=abc123");

  struct stat info {};
  ASSERT_EQ(::stat(jar.c_str(), &info), 0);
  // The jar file is readable and writable by the owner only, and it holds the cookie value.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream file(jar);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(file), {}).find("abc123"),
            std::string::npos);

  // A new plugin with the same jar reads the stored cookie back.
  start_plugin(HttpClientOptions{jar, no_environment()});
  EXPECT_EQ(read_body(send("GET", server.url("/cookie/get"))).bytes, "session=abc123");
  std::filesystem::remove_all(folder);
}

struct CookieLineCase {
  const char* name;
  bool jar_filled;
  const char* typed;  // nullptr: no Cookie row
  const char* line;   // nullptr: no Cookie line
};

class HttpCookieLineTest : public HttpPluginTest,
                           public ::testing::WithParamInterface<CookieLineCase> {};

// One Cookie line, as RFC 6265 wants: what the user typed, then the jar's other cookies.
TEST_P(HttpCookieLineTest, SendsOneCookieLine) {
  // `send` adds the typed Cookie row when one is given, and the jar is filled first in the jar
  // rows.
  if (GetParam().jar_filled) read_body(send("GET", server.url("/jar/set")));
  Json headers = Json::array();
  if (GetParam().typed != nullptr) headers.push_back(Json::array({"cookie", GetParam().typed}));
  read_body(send("GET", server.url("/cookie/get"), headers));
  const auto received = server.requests();
  std::vector<std::string> lines;
  // `fields` keeps every header line received, so a second Cookie line would show up here.
  for (const auto& [name, value] : received.back().fields) {
    if (name == "cookie") lines.push_back(value);
  }
  if (GetParam().line == nullptr) {
    EXPECT_TRUE(lines.empty());
  } else {
    EXPECT_EQ(lines, std::vector<std::string>{GetParam().line});
  }
}

// The typed cookie comes first and the jar's cookies of other names follow. A typed name replaces
// the jar's cookie of the same name.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpCookieLineTest,
    ::testing::Values(CookieLineCase{"no_jar_no_row", false, nullptr, nullptr},
                      CookieLineCase{"jar_only", true, nullptr, "a=1; b=2"},
                      CookieLineCase{"row_only", false, "a=del-usuario", "a=del-usuario"},
                      CookieLineCase{"row_beats_jar", true, "a=del-usuario", "a=del-usuario; b=2"},
                      CookieLineCase{"row_of_other_names", true, "c=3", "c=3; a=1; b=2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A request that carries a typed Cookie keeps its own store; what its answer sets still reaches
// the jar, an expiry included.
TEST_F(HttpPluginTest, AnswersToARequestWithATypedCookieStillFillTheJar) {
  // The typed cookie goes only with that request, but the cookies the answer sets still land in
  // the jar.
  read_body(send("GET", server.url("/jar/set"), Json::parse(R"([["cookie", "x=1"]])")));
  read_body(send("GET", server.url("/cookie/get")));
  EXPECT_EQ(server.requests().back().headers.at("cookie"), "a=1; b=2");
  // The drop answer expires "a", which leaves only "b" in the jar.
  read_body(send("GET", server.url("/jar/drop"), Json::parse(R"([["cookie", "x=1"]])")));
  read_body(send("GET", server.url("/cookie/get")));
  EXPECT_EQ(server.requests().back().headers.at("cookie"), "b=2");
}

}  // namespace
}  // namespace quarn::shell
