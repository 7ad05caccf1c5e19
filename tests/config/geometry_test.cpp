#include "config/geometry.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

WindowConfig main_definition() {
  return main_window("https://app.example/").value();
}

// What the system reports for a standard overlapped window's frame at 100 % and 150 %: side and
// bottom borders, and the title bar plus top border above the client area.
constexpr PhysicalRect kFrame100{-8, -31, 8, 8};
constexpr PhysicalRect kFrame150{-11, -45, 11, 11};

TEST(Geometry, ScaleFactorIsDpiOver96) {
  EXPECT_DOUBLE_EQ(scale_factor(96), 1.0);
  EXPECT_DOUBLE_EQ(scale_factor(144), 1.5);
  EXPECT_DOUBLE_EQ(scale_factor(120), 1.25);
  EXPECT_DOUBLE_EQ(scale_factor(192), 2.0);
}

TEST(Geometry, ClientAndMinimumSizesInPhysicalPixels) {
  const auto w = main_definition();
  EXPECT_EQ(inner_physical_size(w, 1.0), (PhysicalSize{1200, 820}));
  EXPECT_EQ(inner_physical_size(w, 1.5), (PhysicalSize{1800, 1230}));
  EXPECT_EQ(min_physical_size(w, 1.0), (PhysicalSize{380, 600}));
  EXPECT_EQ(min_physical_size(w, 1.5), (PhysicalSize{570, 900}));
  // 1200 x 1.25 = 1500 exactly; 820 x 1.75 = 1435; 380 x 1.75 = 665.
  EXPECT_EQ(inner_physical_size(w, 1.25), (PhysicalSize{1500, 1025}));
  EXPECT_EQ(min_physical_size(w, 1.75), (PhysicalSize{665, 1050}));
}

TEST(Geometry, SizeKeptWithinMinimumAndMaximumThenRounded) {
  WindowConfig w = main_definition();
  w.width = 300;  // below minWidth 380
  w.maxHeight = 700;
  EXPECT_EQ(inner_physical_size(w, 1.0), (PhysicalSize{380, 700}));
  w.width = 401;
  w.minWidth.reset();
  w.minHeight.reset();
  EXPECT_FALSE(min_physical_size(w, 1.0));
  // 401 x 1.25 = 501.25 -> 501; 700 x 1.25 = 875.
  EXPECT_EQ(inner_physical_size(w, 1.25), (PhysicalSize{501, 875}));
  w.width = 402;  // 502.5 rounds to the nearest, away from the half: 503
  EXPECT_EQ(inner_physical_size(w, 1.25).width, 503);
}

TEST(Geometry, CentresInTheWorkAreaAboveTheTaskbar) {
  const PhysicalRect monitor{0, 0, 1920, 1080};
  const PhysicalRect work_area{0, 0, 1920, 1040};  // a 40-pixel taskbar at the bottom
  const auto pos = centred_position({1200, 820}, kFrame100, work_area, monitor, 1.0);
  // Outer size 1216 x 851 (the bottom border is not counted): (1920-1216)/2 = 352 and
  // (1040-851)/2 = 94.5, rounded toward zero.
  EXPECT_DOUBLE_EQ(pos.x, 352.0);
  EXPECT_DOUBLE_EQ(pos.y, 94.0);
}

TEST(Geometry, CentresAt150PercentAndConvertsBackToLogical) {
  const PhysicalRect monitor{0, 0, 2880, 1620};
  const PhysicalRect work_area{0, 0, 2880, 1560};
  const auto pos = centred_position({1800, 1230}, kFrame150, work_area, monitor, 1.5);
  // Outer 1822 x 1275: x = (2880-1822)/2 = 529, y = (1560-1275)/2 = 142.
  EXPECT_DOUBLE_EQ(pos.x, 529 / 1.5);
  EXPECT_DOUBLE_EQ(pos.y, 142 / 1.5);
}

TEST(Geometry, TopLandsAboveAWorkAreaLowerThanTheWindow) {
  const PhysicalRect monitor{0, 0, 1366, 768};
  const PhysicalRect work_area{0, 0, 1366, 728};
  const auto pos = centred_position({1200, 820}, kFrame100, work_area, monitor, 1.0);
  // (1366-1216)/2 = 75; (728-851)/2 = -61.5, toward zero: -61 (not -62).
  EXPECT_DOUBLE_EQ(pos.x, 75.0);
  EXPECT_DOUBLE_EQ(pos.y, -61.0);
}

TEST(Geometry, FallsBackToTheMonitorAndToNoFrame) {
  const PhysicalRect monitor{1920, 0, 3840, 1080};  // a second monitor to the right
  EXPECT_EQ(centred_position({1200, 820}, std::nullopt, std::nullopt, monitor, 1.0),
            (LogicalPoint{1920 + 360, 130}));
  const PhysicalRect work_area{1920, 40, 3840, 1080};  // a taskbar at the top
  EXPECT_EQ(centred_position({1200, 820}, kFrame100, work_area, monitor, 1.0),
            (LogicalPoint{1920 + 352, 40 + 94}));
}

}  // namespace
}  // namespace corvane::config
