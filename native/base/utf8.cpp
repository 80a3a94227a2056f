/*
 * Decodes one UTF-8 sequence, taking its length from the lead byte and falling back to the lone
 * byte whenever the lead, the remaining length or a continuation byte does not fit.
 */
#include "base/utf8.h"

namespace quarn {

DecodedCodePoint decode_utf8_at(std::string_view text, std::size_t index) {
  const auto lead = static_cast<unsigned char>(text[index]);
  const DecodedCodePoint itself{lead, 1};
  if (lead < 0x80) return itself;
  const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  if (lead >= 0xF8 || (lead & 0xC0) == 0x80 || index + length > text.size()) return itself;
  // 0x7F >> length keeps only the lead's payload bits, e.g. 0x0F for a three-byte form.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[index + k]);
    if ((next & 0xC0) != 0x80) return itself;
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length};
}

}  // namespace quarn
