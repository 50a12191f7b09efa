/*
 * Tests the spotlight, which leaves a selected area as it is and changes everything outside it.
 * Negative brightening darkens towards black, positive brightening lightens towards white, and the
 * grey option turns the outside to grey. A soft edge lies between inside and outside, and a mask
 * can narrow the selected area within its bounds. The edge radius and pad helpers are checked as
 * exact values.
 */
#include "core/adjust/spotlight.h"

#include <gtest/gtest.h>

#include "test_images.h"

namespace cv::adjust {
namespace {

using testing::At;
using testing::Solid;

// Both helpers are pinned to exact values; the pad grows with the edge, from 39 at edge 2 to 95 at
// edge 10.
TEST(Spotlight, EdgeRadiusAndPad) {
  struct {
    int edge, dark;
    double radius;
  } cases[] = {{2, 0, 1.75}, {2, -1, 1.875}, {2, 3, 1.9375}, {3, -5, 6.0}, {10, -10, 34.125}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(SpotlightEdgeRadius(c.edge, c.dark), c.radius);
  EXPECT_EQ(SpotlightPad(2), 39);
  EXPECT_EQ(SpotlightPad(10), 95);
}

TEST(Spotlight, DarkestLeavesTheInsideAndBlackensFarAway) {
  Image img = Solid(300, 300, Rgb(200, 160, 120));
  SpotlightOptions o;
  o.edge = 2;
  o.brightening = -10;
  // The rectangle covers x and y 100..159. (110, 110) lies 10 pixels inside and is kept; (99, 130)
  // lies one pixel outside and gets only part of the darkening.
  ASSERT_TRUE(ApplySpotlight(img.view(), Rect{100, 100, 60, 60}, {}, o).ok());
  EXPECT_EQ(At(img, 130, 130), Rgb(200, 160, 120));
  EXPECT_EQ(At(img, 110, 110), Rgb(200, 160, 120));
  EXPECT_EQ(At(img, 10, 10), Rgb(0, 0, 0));
  EXPECT_EQ(At(img, 299, 130), Rgb(0, 0, 0));
  // Just outside the edge: between the two.
  const Bgra edge = At(img, 99, 130);
  EXPECT_GT(edge.r, 0);
  EXPECT_LT(edge.r, 200);
}

TEST(Spotlight, LighteningAndGreyOutside) {
  Image img = Solid(200, 200, Rgb(200, 100, 50));
  SpotlightOptions o;
  o.brightening = 10;
  ASSERT_TRUE(ApplySpotlight(img.view(), Rect{80, 80, 40, 40}, {}, o).ok());
  // Brightening +10 is the opposite end: far from the rectangle, every channel reaches 255.
  EXPECT_EQ(At(img, 5, 5), Rgb(255, 255, 255));
  EXPECT_EQ(At(img, 100, 100), Rgb(200, 100, 50));

  Image grey = Solid(200, 200, Rgb(200, 100, 40));
  o.brightening = 0;
  o.grey = true;
  ASSERT_TRUE(ApplySpotlight(grey.view(), Rect{80, 80, 40, 40}, {}, o).ok());
  EXPECT_EQ(At(grey, 5, 5), Rgb(123, 123, 123));  // Y = 123.4
  EXPECT_EQ(At(grey, 100, 100), Rgb(200, 100, 40));
}

TEST(Spotlight, MaskShapesTheLight) {
  // Only the left half of the bounds is selected: its right half darkens like the outside.
  Image img = Solid(400, 200, Rgb(100, 100, 100));
  // Only mask columns 0..99 are filled, and they map to picture x 100..199. Picture x 280 falls on
  // mask column 180, so it darkens like the outside.
  auto mask = Image::Create(200, 100, PixelFormat::kGray8);
  for (int y = 0; y < 100; ++y) std::fill(mask->row(y), mask->row(y) + 100, uint8_t{255});
  SpotlightOptions o;
  o.brightening = -10;
  ASSERT_TRUE(ApplySpotlight(img.view(), Rect{100, 50, 200, 100}, mask->view(), o).ok());
  EXPECT_EQ(At(img, 150, 100).r, 100);
  EXPECT_EQ(At(img, 280, 100).r, 0);
}

TEST(Spotlight, NothingAskedChangesNothing) {
  Image img = Solid(50, 50, Rgb(100, 100, 100));
  SpotlightOptions o;
  o.brightening = 0;
  // With brightening 0 and the other defaults, changes_nothing() holds, and the apply call then
  // leaves every pixel as it was.
  EXPECT_TRUE(o.changes_nothing());
  ASSERT_TRUE(ApplySpotlight(img.view(), Rect{10, 10, 5, 5}, {}, o).ok());
  EXPECT_EQ(At(img, 0, 0), Rgb(100, 100, 100));
}

}  // namespace
}  // namespace cv::adjust
