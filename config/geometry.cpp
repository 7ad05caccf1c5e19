#include "config/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace corvane::config {
namespace {

double clamp_to(double value, const std::optional<double>& min, const std::optional<double>& max) {
  if (min) value = std::max(value, *min);
  if (max) value = std::min(value, *max);
  return value;
}

std::int64_t to_physical(double logical, double scale) {
  return static_cast<std::int64_t>(std::llround(logical * scale));
}

}  // namespace

double scale_factor(std::uint32_t dpi) {
  return static_cast<double>(dpi) / 96.0;
}

PhysicalSize inner_physical_size(const WindowConfig& window, double scale) {
  return {to_physical(clamp_to(window.width, window.minWidth, window.maxWidth), scale),
          to_physical(clamp_to(window.height, window.minHeight, window.maxHeight), scale)};
}

std::optional<PhysicalSize> min_physical_size(const WindowConfig& window, double scale) {
  if (!window.minWidth && !window.minHeight) return std::nullopt;
  return PhysicalSize{to_physical(window.minWidth.value_or(0), scale),
                      to_physical(window.minHeight.value_or(0), scale)};
}

LogicalPoint centred_position(PhysicalSize inner, const std::optional<PhysicalRect>& frame,
                              const std::optional<PhysicalRect>& work_area,
                              const PhysicalRect& monitor, double scale) {
  PhysicalSize outer = inner;
  if (frame) {
    // Side borders and the title bar count; the bottom border does not, so the window sits a
    // little below the exact centre of its outer rectangle.
    outer.width += frame->width();
    outer.height += -frame->top;
  }
  const PhysicalRect& area = work_area ? *work_area : monitor;
  // Integer division truncates toward zero, which is the rounding wanted when the window is
  // larger than the area and the offset is negative.
  const std::int64_t x = area.left + (area.width() - outer.width) / 2;
  const std::int64_t y = area.top + (area.height() - outer.height) / 2;
  return {static_cast<double>(x) / scale, static_cast<double>(y) / scale};
}

}  // namespace corvane::config
