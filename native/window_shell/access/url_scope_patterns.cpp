#include "window_shell/access/url_scope_patterns.h"

#include <cctype>
#include <optional>
#include <string>

#include "base/glob.h"
#include "base/url.h"
#include "base/url_pattern.h"

namespace quarn::shell {
namespace {

// "db.internal.example." and "db.internal.example" are one host to the resolver. A text made of
// dots only is left as it is: stripping would leave no host.
void strip_trailing_dots(std::string& host) {
  const auto last = host.find_last_not_of('.');
  if (last != std::string::npos) host.erase(last + 1);
}

// The URL as the request reaches its host: the parser already lower-cases a domain and drops the
// scheme's default port; a trailing dot names the same host too. Nothing when the text is no URL.
std::optional<Url> url_as_reached(std::string_view text) {
  auto url = parse_url(text);
  if (!url) return std::nullopt;
  if (url->is_special() && url->host) strip_trailing_dots(*url->host);
  return std::move(url).value();
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t at = 0; at < prefix.size(); ++at) {
    if (std::tolower(static_cast<unsigned char>(text[at])) !=
        std::tolower(static_cast<unsigned char>(prefix[at]))) {
      return false;
    }
  }
  return true;
}

// The text a glob reads besides the URL as written: the scheme as written (the glob reads it
// case-sensitively) and the rest as the request reaches the host, so that the host's letter case,
// a trailing dot or the default port written out cannot carry a URL past a value that names the
// host.
std::optional<std::string> glob_text_as_reached(std::string_view text) {
  const auto url = url_as_reached(text);
  if (!url || !url->is_special() || !url->host) return std::nullopt;
  if (!starts_with_ignoring_case(text, url->scheme + ":")) return std::nullopt;
  return std::string(text.substr(0, url->scheme.size())) + url->href().substr(url->scheme.size());
}

}  // namespace

Result<ValueMatcher> compile_url_glob(std::string_view pattern) {
  auto glob = Glob::parse(pattern);
  if (!glob) return glob.error();
  return ValueMatcher{[glob = std::move(glob).value()](std::string_view url) {
    if (glob.matches(url)) return true;
    const auto reached = glob_text_as_reached(url);
    return reached && glob.matches(*reached);
  }};
}

Result<ValueMatcher> compile_http_url_pattern(std::string_view pattern) {
  auto init = parse_url_pattern_text(pattern);
  if (!init) return init.error();
  // A missing component matches anything: widen the ones a bare "https://**" leaves narrow.
  if (init->port == "") init->port.reset();
  if (init->pathname == "" || init->pathname == "/") init->pathname.reset();
  // Hosts are compared without their trailing dot, on both sides.
  if (init->hostname && init->hostname->ends_with('.') && !init->hostname->ends_with("\\.")) {
    strip_trailing_dots(*init->hostname);
  }
  auto compiled = UrlPattern::create(init.value());
  if (!compiled) return compiled.error();
  return ValueMatcher{[compiled = std::move(compiled).value()](std::string_view url) {
    const auto reached = url_as_reached(url);
    return reached && compiled.test(*reached);
  }};
}

}  // namespace quarn::shell
