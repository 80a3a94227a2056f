#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarn::app {

// Decodes one complete Brotli stream; nothing when the stream is corrupt, truncated or followed by
// extra bytes.
std::optional<std::string> decode_brotli_stream(std::string_view stored);

}  // namespace quarn::app
