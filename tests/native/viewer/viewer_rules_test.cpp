#include "core/viewer/viewer_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cv::viewer {
namespace {

TEST(ViewerRules, FitZoom) {
  EXPECT_EQ(FitZoom(1280, 800, 640, 400), 100);   // smaller than the screen: not enlarged
  EXPECT_EQ(FitZoom(1280, 800, 2560, 1600), 50);
  EXPECT_EQ(FitZoom(1000, 1000, 4000, 2000), 25);
  EXPECT_EQ(FitZoom(100, 100, 0, 0), 100);
}

TEST(ViewerRules, FitTakesTheNearestStepsPlace) {
  auto steps = StepsWithFit(47);  // between 40 and 50, nearer 50
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 50.0), 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 47.0), 1);
  steps = StepsWithFit(42);       // nearer 40
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 40.0), 0);
  steps = StepsWithFit(45);       // a tie: the upper one goes
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 40.0), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 50.0), 0);
  EXPECT_EQ(StepsWithFit(100).size(), 22u);
  EXPECT_EQ(StepsWithFit(2)[0], 2);  // at the ends nothing is replaced
}

TEST(ViewerRules, StepsInAndOut) {
  struct {
    double current, fit, in, out;
  } cases[] = {
      {47, 47, 60, 40}, {100, 100, 125, 80}, {5000, 100, 5000, 3000}, {2, 100, 5, 2}, {55, 47, 60, 47}, {30, 33, 33, 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZoomIn(c.current, c.fit), c.in) << c.current << " fit " << c.fit;
    EXPECT_EQ(ZoomOut(c.current, c.fit), c.out) << c.current << " fit " << c.fit;
  }
}

TEST(ViewerRules, LoupeMagnificationSizeAndShape) {
  struct {
    int ratio;
    uint64_t pixels;
    double zoom, p;
  } cases[] = {
      {0, 1'000'000, 100, 1.5}, {0, 1'000'000, 50, 1.0},  // 1.5 at 50 %: at most 100 % -> actual pixels
      {1, 1'000'000, 100, 2.0}, {2, 1'000'000, 80, 2.5}, {3, 1'000'000, 80, 3.0}, {7, 1'000'000, 80, 2.0},
      {3, 3'000'000, 80, 1.5},  {3, 5'999'999, 60, 1.0}, {3, 6'000'000, 100, 1.0}, {1, 7'000'000, 20, 1.0},
  };
  for (const auto& c : cases) EXPECT_EQ(LoupeMagnification(c.ratio, c.pixels, c.zoom), c.p) << c.ratio << " " << c.pixels;
  const int sides[] = {100, 150, 200, 300, 400, 500, 550, 600, 650, 0};
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(LoupeSide(i), sides[i]) << i;
  EXPECT_EQ(LoupeSide(-1), 0);
  EXPECT_EQ(LoupeShapeFor(0), LoupeShape::kSquare);
  EXPECT_EQ(LoupeShapeFor(1), LoupeShape::kRoundedSquare);
  EXPECT_EQ(LoupeShapeFor(2), LoupeShape::kCircle);
  EXPECT_TRUE(LoupeAvailable(50, 50, 2));
  EXPECT_FALSE(LoupeAvailable(60, 50, 2));   // above the fit value: pans
  EXPECT_TRUE(LoupeAvailable(100, 100, 1.0));   // at p x 100 still
  EXPECT_FALSE(LoupeAvailable(150, 200, 1.0));  // above p x 100: pans
}

TEST(ViewerRules, SizeTexts) {
  EXPECT_EQ(FileSizeText(std::nullopt), "N/A");
  EXPECT_EQ(FileSizeText(1), "1KB");
  EXPECT_EQ(FileSizeText(2048), "2KB");
  EXPECT_EQ(FileSizeText(2049), "3KB");
  EXPECT_EQ(PropertiesText(1920, 1080, 24), "1920 x 1080 (2.07MP)   24bit");
  EXPECT_EQ(PropertiesText(10, 10, 0), "10 x 10 (0.00MP)");
  EXPECT_EQ(ComparisonSizeText(0), "N/A");
  EXPECT_EQ(ComparisonSizeText(999), "999 bytes");
  EXPECT_EQ(ComparisonSizeText(10239), "10,239 bytes");
  EXPECT_EQ(ComparisonSizeText(10240), "10KB");
  EXPECT_EQ(ComparisonSizeText(5'000'000'000ULL), "4,882,813KB");
}

TEST(ViewerRules, ZoomRectangleFillsTheClient) {
  // 1000 x 800 client at 100 % with image point (500, 400) in the middle.
  auto t = ZoomToRectangle(100, 500, 400, 1000, 800, 100, 100, 300, 200);
  ASSERT_TRUE(t);
  EXPECT_DOUBLE_EQ(t->zoom, 500);  // 200 x 100 into 1000 x 800: the width decides
  EXPECT_DOUBLE_EQ(t->centre_x, 200);
  EXPECT_DOUBLE_EQ(t->centre_y, 150);
  // Dragged the other way round, at 200 %: the same middle, in image pixels of half the size.
  t = ZoomToRectangle(200, 500, 400, 1000, 800, 700, 600, 500, 400);
  ASSERT_TRUE(t);
  EXPECT_DOUBLE_EQ(t->zoom, 800);  // 200 x 200: the height decides
  EXPECT_DOUBLE_EQ(t->centre_x, 550);
  EXPECT_DOUBLE_EQ(t->centre_y, 450);
  // The zoom stops at 5000; a click is no rectangle.
  EXPECT_DOUBLE_EQ(ZoomToRectangle(3000, 0, 0, 1000, 800, 0, 0, 10, 10)->zoom, 5000);
  EXPECT_FALSE(ZoomToRectangle(100, 0, 0, 1000, 800, 10, 10, 12, 40));
  EXPECT_FALSE(ZoomToRectangle(5000, 0, 0, 1000, 800, 0, 0, 100, 100));
}

}  // namespace
}  // namespace cv::viewer
