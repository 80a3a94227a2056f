#include "window_shell/access/url_scope_patterns.h"

#include "base/glob.h"
#include "base/url_pattern.h"

namespace quarn::shell {

Result<ValueMatcher> compile_url_glob(std::string_view pattern) {
  auto glob = Glob::parse(pattern);
  if (!glob) return glob.error();
  return ValueMatcher{
      [glob = std::move(glob).value()](std::string_view url) { return glob.matches(url); }};
}

Result<ValueMatcher> compile_http_url_pattern(std::string_view pattern) {
  auto init = parse_url_pattern_text(pattern);
  if (!init) return init.error();
  // A missing component matches anything: widen the ones a bare "https://**" leaves narrow.
  if (init->port == "") init->port.reset();
  if (init->pathname == "" || init->pathname == "/") init->pathname.reset();
  auto compiled = UrlPattern::create(init.value());
  if (!compiled) return compiled.error();
  return ValueMatcher{[compiled = std::move(compiled).value()](std::string_view url) {
    return compiled.test(url);
  }};
}

}  // namespace quarn::shell
