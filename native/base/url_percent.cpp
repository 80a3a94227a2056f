/*
 * Decides which bytes each URL part writes as %XX, appends text with those bytes escaped in
 * upper-case hex, and turns valid %XX triples back into bytes. The sets nest: special_query and
 * path build on query, and userinfo builds on path, while fragment and c0_control stand on their
 * own.
 */
#include "base/url_percent.h"

namespace quarn::url_detail {
namespace {

// Called only after is_ascii_hex accepted c; setting bit 0x20 folds 'A'-'F' onto 'a'-'f', so 'C'
// (0x43) becomes 'c' and gives 12.
int hex_value(unsigned char c) {
  if (is_ascii_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

}  // namespace

bool in_encode_set(unsigned char c, EncodeSet set) {
  // Every set escapes bytes outside printable ASCII, including DEL and each byte of a multi-byte
  // UTF-8 sequence.
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::special_query:
      return in_encode_set(c, EncodeSet::query) || c == '\'';
    case EncodeSet::path:
      return in_encode_set(c, EncodeSet::query) || c == '?' || c == '^' || c == '`' || c == '{' ||
             c == '}';
    case EncodeSet::userinfo:
      // The range '[' to '^' adds '[', backslash, ']' and '^'.
      return in_encode_set(c, EncodeSet::path) || c == '/' || c == ':' || c == ';' || c == '=' ||
             c == '@' || (c >= '[' && c <= '^') || c == '|';
  }
  return true;
}

void percent_encode_append(std::string& out, std::string_view text, EncodeSet set) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_encode_set(c, set)) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0x0F];
    } else {
      out += ch;
    }
  }
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  std::string out;
  percent_encode_append(out, text, set);
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%' && i + 2 < text.size() && is_ascii_hex(static_cast<unsigned char>(text[i + 1])) &&
        is_ascii_hex(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(hex_value(static_cast<unsigned char>(text[i + 1])) * 16 +
                               hex_value(static_cast<unsigned char>(text[i + 2])));
      // Skips both hex digits, and the loop's ++i then moves past the second. A '%' without two
      // following hex digits takes the else branch and is kept as is.
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace quarn::url_detail
