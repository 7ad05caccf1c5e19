#pragma once
// The default window icon: 32 x 32 pixels, 8-bit RGBA, rows from the top, decoded at build time
// from the first image of icons/icon.ico, so the window and the executable show the same picture.
#include <cstdint>
#include <span>

namespace corvane::config {

struct Icon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

Icon default_window_icon();

}  // namespace corvane::config
