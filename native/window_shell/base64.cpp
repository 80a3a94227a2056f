/*
 * Encodes bytes to standard padded Base64 and decodes it back; decoding looks symbols up in a
 * 256-entry table built at compile time, where -1 marks bytes outside the alphabet.
 */
#include "window_shell/base64.h"

#include <array>

namespace quarn::shell {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> make_reverse_table() {
  std::array<int, 256> table{};
  for (auto& entry : table) entry = -1;
  for (std::size_t index = 0; index < kAlphabet.size(); ++index) {
    table[static_cast<unsigned char>(kAlphabet[index])] = static_cast<int>(index);
  }
  return table;
}

constexpr auto kReverse = make_reverse_table();

}  // namespace

void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& out) {
  const std::size_t start = out.size();
  // Room is made for whole four-character groups first so the loop can write through a raw
  // pointer: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* text = out.data() + start;
  std::size_t index = 0;
  for (; index + 3 <= bytes.size(); index += 3) {
    const std::uint32_t group = (bytes[index] << 16) | (bytes[index + 1] << 8) | bytes[index + 2];
    *text++ = kAlphabet[(group >> 18) & 63];
    *text++ = kAlphabet[(group >> 12) & 63];
    *text++ = kAlphabet[(group >> 6) & 63];
    *text++ = kAlphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - index;
  if (rest == 0) return;
  // One leftover byte gives two characters plus "==", two give three plus "=", e.g. "M" becomes
  // "TQ==".
  const std::uint32_t group = (bytes[index] << 16) | (rest == 2 ? bytes[index + 1] << 8 : 0);
  *text++ = kAlphabet[(group >> 18) & 63];
  *text++ = kAlphabet[(group >> 12) & 63];
  *text++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
  *text = '=';
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  base64_encode_append(bytes, text);
  return text;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // Unpadded text fails here; empty text yields an empty vector.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t index = 0; index < text.size(); index += 4) {
    const bool last = index + 4 == text.size();
    int padding = 0;
    std::uint32_t group = 0;
    for (std::size_t offset = 0; offset < 4; ++offset) {
      const char symbol = text[index + offset];
      if (symbol == '=') {
        // Padding only at the end of the last group, and never more than two.
        if (!last || offset < 2) return std::nullopt;
        ++padding;
        // A '=' still shifts the group so its bits keep their 24-bit layout; each '=' then drops
        // one output byte.
        group <<= 6;
        continue;
      }
      // A symbol after a '=' in the same group, as in "QQ=A", is refused.
      if (padding > 0) return std::nullopt;
      const int value = kReverse[static_cast<unsigned char>(symbol)];
      if (value < 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace quarn::shell
