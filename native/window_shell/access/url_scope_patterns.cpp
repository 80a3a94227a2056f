#include "window_shell/access/url_scope_patterns.h"

#include "base/glob.h"

namespace quarn::shell {

Result<ValueMatcher> compile_url_glob(std::string_view pattern) {
  auto glob = Glob::parse(pattern);
  if (!glob) return glob.error();
  return ValueMatcher{
      [glob = std::move(glob).value()](std::string_view url) { return glob.matches(url); }};
}

Result<ValueMatcher> compile_http_url_pattern(std::string_view pattern) {
  // Until base offers URL patterns, no HTTP URL passes: refusing is the safe side.
  return make_error("url_pattern_unavailable",
                    "URL patterns are not available to read the scope " + std::string(pattern));
}

}  // namespace quarn::shell
