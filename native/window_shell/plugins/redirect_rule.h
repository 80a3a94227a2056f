#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "window_shell/plugins/http_request.h"

namespace quarn::shell {

// Whether a response with this status is a redirect the client follows when it names a Location.
bool is_redirect_status(long status);

// The request of the next hop when `current` was answered `status` with `location`, by the web
// platform's fetch rules: 301 and 302 turn a POST into a GET, 303 turns every method but GET and
// HEAD into a GET, 307 and 308 keep method and body; a request that becomes a GET loses its body
// and the headers that describe it. Authorization and Cookie rows do not go to another origin.
// Fails when the location is no URL.
Result<HttpRequestSpec> next_hop_request(const HttpRequestSpec& current, long status,
                                         std::string_view location);

}  // namespace quarn::shell
