/*
 * Picks the stored cookies that a request should send and merges them into one Cookie line.
 * parse_stored_cookie reads libcurl's cookie-list lines into StoredCookie values.
 * cookies_for_request then filters them by expiry, secure flag, domain and path, and puts longer
 * paths first. merged_cookie_line appends the result after any Cookie value the user typed,
 * skipping names already typed.
 */
#include "window_shell/plugins/request_cookies.h"

#include <algorithm>
#include <charconv>

#include "window_shell/plugins/http_request.h"

namespace quarn::shell {
namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto at = text.find(separator);
    // Every separator yields a piece, so "a;;b" gives "a", "", "b", and an empty text gives one
    // empty piece.
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         equals_ignoring_case(text.substr(text.size() - end.size()), end);
}

bool domain_matches(const StoredCookie& cookie, std::string_view host) {
  if (equals_ignoring_case(host, cookie.domain)) return true;
  return cookie.include_subdomains && host.size() > cookie.domain.size() &&
         ends_with_ignoring_case(host, cookie.domain) &&
         host[host.size() - cookie.domain.size() - 1] == '.';
}

// libcurl keeps a default path with its final "/" ("/set/" for a cookie set at "/set/x"), which
// also stands for the folder itself ("/set").
bool path_matches(std::string_view cookie_path, std::string_view request_path) {
  // An empty or root cookie path matches every request path.
  if (cookie_path.empty() || cookie_path == "/" || request_path == cookie_path) return true;
  if (cookie_path.back() == '/' && request_path == cookie_path.substr(0, cookie_path.size() - 1)) {
    return true;
  }
  if (!request_path.starts_with(cookie_path)) return false;
  // Past the prefix test, the next byte must start a new segment: the cookie path "/a" matches
  // "/a/b" but not "/ab". The request path is longer here, since equal paths returned above, so
  // the index is in range.
  return cookie_path.back() == '/' || request_path[cookie_path.size()] == '/';
}

// The names in a typed Cookie value ("a=1; b"), each piece's text before its "=".
std::vector<std::string_view> typed_names(std::string_view typed) {
  std::vector<std::string_view> names;
  for (const auto piece : split(typed, ';')) {
    const auto pair = trim_http_whitespace(piece);
    // A piece without "=" is all name, so "b" counts as the name b.
    if (!pair.empty()) names.push_back(trim_http_whitespace(pair.substr(0, pair.find('='))));
  }
  return names;
}

}  // namespace

std::optional<StoredCookie> parse_stored_cookie(std::string_view line) {
  bool http_only = false;
  if (line.starts_with(kHttpOnlyPrefix)) {
    line.remove_prefix(kHttpOnlyPrefix.size());
    http_only = true;
  }
  // Any other line starting with "#" is a comment, and a line that held only the HttpOnly prefix
  // is empty and refused.
  if (line.empty() || (line.front() == '#' && !http_only)) return std::nullopt;
  const auto fields = split(line, '\t');
  // Exactly seven tab-separated fields are required; an empty value still counts as a field.
  if (fields.size() != 7) return std::nullopt;
  StoredCookie cookie;
  cookie.domain = std::string(fields[0].starts_with('.') ? fields[0].substr(1) : fields[0]);
  // Only the exact text "TRUE" sets a flag; "true" or any other text reads as false.
  cookie.include_subdomains = fields[1] == "TRUE";
  cookie.path = std::string(fields[2]);
  cookie.secure = fields[3] == "TRUE";
  const auto [end, error] =
      std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), cookie.expires);
  // The expiry must be a whole integer; "12x" or an empty field refuses the line instead of
  // reading a partial number.
  if (error != std::errc() || end != fields[4].data() + fields[4].size()) return std::nullopt;
  cookie.name = std::string(fields[5]);
  cookie.value = std::string(fields[6]);
  return cookie;
}

std::vector<StoredCookie> cookies_for_request(const std::vector<StoredCookie>& stored,
                                              const CookieRequest& request) {
  std::vector<StoredCookie> chosen;
  for (const auto& cookie : stored) {
    // Zero marks a session cookie, which never expires here; otherwise a cookie expiring exactly
    // at now is dropped.
    if (cookie.expires != 0 && cookie.expires <= request.now) continue;
    if (cookie.secure && !request.secure_context) continue;
    if (!domain_matches(cookie, request.host) || !path_matches(cookie.path, request.path)) continue;
    chosen.push_back(cookie);
  }
  // The stable sort keeps the store's order among cookies whose paths have equal lengths.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const auto& a, const auto& b) { return a.path.size() > b.path.size(); });
  return chosen;
}

std::string merged_cookie_line(std::string_view typed, const std::vector<StoredCookie>& stored) {
  std::string line(trim_http_whitespace(typed));
  // A typed "a=1;" ends its list already.
  while (!line.empty() && (line.back() == ';' || line.back() == ' ')) line.pop_back();
  const auto names = typed_names(typed);
  for (const auto& cookie : stored) {
    // Names match exactly and case-sensitively, and a typed name hides every stored cookie of that
    // name, whatever its path.
    if (std::find(names.begin(), names.end(), cookie.name) != names.end()) continue;
    if (!line.empty()) line += "; ";
    line += cookie.name + "=" + cookie.value;
  }
  return line;
}

}  // namespace quarn::shell
