#include "core/adjust/blur_sharpen.h"

#include <gtest/gtest.h>

#include "test_images.h"

namespace cv::adjust {
namespace {

using testing::At;
using testing::Put;
using testing::Solid;

TEST(BlurSharpen, RadiusOfTheAmount) {
  EXPECT_NEAR(BlurRadiusForAmount(1), 0.404, 1e-9);
  EXPECT_NEAR(BlurRadiusForAmount(50), 7.95, 1e-9);
  EXPECT_NEAR(BlurRadiusForAmount(100), 20.6, 1e-9);
}

// A 5 x 5 picture of 100 with 200 in the middle, sharpened by 10: c + (c - m) x 10 / 20 with m
// the mean of the window cut at the edges, truncated.
struct SharpenCase {
  int x, y;
  int expected;
  const char* why;
};
const SharpenCase kSharpenCases[] = {
    {2, 2, 248, "all 25: m = 104, 200 + 48"},
    {1, 2, 97, "4 x 5 = 20: m = 105, 100 - 2.5"},
    {0, 0, 94, "3 x 3 = 9: m = 111.1, 100 - 5.56"},
    {4, 4, 94, "the opposite corner alike"},
    {4, 0, 94, "and another"},
};

TEST(BlurSharpen, SharpenMatchesHandWorkedPixels) {
  Image src = Solid(5, 5, Rgb(100, 100, 100));
  Put(src, 2, 2, Rgb(200, 200, 200));
  Image dst = Solid(5, 5, Rgb(0, 0, 0));
  ASSERT_TRUE(Sharpen(src.view(), dst.view(), 10).ok());
  for (const auto& c : kSharpenCases) EXPECT_EQ(At(dst, c.x, c.y).r, c.expected) << c.why;
  // A bigger amount clamps.
  ASSERT_TRUE(Sharpen(src.view(), dst.view(), 20).ok());
  EXPECT_EQ(At(dst, 2, 2), Rgb(255, 255, 255));
  EXPECT_EQ(At(dst, 0, 0).r, 88);  // 100 - 11.1, truncated
}

TEST(BlurSharpen, ChannelsAreSharpenedApart) {
  Image src = Solid(3, 3, Rgb(10, 100, 250, 9), PixelFormat::kBgra32);
  Put(src, 1, 1, Rgb(0, 100, 255, 90));
  Image dst = Solid(3, 3, Rgb(0, 0, 0), PixelFormat::kBgra32);
  ASSERT_TRUE(Sharpen(src.view(), dst.view(), 100).ok());
  // Red: m = 80 / 9, 0 - 8.9 x 5 -> clamped 0. Green flat. Blue: m = 250.6, 255 + 4.4 x 5 -> 255.
  // Alpha is a channel too: m = 18, 90 + 72 x 5 = 450 -> 255.
  EXPECT_EQ(At(dst, 1, 1), Rgb(0, 100, 255, 255));
  // Corner red: the window reaches the whole 3 x 3 picture, m = 80 / 9, 10 + 1.11 x 5 = 15.6 -> 15.
  EXPECT_EQ(At(dst, 0, 0).r, 15);
}

TEST(BlurSharpen, AmountZeroCopies) {
  Image src = Solid(4, 4, Rgb(1, 2, 3));
  Put(src, 1, 2, Rgb(200, 9, 50));
  Image a = Solid(4, 4, Rgb(0, 0, 0)), b = Solid(4, 4, Rgb(0, 0, 0));
  ASSERT_TRUE(Sharpen(src.view(), a.view(), 0).ok());
  ASSERT_TRUE(GaussianBlur(src.view(), b.view(), 0).ok());
  EXPECT_EQ(At(a, 1, 2), Rgb(200, 9, 50));
  EXPECT_EQ(At(b, 1, 2), Rgb(200, 9, 50));
}

TEST(BlurSharpen, BlurKeepsFlatAreasAndSpreadsASpot) {
  Image flat = Solid(40, 30, Rgb(90, 140, 230));
  Image out = Solid(40, 30, Rgb(0, 0, 0));
  ASSERT_TRUE(GaussianBlur(flat.view(), out.view(), 20.6).ok());
  for (int y = 0; y < 30; y += 7) {
    for (int x = 0; x < 40; x += 5) EXPECT_EQ(At(out, x, y), Rgb(90, 140, 230)) << x << "," << y;
  }
  // A white dot on black: the middle drops, its neighbours rise alike on every side, and the sum
  // of the picture stays nearly the same.
  auto dot = Image::Create(21, 21, PixelFormat::kGray8);
  dot->row(10)[10] = 255;
  auto spread = Image::Create(21, 21, PixelFormat::kGray8);
  ASSERT_TRUE(GaussianBlur(dot->view(), spread->view(), 1.0).ok());
  const uint8_t centre = spread->row(10)[10];
  EXPECT_LT(centre, 255);
  EXPECT_GT(centre, 30);
  EXPECT_EQ(spread->row(9)[10], spread->row(11)[10]);
  EXPECT_EQ(spread->row(10)[9], spread->row(10)[11]);
  EXPECT_EQ(spread->row(9)[10], spread->row(10)[9]);
  EXPECT_GT(spread->row(9)[10], spread->row(9)[9]);
  int total = 0;
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) total += spread->row(y)[x];
  }
  EXPECT_NEAR(total, 255, 12);
  EXPECT_EQ(spread->row(0)[0], 0);
}

TEST(BlurSharpen, ProgressCanStopTheWork) {
  Image src = Solid(8, 8, Rgb(10, 10, 10));
  Image dst = Solid(8, 8, Rgb(0, 0, 0));
  int rows = 0;
  const Status s = GaussianBlur(src.view(), dst.view(), 2.0, [&](int done, int total) {
    rows = done;
    EXPECT_EQ(total, 8);
    return done < 3;
  });
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(At(dst, 0, 2), Rgb(10, 10, 10));
  EXPECT_EQ(At(dst, 0, 3), Rgb(0, 0, 0));
}

TEST(BlurSharpen, MismatchedImagesAreRefused) {
  Image a = Solid(4, 4, Rgb(0, 0, 0));
  Image b = Solid(4, 5, Rgb(0, 0, 0));
  Image c = Solid(4, 4, Rgb(0, 0, 0), PixelFormat::kBgra32);
  EXPECT_FALSE(GaussianBlur(a.view(), b.view(), 1).ok());
  EXPECT_FALSE(Sharpen(a.view(), c.view(), 1).ok());
}

}  // namespace
}  // namespace cv::adjust
