#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quarn::context {

// Straight-alpha RGBA pixels, row by row from the top row, four bytes per pixel.
struct Icon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

inline constexpr int kDefaultWindowIconSize = 32;
inline constexpr std::size_t kDefaultWindowIconBytes =
    std::size_t{kDefaultWindowIconSize} * kDefaultWindowIconSize * 4;

// The emblem of icons/32x32.png, for windows without an icon of their own.
extern const std::array<std::uint8_t, kDefaultWindowIconBytes> kDefaultWindowIconPixels;

// A view of the constant pixels; nothing is copied.
inline Icon default_window_icon() {
  return Icon{kDefaultWindowIconSize, kDefaultWindowIconSize, kDefaultWindowIconPixels};
}

}  // namespace quarn::context
