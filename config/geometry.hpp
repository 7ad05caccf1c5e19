#pragma once
// Window geometry as pure functions, so every backend sizes and centres windows alike and the
// arithmetic is tested without a display. Physical pixels are whole device pixels; logical
// pixels are physical ones divided by the scale factor.
#include <cstdint>
#include <optional>

#include "config/window.hpp"

namespace corvane::config {

struct PhysicalSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

// Edges in physical pixels, as the platform reports rectangles.
struct PhysicalRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  std::int64_t width() const { return right - left; }
  std::int64_t height() const { return bottom - top; }
  bool operator==(const PhysicalRect&) const = default;
};

// The monitor's DPI over 96.
double scale_factor(std::uint32_t dpi);

// The client size the definition asks for, kept within its minimum and maximum sizes, in
// physical pixels (rounded to the nearest pixel).
PhysicalSize inner_physical_size(const WindowConfig& window, double scale);

// The smallest client size the user may resize to, in physical pixels; absent when the
// definition gives neither minimum. A missing one of the two is 0.
std::optional<PhysicalSize> min_physical_size(const WindowConfig& window, double scale);

// The top-left corner that centres a window of client size `inner` in the work area, in logical
// pixels. `frame` is the frame of a standard decorated window around an empty client rectangle
// (its left and top negative), absent when the platform could not say or the window has no
// decorations; `work_area` is absent when the platform could not say, and the whole monitor
// is used instead.
LogicalPoint centred_position(PhysicalSize inner, const std::optional<PhysicalRect>& frame,
                              const std::optional<PhysicalRect>& work_area,
                              const PhysicalRect& monitor, double scale);

}  // namespace corvane::config
