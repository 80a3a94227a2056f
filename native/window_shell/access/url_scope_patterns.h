#pragma once

#include <string_view>

#include "base/result.h"
#include "window_shell/access/scope_matcher.h"

namespace quarn::shell {

// A "url" scope value read as a URL pattern, as the HTTP plugin reads its scopes: a pattern
// without a path, or with the path "/", stands for any path; one without a query or fragment for
// any of them; and one that names no port for any port, so an API on localhost:8080 is reachable.
// Hosts are compared as the request reaches them: letter case, a trailing dot and the scheme's
// default port written out never change the verdict.
Result<ValueMatcher> compile_http_url_pattern(std::string_view pattern);

// A "url" scope value read as a glob, case-sensitively, "*" spanning "/" and ":", as the
// link-opening plugin reads its scopes. A URL that names its host in another letter case, with a
// trailing dot or with its default port also matches when its form as the request reaches the host
// does (the scheme still read as written).
Result<ValueMatcher> compile_url_glob(std::string_view pattern);

}  // namespace quarn::shell
