#pragma once

#include <cstdint>
#include <string_view>

namespace quarn::app {

// The three hash values a key contributes to the displacement scheme of PerfectHashMap: g picks the
// displacement pair, f1 and f2 are mixed with it into a slot. The packer and the table must agree
// on this function, which is why both include this header.
struct KeyHash {
  std::uint32_t g = 0;
  std::uint32_t f1 = 0;
  std::uint32_t f2 = 0;
};

constexpr std::uint64_t mix64(std::uint64_t value) {
  value += 0x9e3779b97f4a7c15ULL;
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

constexpr KeyHash hash_key(std::uint64_t seed, std::string_view key) {
  std::uint64_t state = 0xcbf29ce484222325ULL ^ mix64(seed);
  for (const char character : key) {
    state ^= static_cast<unsigned char>(character);
    state *= 0x100000001b3ULL;
  }
  const std::uint64_t first = mix64(state);
  const std::uint64_t second = mix64(state ^ 0x6a09e667f3bcc908ULL);
  return KeyHash{static_cast<std::uint32_t>(first >> 32), static_cast<std::uint32_t>(first),
                 static_cast<std::uint32_t>(second)};
}

struct Displacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

constexpr std::uint32_t displaced_slot(const KeyHash& hash, const Displacement& displacement,
                                       std::uint32_t slot_count) {
  const std::uint32_t mixed = displacement.d2 + hash.f1 * displacement.d1 + hash.f2;  // modulo 2^32
  return mixed % slot_count;
}

}  // namespace quarn::app
