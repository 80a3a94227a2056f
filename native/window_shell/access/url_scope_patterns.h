#pragma once

#include <string_view>

#include "base/result.h"
#include "window_shell/access/scope_matcher.h"

namespace quarn::shell {

// A "url" scope value read as a URL pattern, as the HTTP plugin reads its scopes: a pattern
// without a path, or with the path "/", stands for any path; one without a query or fragment for
// any of them; and one that names no port for any port, so an API on localhost:8080 is reachable.
Result<ValueMatcher> compile_http_url_pattern(std::string_view pattern);

// A "url" scope value read as a glob, case-sensitively, "*" spanning "/" and ":", as the
// link-opening plugin reads its scopes.
Result<ValueMatcher> compile_url_glob(std::string_view pattern);

}  // namespace quarn::shell
