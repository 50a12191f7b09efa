#include "core/adjust/oil_sketch.h"

#include <gtest/gtest.h>

#include "test_images.h"

namespace cv::adjust {
namespace {

using testing::At;
using testing::Put;
using testing::Solid;

TEST(OilSketch, WorkCopySize) {
  struct Case {
    int w, h, ew, eh;
  } cases[] = {
      {3000, 2000, 1200, 800}, {1200, 1200, 1200, 1200}, {800, 1201, 799, 1200},
      {1201, 10, 1200, 10},    {5, 4, 5, 4},             {10000, 3, 1200, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WorkCopySize(c.w, c.h), (WorkSize{c.ew, c.eh})) << c.w << "x" << c.h;
  }
}

TEST(OilSketch, LargePicturesWorkOnAReducedCopy) {
  Image big = Solid(3000, 2000, Rgb(40, 90, 160));
  auto copy = MakeWorkCopy(big.view());
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(copy->width(), 1200);
  EXPECT_EQ(copy->height(), 800);
  EXPECT_EQ(At(*copy, 600, 400), Rgb(40, 90, 160));
}

TEST(OilSketch, OilAmountOneUsesATwoByTwoWindowAndTiesGoLow) {
  // Columns: dark, light. Two dark pixels (both bin 0) against two light ones (bin 50) in the
  // window of (0, 0): a tie, so the dark bin wins with the mean of (0,0,0) and (2,2,2).
  Image src = Solid(2, 2, Rgb(250, 250, 250));
  Put(src, 0, 0, Rgb(0, 0, 0));
  Put(src, 0, 1, Rgb(2, 2, 2));
  Image dst = Solid(2, 2, Rgb(9, 9, 9));
  ASSERT_TRUE(OilPaint(src.view(), dst.view(), 1).ok());
  EXPECT_EQ(At(dst, 0, 0), Rgb(1, 1, 1));
  // (0, 1): its window is itself and (1, 1): a tie again, the dark one wins.
  EXPECT_EQ(At(dst, 0, 1), Rgb(2, 2, 2));
  // (1, y): only light pixels in reach (the window does not look left).
  EXPECT_EQ(At(dst, 1, 0), Rgb(250, 250, 250));
  EXPECT_EQ(At(dst, 1, 1), Rgb(250, 250, 250));
}

TEST(OilSketch, OilTakesTheMostFrequentBinsMean) {
  // Amount 2: window x - 1 .. x + 1. Three reds of one bin beside a blue.
  Image src = Solid(4, 1, Rgb(0, 0, 200));
  Put(src, 0, 0, Rgb(200, 10, 10));
  Put(src, 1, 0, Rgb(201, 10, 10));
  Put(src, 2, 0, Rgb(202, 11, 10));
  Image dst = Solid(4, 1, Rgb(0, 0, 0));
  ASSERT_TRUE(OilPaint(src.view(), dst.view(), 2).ok());
  // Grey of the reds 67, 67, 68 -> bin 13 (round(67 x 50 / 255) = 13.1); the blue's 22 -> bin 4.
  EXPECT_EQ(At(dst, 1, 0), Rgb(201, 10, 10));  // (200 + 201 + 202) / 3; (10 + 10 + 11) / 3 = 10.3
  EXPECT_EQ(At(dst, 3, 0), Rgb(0, 0, 200));    // one red, one blue: a tie, the blue's bin is lower
}

TEST(OilSketch, SketchStrokesFollowSobel) {
  // Columns 0, 0, 100, 100: across the step gx = 4 x 100 -> 100, inverted 155; flat elsewhere.
  Image src = Solid(4, 3, Rgb(0, 0, 0));
  for (int y = 0; y < 3; ++y) {
    Put(src, 2, y, Rgb(100, 100, 100));
    Put(src, 3, y, Rgb(100, 100, 100));
  }
  auto base = PrepareSketch(src.view());
  ASSERT_TRUE(base.ok());
  EXPECT_FALSE(base->alpha.has_value());
  const uint8_t expected[] = {255, 155, 155, 255};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(base->strokes.row(y)[x], expected[x]) << x << "," << y;
  }
  // Amount 1 is gamma 0.5: 255 x (155 / 255)^2 = 94.2.
  auto drawn = RenderSketch(*base, 1);
  ASSERT_TRUE(drawn.ok());
  EXPECT_EQ(At(*drawn, 1, 1), Rgb(94, 94, 94));
  EXPECT_EQ(At(*drawn, 0, 1), Rgb(255, 255, 255));
}

TEST(OilSketch, SketchGammaTable) {
  const double gammas[] = {0.50, 0.40, 0.30, 0.22, 0.19, 0.16, 0.13, 0.10, 0.07, 0.05};
  for (int a = 1; a <= 10; ++a) EXPECT_EQ(SketchGamma(a), gammas[a - 1]) << a;
  EXPECT_EQ(SketchGamma(0), 0.50);
  const auto t = GammaTable(SketchGamma(10));
  EXPECT_EQ(t[255], 255);  // white ground stays white
  EXPECT_EQ(t[254], 236);  // 255 x (254 / 255)^20 = 235.6
  EXPECT_EQ(t[0], 0);
  Image white = Solid(6, 5, Rgb(255, 255, 255));
  auto base = PrepareSketch(white.view());
  auto drawn = RenderSketch(*base, 10);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(*drawn, x, y), Rgb(255, 255, 255));
  }
}

TEST(OilSketch, SketchKeepsTransparencyAndTinyPictures) {
  Image src = Solid(3, 4, Rgb(50, 60, 70, 255), PixelFormat::kBgra32);
  Put(src, 1, 0, Rgb(50, 60, 70, 20));  // row 0 is one of the rows looked at
  auto base = PrepareSketch(src.view());
  ASSERT_TRUE(base.ok());
  ASSERT_TRUE(base->alpha.has_value());
  auto drawn = RenderSketch(*base, 4, Rect{1, 0, 2, 2});
  ASSERT_TRUE(drawn.ok());
  EXPECT_EQ(drawn->format(), PixelFormat::kBgra32);
  EXPECT_EQ(drawn->width(), 2);
  EXPECT_EQ(At(*drawn, 0, 0).a, 20);
  // One pixel wide: no border, no neighbours, just the inverted grey.
  Image line = Solid(1, 3, Rgb(100, 100, 100));
  auto thin = PrepareSketch(line.view());
  ASSERT_TRUE(thin.ok());
  EXPECT_EQ(thin->strokes.row(1)[0], 155);
}

}  // namespace
}  // namespace cv::adjust
