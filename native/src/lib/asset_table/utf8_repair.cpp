/*
 * Rebuilds text as valid UTF-8 one sequence at a time. The lead byte fixes the length and the
 * second byte's range, a complete sequence is copied, and a broken one becomes a single U+FFFD.
 */
#include "src/lib/asset_table/utf8_repair.h"

#include <cstddef>

namespace quarn::app {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct LeadByte {
  std::size_t length = 0;  // 0: not a lead byte
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

// Valid ranges of the second byte exclude overlong forms, surrogates and code points past U+10FFFF.
LeadByte classify(unsigned char lead) {
  if (lead < 0x80) return {1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  return {};
}

}  // namespace

std::string repair_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t index = 0;
  while (index < bytes.size()) {
    const LeadByte lead = classify(static_cast<unsigned char>(bytes[index]));
    if (lead.length == 0) {
      text += kReplacementCharacter;
      ++index;
      continue;
    }
    std::size_t taken = 1;
    while (taken < lead.length && index + taken < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[index + taken]);
      // Only the second byte can have a range narrower than a continuation byte's; the third and
      // fourth bytes always take 0x80–0xBF.
      const unsigned char low = taken == 1 ? lead.second_low : 0x80;
      const unsigned char high = taken == 1 ? lead.second_high : 0xBF;
      if (next < low || next > high) break;
      ++taken;
    }
    if (taken == lead.length) {
      text.append(bytes.substr(index, taken));
    } else {
      text += kReplacementCharacter;
    }
    // Advances only past the bytes accepted so far, so the byte that broke the sequence is
    // examined again. "\xE0\x80" gives two replacements: 0x80 is outside 0xA0–0xBF, and on its own
    // it is no lead byte.
    index += taken;
  }
  return text;
}

}  // namespace quarn::app
