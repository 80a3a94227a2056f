/*
 * Converts between raw bytes and UTF-8 text. It provides a strict UTF-8 validator, a mapping of
 * each byte to one character with its reverse, and as_json_text, which keeps valid UTF-8 and maps
 * anything else byte by byte. The reverse conversion validates first, so its decoding loop can
 * rely on the lengths that the lead bytes imply.
 */
#include "window_shell/plugins/text_encoding.h"

#include <cstdio>

namespace quarn::shell {

bool is_valid_utf8(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 0;
    unsigned min_second = 0x80;
    unsigned max_second = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) min_second = 0xA0;  // no overlong forms
      if (lead == 0xED) max_second = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) min_second = 0x90;
      if (lead == 0xF4) max_second = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid.
    if (index + length > text.size()) return false;
    for (std::size_t offset = 1; offset < length; ++offset) {
      const auto next = static_cast<unsigned char>(text[index + offset]);
      // Only the second byte has a narrowed range; later bytes need only be continuation bytes.
      const unsigned low = offset == 1 ? min_second : 0x80;
      const unsigned high = offset == 1 ? max_second : 0xBF;
      if (next < low || next > high) return false;
    }
    index += length;
  }
  return true;
}

std::string byte_per_character_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      text.push_back(byte);
    } else {
      // A byte from 0x80 to 0xFF becomes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9, that is 0xC0|3 and
      // 0x80|0x29.
      text.push_back(static_cast<char>(0xC0 | (code >> 6)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return text;
}

Result<std::string> bytes_of_byte_per_character_text(std::string_view text) {
  if (!is_valid_utf8(text)) return make_error("invalid_argument", "the text is not valid UTF-8");
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) {
      bytes.push_back(text[index++]);
      continue;
    }
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t offset = 1; offset < length; ++offset) {
      code = (code << 6) | (static_cast<unsigned char>(text[index + offset]) & 0x3F);
    }
    // Only two-byte forms with the lead 0xC2 or 0xC3 decode to 0xFF or below. For example, 0xE2
    // 0x82 0xAC decodes to 0x20AC and fails.
    if (code > 0xFF) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      return make_error("invalid_argument",
                        std::string("the character ") + name + " is beyond ISO-8859-1");
    }
    bytes.push_back(static_cast<char>(code));
    index += length;
  }
  return bytes;
}

std::string as_json_text(std::string_view bytes) {
  // Valid UTF-8, including plain ASCII, passes through unchanged.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return byte_per_character_text(bytes);
}

}  // namespace quarn::shell
