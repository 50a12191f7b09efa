/*
 * Checks that DpiScale converts 96-DPI values to a given DPI with rounding.
 */
#include "core/geometry/dpi_scale.h"

#include <gtest/gtest.h>

namespace cv::geo {
namespace {

// Each result is value × dpi / 96: 144 × 23 / 96 = 34.5 gives 35, and 72 × 3 / 96 = 2.25 gives 2.
// A zero or negative DPI leaves values unscaled, and 2^30 × 144 needs a wider intermediate than
// int.
TEST(DpiScale, RoundsToTheNearestPixelHalvesAwayFromZero) {
  struct Case {
    int dpi, value, expected;
  };
  const Case cases[] = {
      {96, 23, 23},    {96, -7, -7},     {144, 23, 35},  {144, 22, 33},   {144, -23, -35}, {144, 1, 2},
      {120, 18, 23},   {120, 2, 3},      {120, 4, 5},    {168, 16, 28},   {192, 23, 46},   {72, 3, 2},
      {0, 23, 23},     {-144, 23, 23},   {144, 0, 0},    {144, 1 << 30, 1610612736},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DpiScale(c.dpi)(c.value), c.expected) << c.dpi << " dpi, " << c.value;
  }
  EXPECT_EQ(DpiScale(-1).dpi(), 96);
}

}  // namespace
}  // namespace cv::geo
