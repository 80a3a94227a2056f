#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quarn {

// An absolute URL as the WHATWG URL standard models it. Parsed with `parse_url`; the getters
// give the same texts as the web platform's URL object.
struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialised: domain, dotted IPv4, "[IPv6]" or opaque
  std::optional<std::uint16_t> port;
  std::vector<std::string> path;  // segments; unused when the path is opaque
  std::optional<std::string> opaque_path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const;
  bool has_credentials() const { return !username.empty() || !password.empty(); }

  std::string href() const;
  std::string protocol() const;  // with the trailing ":"
  std::string host_and_port() const;
  std::string hostname() const;
  std::string port_text() const;
  std::string pathname() const;
  std::string search() const;  // "" or "?" and the query
  std::string hash() const;    // "" or "#" and the fragment
};

// Parses `input`, resolving it against `base` when it is relative. Fails with code "invalid_url"
// (or "invalid_host", an international host name that domain to ASCII refuses included).
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);
Result<Url> parse_url(std::string_view input, std::string_view base);

bool is_special_scheme(std::string_view scheme);
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace quarn
