#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::shell {

// One cookie of the cookie store, as libcurl lists it: the fields of a Netscape cookie file.
struct StoredCookie {
  std::string domain;  // without a leading "."
  bool include_subdomains = false;
  std::string path;
  bool secure = false;
  std::int64_t expires = 0;  // seconds since the epoch; 0 for a cookie of the session
  std::string name;
  std::string value;
};

// A line of CURLINFO_COOKIELIST ("#HttpOnly_" before the domain included); nullopt for any other.
std::optional<StoredCookie> parse_stored_cookie(std::string_view line);

// What a request offers the cookie store to match against.
struct CookieRequest {
  std::string host;
  std::string path;
  // https, or the loopback host, which browsers and libcurl count as secure too.
  bool secure_context = false;
  std::int64_t now = 0;
};

// The cookie store's side of a request's Cookie line, as RFC 6265 (section 5.4) chooses it: the
// cookies whose domain and path match and that have not expired, secure ones only in a secure
// context, those with longer paths first.
std::vector<StoredCookie> cookies_for_request(const std::vector<StoredCookie>& stored,
                                              const CookieRequest& request);

// The one Cookie line of a request whose Cookie header the user typed: what the user typed, then
// the stored cookies whose names the user did not type, so that a typed value is never followed
// by a stale one of the same name.
std::string merged_cookie_line(std::string_view typed, const std::vector<StoredCookie>& stored);

}  // namespace quarn::shell
