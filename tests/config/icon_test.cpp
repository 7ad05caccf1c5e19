#include "config/icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

// icons/32x32.png decoded at build time by the test's own build rule.
namespace corvane::test {
extern const std::span<const unsigned char> icon_32_png_rgba;
}  // namespace corvane::test

namespace corvane::config {
namespace {

TEST(WindowIcon, Is32By32OpaqueRgba) {
  const Icon icon = default_window_icon();
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) {
    ASSERT_EQ(icon.rgba[i], 255) << "pixel " << i / 4 << " is not opaque";
  }
}

TEST(WindowIcon, IsThePictureOfThe32PixelIcon) {
  // The window icon comes from the .ico's first image; the 32x32 PNG is the same artwork.
  const Icon icon = default_window_icon();
  ASSERT_EQ(test::icon_32_png_rgba.size(), icon.rgba.size());
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), test::icon_32_png_rgba.begin()));
  // And it is a picture, not a flat colour.
  EXPECT_FALSE(std::all_of(icon.rgba.begin(), icon.rgba.end(),
                           [&](std::uint8_t b) { return b == icon.rgba[0] || b == 255; }));
}

}  // namespace
}  // namespace corvane::config
