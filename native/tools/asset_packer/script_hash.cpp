/*
 * Encodes bytes as padded Base64, and wraps the Base64 of a script's SHA-256 digest in the quoted
 * 'sha256-…' form of a content-security-policy source.
 */
#include "tools/asset_packer/script_hash.h"

#include <algorithm>
#include <cstdint>

#include "tools/asset_packer/sha256.h"

namespace quarn::tools {

std::string base64_encode(std::string_view bytes) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t index = 0; index < bytes.size(); index += 3) {
    // The last group may hold only one or two bytes; the missing bytes stay zero in the 24-bit
    // group.
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - index);
    std::uint32_t group = 0;
    for (std::size_t byte = 0; byte < 3; ++byte) {
      group <<= 8;
      if (byte < count) group |= static_cast<std::uint8_t>(bytes[index + byte]);
    }
    for (std::size_t sextet = 0; sextet < 4; ++sextet) {
      // A group of count bytes yields count + 1 characters, and '=' fills the rest: two bytes give
      // three characters and one '=', one byte gives two and '=='.
      encoded.push_back(sextet <= count ? kAlphabet[(group >> (18 - 6 * sextet)) & 0x3F] : '=');
    }
  }
  return encoded;
}

std::string script_hash_source(std::string_view script) {
  const Sha256Digest digest = sha256(script);
  // The 32-byte digest always encodes to 44 characters, ending in one '='.
  const std::string_view digest_bytes(reinterpret_cast<const char*>(digest.data()), digest.size());
  return "'sha256-" + base64_encode(digest_bytes) + "'";
}

}  // namespace quarn::tools
