#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::shell {

// Standard Base64 with padding, as the page's btoa/atob speak it.
std::string base64_encode(std::span<const std::uint8_t> bytes);
// The same text appended to `out`, written in place: large replies are built without a copy.
void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& out);
// Nothing when the text is not canonical padded Base64.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace quarn::shell
