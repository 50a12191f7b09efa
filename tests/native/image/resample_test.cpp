/*
 * Checks Resample over every filter in kAll: a flat colour survives exactly, halving a
 * checkerboard gives mid-grey, nearest replicates whole pixels, transparent pixels add no colour,
 * and impossible sizes are refused.
 */
#include "core/image/resample.h"

#include <gtest/gtest.h>

#include "core/image/transform.h"
#include "test_util.h"

namespace cv {
namespace {

constexpr ResampleFilter kAll[] = {ResampleFilter::kNearest, ResampleFilter::kBilinear,
                                   ResampleFilter::kLanczos1, ResampleFilter::kLanczos3};

TEST(Resample, FlatColourStaysExactInEveryFilterAndDirection) {
  for (PixelFormat f : {PixelFormat::kGray8, PixelFormat::kBgr24, PixelFormat::kBgra32}) {
    auto img = Image::Create(37, 23, f);
    // The expected image is filled the same way, so whatever each format keeps of this colour and
    // alpha compares equal.
    Fill(*img, Rect{0, 0, 37, 23}, Rgb(201, 13, 77, 140));
    for (ResampleFilter filter : kAll) {
      // The sizes cover shrinking, growing, shrinking one axis only, and collapsing to a single
      // pixel.
      for (auto [w, h] : {std::pair{11, 7}, std::pair{80, 50}, std::pair{37, 5}, std::pair{1, 1}}) {
        auto r = Resample(*img, w, h, filter);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r->format(), f);
        auto expected = Image::Create(w, h, f);
        Fill(*expected, Rect{0, 0, w, h}, Rgb(201, 13, 77, 140));
        EXPECT_EQ(test::MaxDiff(*r, *expected), 0) << int(filter) << " " << w << "x" << h;
      }
    }
  }
}

TEST(Resample, HalvingAFineCheckerboardAveragesIt) {
  auto img = Image::Create(64, 64, PixelFormat::kGray8);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) img->row(y)[x] = ((x + y) & 1) ? 255 : 0;
  }
  for (ResampleFilter filter : {ResampleFilter::kBilinear, ResampleFilter::kLanczos3}) {
    auto r = Resample(*img, 32, 32, filter);
    ASSERT_TRUE(r.ok());
    // Away from the borders every output pixel sees equal black and white.
    for (int y = 4; y < 28; ++y) {
      // Black and white average to 127.5, so 128 ± 2 holds; a 4-pixel margin keeps edge effects
      // out.
      for (int x = 4; x < 28; ++x) EXPECT_NEAR(r->row(y)[x], 128, 2) << x << "," << y;
    }
  }
}

TEST(Resample, NearestReplicatesPixels) {
  const Image src = test::Pattern(4, 4, PixelFormat::kIndexed8);
  auto r = Resample(src, 8, 12, ResampleFilter::kNearest);
  ASSERT_TRUE(r.ok());
  // Indexed input comes back as BGR, so the comparison uses colours. Scales of 2 across and 3 down
  // map output (5, 7) to source (2, 2).
  EXPECT_EQ(r->format(), PixelFormat::kBgr24);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(PixelAt(*r, x, y), PixelAt(src, x / 2, y / 3));
  }
}

TEST(Resample, TransparentPixelsLendNoColour) {
  // Opaque red beside fully transparent green: the blend must stay red, only fading out.
  auto img = Image::Create(16, 1, PixelFormat::kBgra32);
  Fill(*img, Rect{0, 0, 8, 1}, Rgb(255, 0, 0, 255));
  Fill(*img, Rect{8, 0, 8, 1}, Rgb(0, 255, 0, 0));
  auto r = Resample(*img, 5, 1, ResampleFilter::kLanczos3);
  ASSERT_TRUE(r.ok());
  for (int x = 0; x < 5; ++x) {
    const Bgra p = PixelAt(*r, x, 0);
    // Nearly invisible pixels (alpha ≤ 8) are skipped, since their colour is not constrained.
    if (p.a > 8) {
      EXPECT_LE(p.g, 2) << x;
    }
  }
}

TEST(Resample, RefusesImpossibleSizes) {
  const Image src = test::Pattern(4, 4, PixelFormat::kBgr24);
  EXPECT_FALSE(Resample(src, 0, 10, ResampleFilter::kBilinear).ok());
  // Width 0 and an overlong side both fail.
  EXPECT_FALSE(Resample(src, 40000, 10, ResampleFilter::kBilinear).ok());
  // The resize dialog's largest sides: 20000 x 20000 passes the pixel limit (over 1 GB as BGRA)
  // and is refused before anything is allocated.
  EXPECT_FALSE(Resample(src, 20000, 20000, ResampleFilter::kLanczos3).ok());
}

}  // namespace
}  // namespace cv
