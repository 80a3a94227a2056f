#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

// Canonical forms of the fixed texts inside each URL pattern component, so that a pattern
// compares with parsed URLs in the same encoding.
namespace quarn::url_pattern_detail {

Result<std::string> canonical_protocol(std::string_view value);
Result<std::string> canonical_userinfo(std::string_view value);
Result<std::string> canonical_hostname(std::string_view value, bool special);
Result<std::string> canonical_ipv6_hostname(std::string_view value);
Result<std::string> canonical_port(std::string_view value);
Result<std::string> canonical_pathname(std::string_view value);
Result<std::string> canonical_opaque_pathname(std::string_view value);
Result<std::string> canonical_search(std::string_view value);
Result<std::string> canonical_hash(std::string_view value);

}  // namespace quarn::url_pattern_detail
