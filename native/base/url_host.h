#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quarn::url_detail {

enum class HostKind { special, opaque };

// Parses the host part of a URL and returns its serialisation: a lower-case domain, a dotted
// IPv4 address, a bracketed IPv6 address, or (for non-special schemes) a percent-encoded opaque
// host. A domain goes through the URL Standard's domain to ASCII (UTS #46,
// non-transitional), so international names come out as punycode.
Result<std::string> parse_host(std::string_view input, HostKind kind);

// Parses the text between the brackets of an IPv6 host and returns its canonical form.
Result<std::string> parse_ipv6(std::string_view input);

bool is_forbidden_host_code_point(unsigned char c);

}  // namespace quarn::url_detail
