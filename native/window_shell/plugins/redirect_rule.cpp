/*
 * Builds the request for the next hop of an HTTP redirect. It resolves the Location against the
 * current URL, may rewrite the method to GET and drop the body together with its describing
 * headers, and strips credential headers when the origin changes. is_redirect_status names the
 * five statuses these rules cover.
 */
#include "window_shell/plugins/redirect_rule.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/url.h"

namespace quarn::shell {
namespace {

// The headers that describe a body, which go with it.
constexpr std::array<std::string_view, 5> kBodyHeaders = {
    "content-type", "content-length", "content-encoding", "content-language", "content-location"};
// What the user set for one site only.
constexpr std::array<std::string_view, 2> kCredentialHeaders = {"authorization", "cookie"};

template <std::size_t Count>
void remove_headers(HeaderList& headers, const std::array<std::string_view, Count>& names) {
  std::erase_if(headers, [&names](const auto& header) {
    return std::any_of(names.begin(), names.end(), [&header](std::string_view name) {
      // Header names compare without letter case, so a "Content-Type" row is removed by the entry
      // "content-type".
      return equals_ignoring_case(header.first, name);
    });
  });
}

bool becomes_get(std::string_view method, long status) {
  // A 301 or 302 changes only POST; a PUT stays a PUT and keeps its body.
  if (status == 301 || status == 302) return method == "POST";
  if (status == 303) return method != "GET" && method != "HEAD";
  return false;
}

bool same_origin(const Url& a, const Url& b) {
  // Origin means scheme, host and port together, so moving from http to https on the same host
  // counts as another origin.
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

}  // namespace

bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Result<HttpRequestSpec> next_hop_request(const HttpRequestSpec& current, long status,
                                         std::string_view location) {
  auto from = parse_url(current.url);
  if (!from) return from.error();
  // A relative location such as "/next" resolves against the parsed current URL; an unparsable
  // current URL returns its own error above.
  auto to = parse_url(location, &from.value());
  if (!to) {
    return make_error("invalid_redirect",
                      "la redirección lleva a una dirección no válida: " + std::string(location));
  }
  HttpRequestSpec next = current;
  next.url = to->href();
  // The check uses the current method, so a 303 after a GET keeps GET and nothing is removed.
  if (becomes_get(current.method, status)) {
    next.method = "GET";
    next.body.clear();
    remove_headers(next.headers, kBodyHeaders);
  }
  // Credential removal comes after the method change, so both rules can apply to the same hop.
  if (!same_origin(from.value(), to.value())) remove_headers(next.headers, kCredentialHeaders);
  return next;
}

}  // namespace quarn::shell
