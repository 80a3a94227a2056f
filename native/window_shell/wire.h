#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

// Arrays and objects nested deeper than this are refused before the text is parsed: the value is
// then copied, walked and written out by recursive code, which must stay far from the end of the
// stack whatever a page sends.
inline constexpr std::size_t kMaxWireDepth = 128;

// The bridge carries one JSON text each way. Byte arrays travel as {"$bytes": Base64}; on the
// native side they are JSON binary values, so plugins see bytes and never Base64.
Result<Json> decode_wire(std::string_view text);
std::string encode_wire(const Json& value);

}  // namespace quarn::shell
