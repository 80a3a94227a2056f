/*
 * Parses and serialises the host part of a URL. `parse_host` sends bracketed input to
 * `parse_ipv6`, which fills eight 16-bit pieces that `serialize_ipv6` prints in compressed form.
 * It checks opaque hosts for forbidden characters and percent-encodes them. Everything else is
 * percent-decoded, passed through `domain_to_ascii` (lower-casing or libidn2), checked for
 * forbidden domain code points and, when the last label looks numeric, reparsed by `parse_ipv4`
 * into dotted decimal. Each failure reaches the caller under the code "invalid_host".
 */
#include "base/url_host.h"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/url_percent.h"

namespace quarn::url_detail {
namespace {

// The message quotes the raw input so the caller can see which host failed; `parse_host` also uses
// this to rewrap `domain_to_ascii`'s "idna" errors.
Error invalid_host(std::string_view input, std::string_view why) {
  return make_error("invalid_host",
                    "invalid host \"" + std::string(input) + "\": " + std::string(why));
}

// This set is checked only after domain to ASCII, so a percent-decoded '%' or control byte is
// caught here.
bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Always returns at least one part, so `back()` is safe for callers: "" gives {""}, and "a..b."
// gives {"a", "", "b", ""}. The trailing empty part is left for callers to drop.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

// A label starting with "xn--" in any case must also go through libidn2, so that the punycode is
// checked even in an all-ASCII domain.
bool needs_idna_processing(std::string_view domain) {
  const bool ascii = std::all_of(domain.begin(), domain.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return true;
  const auto labels = split_dots(domain);
  return std::any_of(labels.begin(), labels.end(), [](std::string_view label) {
    return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
           label[2] == '-' && label[3] == '-';
  });
}

// The URL Standard's domain to ASCII, not strict: UTS #46 ToASCII with non-transitional
// processing, done by libidn2. An ASCII domain without punycode labels only needs lower-casing.
Result<std::string> domain_to_ascii(const std::string& domain) {
  if (!needs_idna_processing(domain)) {
    std::string lowered;
    lowered.reserve(domain.size());
    for (const char c : domain) lowered += ascii_lower(c);
    return lowered;
  }
  // A C text ends at the first NUL, which no host may hold anyway.
  if (domain.find('\0') != std::string::npos) return make_error("idna", "NUL in host");
  // libidn2 allocates the result; it is copied into a `std::string` before `idn2_free` releases
  // it.
  char* converted = nullptr;
  const int status =
      idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                     reinterpret_cast<std::uint8_t**>(&converted), IDN2_NONTRANSITIONAL);
  // The "idna" code is internal; `parse_host` turns it into "invalid_host" with this message.
  if (status != IDN2_OK) return make_error("idna", idn2_strerror(status));
  std::string ascii(converted);
  idn2_free(converted);
  return ascii;
}

// Parses one dotted part the way inet_aton does: decimal, 0x hexadecimal, or 0-prefixed octal.
// Values beyond 32 bits are clamped so that they still compare as too large.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  // Parts left empty by "1..2" fail here. A bare "0x" strips to an empty part, skips the loop and
  // yields 0.
  if (part.empty()) return std::nullopt;
  unsigned radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char ch : part) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned digit = 0;
    if (is_ascii_digit(c)) {
      digit = c - '0';
    } else if (radix == 16 && is_ascii_hex(c)) {
      // OR-ing 0x20 folds 'A'-'F' to lower case before the subtraction.
      digit = (c | 0x20) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    if (digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // The clamp stops overflow. The clamped value is above every limit in `parse_ipv4` (at most
    // 2^32), so it still fails there.
    if (value > 0xFFFFFFFFFULL) value = 0xFFFFFFFFFULL;
  }
  return value;
}

// One trailing dot is ignored ("1.2.3.4." counts), but a lone "" does not end in a number.
bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const auto last = parts.back();
  // The digits-only test catches parts such as "09" that `parse_ipv4_number` rejects as bad octal.
  // The host is still sent to `parse_ipv4`, which then fails it instead of treating it as a
  // domain.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

Result<std::string> parse_ipv4(std::string_view input) {
  auto parts = split_dots(input);
  // Drops one trailing dot only. "1.2.3.4.." keeps an empty part and fails as not a number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return invalid_host(input, "an IPv4 address has at most four parts");
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return invalid_host(input, "IPv4 part is not a number");
    numbers.push_back(*number);
  }
  // Every part but the last is a single byte. The last fills all remaining bytes.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return invalid_host(input, "IPv4 part exceeds 255");
  }
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return invalid_host(input, "IPv4 address out of range");
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((address >> shift) & 0xFF);
  }
  return out;
}

// `best_length` starts at 1 and the comparison is strict, so only runs of two or more zeros
// compress, and the first of equal runs wins. Pieces 1,0,0,2,0,0,0,3 give "1:0:0:2::3".
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& pieces) {
  // Compress the first longest run of two or more zero pieces.
  int best_start = -1;
  int best_length = 1;
  for (int i = 0; i < 8;) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && pieces[i] == 0) continue;
    ignore0 = false;
    if (i == best_start) {
      // Except at the start, the previous piece has already written its ':', so one more makes
      // "::". With 1,0,…,0 this gives "1::".
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string piece;
    // Hex digits are built without leading zeros, and a zero piece prints "0".
    for (std::uint16_t value = pieces[i]; value != 0; value >>= 4)
      piece.insert(piece.begin(), digits[value & 0xF]);
    out += piece.empty() ? "0" : piece;
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// `compress` is the piece index where "::" appeared. Pieces after it are later swapped to the end
// of the array.
Result<std::string> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t pointer = 0;
  // Past the end, `at` returns -1, so lookahead never reads out of bounds.
  const auto at = [&](std::size_t i) -> int {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
  };
  const auto fail = [&](std::string_view why) { return invalid_host(input, why); };
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return fail("IPv6 address cannot start with a single \":\"");
    pointer += 2;
    // After a leading "::" the piece index becomes 1. For "::1" the 1 lands in piece 1, and the
    // swap loop moves it to piece 7.
    compress = ++piece_index;
  }
  while (at(pointer) != -1) {
    if (piece_index == 8) return fail("IPv6 address has too many pieces");
    // A ':' at the start of a piece is the second colon of "::", since the first was consumed
    // after the previous piece.
    if (at(pointer) == ':') {
      if (compress != -1) return fail("IPv6 address has more than one \"::\"");
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    // At most four hex digits are read. In "12345" the fifth digit fails as an unexpected
    // character.
    while (length < 4 && at(pointer) != -1 &&
           is_ascii_hex(static_cast<unsigned char>(at(pointer)))) {
      const auto c = static_cast<unsigned char>(at(pointer));
      value = value * 16 + (is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      ++pointer;
      ++length;
    }
    // A dot shows the digits just read were decimal IPv4, so the pointer rewinds to reparse them.
    if (at(pointer) == '.') {
      if (length == 0) return fail("IPv4 part of an IPv6 address is empty");
      pointer -= length;
      // The embedded IPv4 address fills two pieces, so it must start at piece 6 or earlier.
      if (piece_index > 6) return fail("IPv4 part of an IPv6 address comes too late");
      int numbers_seen = 0;
      while (at(pointer) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return fail("malformed IPv4 part of an IPv6 address");
          }
        }
        if (at(pointer) == -1 || !is_ascii_digit(static_cast<unsigned char>(at(pointer)))) {
          return fail("malformed IPv4 part of an IPv6 address");
        }
        while (at(pointer) != -1 && is_ascii_digit(static_cast<unsigned char>(at(pointer)))) {
          const int number = at(pointer) - '0';
          // A leading zero is rejected: "01" fails, and "0" alone passes.
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return fail("IPv4 part of an IPv6 address has a leading zero");
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return fail("IPv4 part of an IPv6 address exceeds 255");
          ++pointer;
        }
        // Two bytes make one piece, high byte first. The index advances after the second and
        // fourth numbers.
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return fail("IPv4 part of an IPv6 address is too short");
      // The IPv4 part must end the address. Breaking here skips the store below, because its
      // pieces are already written.
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      if (at(pointer) == -1) return fail("IPv6 address ends with \":\"");
    } else if (at(pointer) != -1) {
      return fail("unexpected character in IPv6 address");
    }
    address[piece_index++] = static_cast<std::uint16_t>(value);
  }
  // For "1::2": pieces are [1,2,0,…], compress=1 and piece_index=2, so one swap moves 2 into piece
  // 7.
  if (compress != -1) {
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return fail("IPv6 address has too few pieces");
  }
  return serialize_ipv6(address);
}

Result<std::string> parse_host(std::string_view input, HostKind kind) {
  if (!input.empty() && input.front() == '[') {
    // Input starting with '[' must end with ']', or the host fails.
    if (input.back() != ']') return invalid_host(input, "unclosed IPv6 address");
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return address.error();
    return "[" + address.value() + "]";
  }
  // Opaque hosts keep their case and may contain '%'. Only the forbidden host set is rejected
  // before C0-control encoding.
  if (kind == HostKind::opaque) {
    for (const char c : input) {
      if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
        return invalid_host(input, "forbidden character in host");
      }
    }
    return percent_encode(input, EncodeSet::c0_control);
  }
  // Decoding comes before IDNA, so "%41" becomes "a" and encoded forbidden bytes are caught below.
  auto converted = domain_to_ascii(percent_decode(input));
  if (!converted) return invalid_host(input, converted.error().message);
  const std::string ascii = std::move(converted).value();
  if (ascii.empty()) return invalid_host(input, "empty host");
  for (const char c : ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return invalid_host(input, "forbidden character in host");
    }
  }
  if (ends_in_a_number(ascii)) return parse_ipv4(ascii);
  return ascii;
}

}  // namespace quarn::url_detail
