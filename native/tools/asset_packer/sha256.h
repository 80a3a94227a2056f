/*
 * The 32-byte SHA-256 digest type and the function computing it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarn::tools {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

}  // namespace quarn::tools
