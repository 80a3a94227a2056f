#include "base/url_pattern_canonical.h"

#include "base/url.h"
#include "base/url_host.h"
#include "base/url_percent.h"

namespace quarn::url_pattern_detail {
namespace {

using url_detail::EncodeSet;

Error invalid(std::string_view what, std::string_view value) {
  return make_error("invalid_url_pattern", "invalid " + std::string(what) + " in URL pattern: \"" +
                                               std::string(value) + "\"");
}

// As in any URL text, tabs and newlines are not part of the value.
std::string without_tabs_and_newlines(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

}  // namespace

Result<std::string> canonical_protocol(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  if (value.empty()) return std::string();
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    const bool valid =
        url_detail::is_ascii_alpha(c) ||
        (i > 0 && (url_detail::is_ascii_digit(c) || c == '+' || c == '-' || c == '.'));
    if (!valid) return invalid("protocol", value);
    out += url_detail::ascii_lower(static_cast<char>(c));
  }
  return out;
}

Result<std::string> canonical_userinfo(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  return url_detail::percent_encode(value, EncodeSet::userinfo);
}

Result<std::string> canonical_hostname(std::string_view written, bool special) {
  const std::string value = without_tabs_and_newlines(written);
  // Read as a URL's host part: it ends where a path, query or fragment would begin, and a
  // port separator is an error.
  bool inside_brackets = false;
  std::size_t end = 0;
  for (; end < value.size(); ++end) {
    const char c = value[end];
    if (c == '/' || c == '?' || c == '#' || (special && c == '\\')) break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
    if (c == ':' && !inside_brackets) return invalid("host name", value);
  }
  const std::string_view host_text = std::string_view(value).substr(0, end);
  if (host_text.empty()) return std::string();
  auto host = url_detail::parse_host(
      host_text, special ? url_detail::HostKind::special : url_detail::HostKind::opaque);
  if (!host) return host.error();
  return std::move(host.value());
}

Result<std::string> canonical_ipv6_hostname(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  std::string out;
  for (const char c : value) {
    if (!url_detail::is_ascii_hex(static_cast<unsigned char>(c)) && c != '[' && c != ']' &&
        c != ':') {
      return invalid("IPv6 host name", value);
    }
    out += url_detail::ascii_lower(c);
  }
  return out;
}

Result<std::string> canonical_port(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  // Read as a URL's port: the digits at the start, up to whatever ends them.
  std::uint32_t port = 0;
  std::size_t digits = 0;
  for (; digits < value.size() &&
         url_detail::is_ascii_digit(static_cast<unsigned char>(value[digits]));
       ++digits) {
    port = port * 10 + static_cast<std::uint32_t>(value[digits] - '0');
    if (port > 65535) return invalid("port", value);
  }
  if (digits == 0) return std::string();
  return std::to_string(port);
}

Result<std::string> canonical_pathname(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  if (value.empty()) return std::string();
  // Parsed as the path of a throw-away non-special URL; a relative piece gets a marker segment
  // so that dot segments at its start are kept, and "?" and "#" are path text here.
  const bool leading_slash = value.front() == '/';
  std::string path = leading_slash ? "" : "/-";
  for (const char c : value) {
    if (c == '?') {
      path += "%3F";
    } else if (c == '#') {
      path += "%23";
    } else {
      path += c;
    }
  }
  auto url = parse_url("x://h" + path);
  if (!url) return invalid("path name", value);
  auto result = url->pathname();
  if (leading_slash) return result;
  // Dot segments may have removed the marker with what followed it ("a/.." leaves "/"): what
  // remains after the marker's two characters is then nothing.
  return result.size() > 2 ? result.substr(2) : std::string();
}

Result<std::string> canonical_opaque_pathname(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  return url_detail::percent_encode(value, EncodeSet::c0_control);
}

Result<std::string> canonical_search(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  return url_detail::percent_encode(value, EncodeSet::query);
}

Result<std::string> canonical_hash(std::string_view written) {
  const std::string value = without_tabs_and_newlines(written);
  return url_detail::percent_encode(value, EncodeSet::fragment);
}

}  // namespace quarn::url_pattern_detail
