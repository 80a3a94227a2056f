#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

// The bridge carries one JSON text each way. Byte arrays travel as {"$bytes": Base64}; on the
// native side they are JSON binary values, so plugins see bytes and never Base64.
Result<Json> decode_wire(std::string_view text);
std::string encode_wire(const Json& value);

}  // namespace quarn::shell
