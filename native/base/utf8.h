#pragma once

#include <cstddef>
#include <string_view>

namespace quarn {

struct DecodedCodePoint {
  char32_t value = 0;
  std::size_t length = 1;
};

// The code point whose UTF-8 form starts at `index` (which must be inside the text) and that
// form's length. A byte that starts no complete, well-formed sequence stands for itself, one byte
// long, so a reader always moves on and never past the end.
DecodedCodePoint decode_utf8_at(std::string_view text, std::size_t index);

}  // namespace quarn
