#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/url.h"
#include "base/url_pattern_component.h"

namespace quarn {

// The components of a URL pattern before compiling; a missing one matches anything. The
// protocol may end with ":", the search start with "?" and the hash with "#".
struct UrlPatternInit {
  std::optional<std::string> protocol = std::nullopt;
  std::optional<std::string> username = std::nullopt;
  std::optional<std::string> password = std::nullopt;
  std::optional<std::string> hostname = std::nullopt;
  std::optional<std::string> port = std::nullopt;
  std::optional<std::string> pathname = std::nullopt;
  std::optional<std::string> search = std::nullopt;
  std::optional<std::string> hash = std::nullopt;
};

// Splits a pattern text such as "https://*.example.com/api/*" into its components, as the URL
// pattern constructor reads a string. Components after the last one written stay missing (any
// value); those that the text skips over get their empty form (a host with no port gets the
// port ""). A pattern without a protocol is relative and fails here, as there is no base.
Result<UrlPatternInit> parse_url_pattern_text(std::string_view text);

struct UrlPatternComponentResult {
  std::string input;
  std::vector<url_pattern_detail::Group> groups;
};

struct UrlPatternResult {
  UrlPatternComponentResult protocol;
  UrlPatternComponentResult username;
  UrlPatternComponentResult password;
  UrlPatternComponentResult hostname;
  UrlPatternComponentResult port;
  UrlPatternComponentResult pathname;
  UrlPatternComponentResult search;
  UrlPatternComponentResult hash;
};

// A compiled URL pattern (WHATWG URL Pattern). Parse once, then test many URLs.
class UrlPattern {
 public:
  static Result<UrlPattern> create(const UrlPatternInit& init);
  static Result<UrlPattern> parse(std::string_view text);

  std::optional<UrlPatternResult> exec(const Url& url) const;
  std::optional<UrlPatternResult> exec(std::string_view url_text) const;
  bool test(const Url& url) const { return exec(url).has_value(); }
  bool test(std::string_view url_text) const { return exec(url_text).has_value(); }

  // The normalised pattern text of each component.
  const std::string& protocol() const { return protocol_.pattern_string(); }
  const std::string& username() const { return username_.pattern_string(); }
  const std::string& password() const { return password_.pattern_string(); }
  const std::string& hostname() const { return hostname_.pattern_string(); }
  const std::string& port() const { return port_.pattern_string(); }
  const std::string& pathname() const { return pathname_.pattern_string(); }
  const std::string& search() const { return search_.pattern_string(); }
  const std::string& hash() const { return hash_.pattern_string(); }
  bool has_regexp_groups() const;

 private:
  UrlPattern() = default;

  url_pattern_detail::Component protocol_;
  url_pattern_detail::Component username_;
  url_pattern_detail::Component password_;
  url_pattern_detail::Component hostname_;
  url_pattern_detail::Component port_;
  url_pattern_detail::Component pathname_;
  url_pattern_detail::Component search_;
  url_pattern_detail::Component hash_;
};

}  // namespace quarn
