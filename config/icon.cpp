/*
 * Returns the embedded pixel data with its fixed 32 by 32 size, which at four bytes a pixel is
 * 4096 bytes.
 */
#include "config/icon.hpp"

namespace corvane::config {
namespace embedded {
extern const std::span<const unsigned char> window_icon_rgba;
}  // namespace embedded

Icon default_window_icon() {
  return Icon{embedded::window_icon_rgba, 32, 32};
}

}  // namespace corvane::config
