/*
 * Computes SHA-256 over a byte string in one pass. Whole 64-byte blocks are compressed straight
 * from the input. The remaining bytes, a 0x80 marker and the 64-bit bit length are then laid into
 * a zeroed buffer of one or two blocks, which is compressed too. compress_block updates the
 * eight-word running state, which sha256 finally writes out big-endian as the 32-byte digest.
 */
#include "tools/asset_packer/sha256.h"

#include <bit>
#include <cstddef>

namespace quarn::tools {
namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

using State = std::array<std::uint32_t, 8>;

// Mixes one 64-byte block into state; block must point at 64 readable bytes.
void compress_block(State& state, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> schedule{};
  // The first 16 schedule words are the block read as big-endian 32-bit words.
  for (std::size_t index = 0; index < 16; ++index) {
    schedule[index] = static_cast<std::uint32_t>(block[index * 4]) << 24 |
                      static_cast<std::uint32_t>(block[index * 4 + 1]) << 16 |
                      static_cast<std::uint32_t>(block[index * 4 + 2]) << 8 |
                      static_cast<std::uint32_t>(block[index * 4 + 3]);
  }
  // Each of the other 48 words derives from four earlier ones, so they must be filled in
  // increasing order.
  for (std::size_t index = 16; index < 64; ++index) {
    const std::uint32_t w15 = schedule[index - 15];
    const std::uint32_t w2 = schedule[index - 2];
    const std::uint32_t s0 = std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3);
    const std::uint32_t s1 = std::rotr(w2, 17) ^ std::rotr(w2, 19) ^ (w2 >> 10);
    schedule[index] = schedule[index - 16] + s0 + schedule[index - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state;
  // All additions wrap modulo 2^32, as unsigned arithmetic does.
  for (std::size_t index = 0; index < 64; ++index) {
    const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t temp1 = h + sum1 + choice + kRoundConstants[index] + schedule[index];
    const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t temp2 = sum0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + temp1;
    d = c;
    c = b;
    b = a;
    a = temp1 + temp2;
  }
  const State rounds{a, b, c, d, e, f, g, h};
  // The round result is added to the state from before the block, not written over it.
  for (std::size_t index = 0; index < state.size(); ++index) state[index] += rounds[index];
}

}  // namespace

Sha256Digest sha256(std::string_view bytes) {
  State state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t whole_blocks = bytes.size() / 64;
  for (std::size_t block = 0; block < whole_blocks; ++block)
    compress_block(state, data + block * 64);

  // The tail, the 0x80 marker and the message length in bits, padded to one or two blocks.
  std::array<std::uint8_t, 128> tail{};
  // Example: 60 bytes give rest 60, and after the marker at 60 the first block has no room for the
  // 8 length bytes, so tail_size is 128 and the length goes to bytes 120..127. With 55 bytes the
  // marker sits at 55 and the length at 56..63, in one block.
  const std::size_t rest = bytes.size() % 64;
  for (std::size_t index = 0; index < rest; ++index) tail[index] = data[whole_blocks * 64 + index];
  // rest is at most 63, so the marker always fits; an empty input gives one block of marker, zeros
  // and a zero length.
  tail[rest] = 0x80;
  const std::size_t tail_size = rest < 56 ? 64 : 128;
  const std::uint64_t bit_length = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (std::size_t index = 0; index < 8; ++index) {
    // The length is stored big-endian in the buffer's last eight bytes.
    tail[tail_size - 1 - index] = static_cast<std::uint8_t>(bit_length >> (8 * index));
  }
  for (std::size_t offset = 0; offset < tail_size; offset += 64)
    compress_block(state, &tail[offset]);

  Sha256Digest digest{};
  for (std::size_t index = 0; index < state.size(); ++index) {
    for (std::size_t byte = 0; byte < 4; ++byte) {
      // Each state word becomes four digest bytes, most significant first.
      digest[index * 4 + byte] = static_cast<std::uint8_t>(state[index] >> (24 - 8 * byte));
    }
  }
  return digest;
}

}  // namespace quarn::tools
