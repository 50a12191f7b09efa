#include "core/image/rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "test_util.h"

namespace cv {
namespace {

Image Flat(int w, int h, Bgra c) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  EXPECT_TRUE(Fill(img, img.view().bounds(), c).ok());
  return img;
}

// Whether a centred a x b rectangle lies inside a w x h rectangle turned by `degrees`.
bool FitsInside(double a, double b, double w, double h, double degrees) {
  const double rad = degrees * std::numbers::pi / 180.0;
  const double s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
  return a * c + b * s <= w + 1e-6 && a * s + b * c <= h + 1e-6;
}

TEST(LargestUpright, KnownCases) {
  struct Case {
    PixelSize image;
    double degrees;
    bool keep_aspect;
    PixelSize expected;
  };
  const Case cases[] = {
      {{100, 100}, 0, false, {100, 100}},
      {{100, 100}, 45, false, {70, 70}},    // 100 / sqrt(2)
      {{100, 100}, 45, true, {70, 70}},
      {{100, 100}, -45, true, {70, 70}},
      {{1000, 500}, 180, true, {1000, 500}},
      {{1000, 10}, 30, false, {10, 5}},     // thin: touches both long sides
      {{3840, 2160}, 7.5, true, {3138, 1765}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(LargestUprightSize(c.image, c.degrees, c.keep_aspect), c.expected);
  }
}

// Against a search over every width: the rectangle fits, and none fits with a larger area (or, with
// the ratio kept, none larger with the same ratio).
TEST(LargestUpright, FitsAndCannotGrow) {
  for (PixelSize img : {PixelSize{400, 300}, PixelSize{300, 400}, PixelSize{500, 40}, PixelSize{64, 64}}) {
    for (double deg : {0.1, 7.5, 20.0, 33.3, 45.0, 60.0, 89.9, 100.0, -135.5, 179.9}) {
      SCOPED_TRACE(::testing::Message() << img.width << "x" << img.height << " at " << deg);
      const PixelSize free = LargestUprightSize(img, deg, false);
      EXPECT_TRUE(FitsInside(free.width, free.height, img.width, img.height, deg));
      const double rad = deg * std::numbers::pi / 180.0;
      const double s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
      double best = 0;
      for (int a = 1; a <= 2 * std::max(img.width, img.height); ++a) {
        const double b = std::min(s > 0 ? (img.width - a * c) / s : 1e9, c > 0 ? (img.height - a * s) / c : 1e9);
        if (b > 0) best = std::max(best, a * std::floor(b));
      }
      // Whole pixels may lose up to one row and one column of the exact optimum.
      EXPECT_GE(double(free.width) * free.height, best - free.width - free.height - 1);

      const PixelSize kept = LargestUprightSize(img, deg, true);
      EXPECT_TRUE(FitsInside(kept.width, kept.height, img.width, img.height, deg));
      // The ratio kept, up to the rounding of each side to whole pixels.
      const double ratio = double(img.width) / img.height;
      EXPECT_LE(std::fabs(kept.width - kept.height * ratio), ratio + 1);
      const double grow = 1.0 + 2.0 / std::min(kept.width, kept.height);
      EXPECT_FALSE(FitsInside(kept.width * grow, kept.height * grow, img.width, img.height, deg));
    }
  }
}

TEST(RotateImage, QuarterAnglesAreExactTurnsEvenWithAutoCrop) {
  const Image src = test::Pattern(37, 21, PixelFormat::kBgr24);
  struct Case {
    double degrees;
    QuarterTurn turn;
  };
  for (const Case c : {Case{90, QuarterTurn::k90}, Case{-90, QuarterTurn::k270}, Case{180, QuarterTurn::k180},
                       Case{-180, QuarterTurn::k180}, Case{270, QuarterTurn::k90 /* unused */}}) {
    SCOPED_TRACE(c.degrees);
    for (bool crop : {false, true}) {
      RotateOptions o;
      o.degrees = c.degrees;
      o.auto_crop = crop;
      o.fill = Rgb(0, 255, 0);
      auto out = RotateImage(src, o);
      ASSERT_TRUE(out.ok());
      auto expected = Rotate(src, c.degrees == 270 ? QuarterTurn::k270 : c.turn);
      EXPECT_EQ(test::MaxDiff(*out, *expected), 0);
      EXPECT_EQ(RotatedImageSize({37, 21}, o), (PixelSize{out->width(), out->height()}));
    }
  }
  RotateOptions zero;
  auto same = RotateImage(src, zero);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(test::MaxDiff(*same, src), 0);
}

TEST(RotateImage, SizesKeepTheSourcesParity) {
  // The bounds of 384 x 216 at 7.5 degrees are 409 x 265, the largest upright rectangles 313 x 176
  // (ratio kept) and 364 x 169 (free): sides whose parity differs from the source's grow (bounds)
  // or shrink (crops) by one, so the centre stays on the source's pixel grid.
  const Image src = Flat(384, 216, Rgb(200, 10, 10));
  struct Case {
    bool crop, aspect;
    PixelSize expected;
  };
  for (const Case c : {Case{false, true, {410, 266}}, Case{true, true, {312, 176}}, Case{true, false, {364, 168}}}) {
    RotateOptions o;
    o.degrees = 7.5;
    o.auto_crop = c.crop;
    o.keep_aspect = c.aspect;
    auto out = RotateImage(src, o);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ((PixelSize{out->width(), out->height()}), c.expected);
    EXPECT_EQ(RotatedImageSize({384, 216}, o), c.expected);
  }
}

TEST(RotateImage, TurningBackLandsOnTheSourcePixels) {
  const Image src = test::Pattern(120, 90, PixelFormat::kBgr24);
  RotateOptions there;
  there.degrees = 7.5;
  auto turned = RotateImage(src, there);
  ASSERT_TRUE(turned.ok());
  RotateOptions back = there;
  back.degrees = -7.5;
  auto returned = RotateImage(*turned, back);
  ASSERT_TRUE(returned.ok());
  ASSERT_EQ((returned->width() - 120) % 2, 0);
  ASSERT_EQ((returned->height() - 90) % 2, 0);
  const int dx = (returned->width() - 120) / 2, dy = (returned->height() - 90) / 2;
  // Inside (away from the fill), two bicubic passes stay close to the source; a half-pixel shift
  // would not (the pattern has 4-pixel squares).
  double error = 0;
  int n = 0;
  for (int y = 20; y < 70; ++y) {
    for (int x = 20; x < 100; ++x, ++n) {
      const Bgra a = PixelAt(src, x, y), b = PixelAt(*returned, x + dx, y + dy);
      error += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  }
  EXPECT_LT(error / (3.0 * n), 6.0);
}

TEST(RotateImage, FlatColourStaysFlatAndOnlyTheCornersTakeTheFill) {
  const Bgra red = Rgb(200, 10, 10), green = Rgb(0, 255, 0);
  const Image src = Flat(120, 80, red);
  for (Interpolation q : {Interpolation::kNearest, Interpolation::kBilinear, Interpolation::kBicubic}) {
    SCOPED_TRACE(static_cast<int>(q));
    RotateOptions o;
    o.degrees = 17.3;
    o.fill = green;
    o.quality = q;
    auto grown = RotateImage(src, o);
    ASSERT_TRUE(grown.ok());
    EXPECT_EQ(PixelAt(*grown, 0, 0), green);
    EXPECT_EQ(PixelAt(*grown, grown->width() - 1, grown->height() - 1), green);
    EXPECT_EQ(PixelAt(*grown, grown->width() / 2, grown->height() / 2), red);
    o.auto_crop = true;
    auto cropped = RotateImage(src, o);
    ASSERT_TRUE(cropped.ok());
    const Image expected = Flat(cropped->width(), cropped->height(), red);
    EXPECT_EQ(test::MaxDiff(*cropped, expected), 0);  // not a trace of the fill
  }
}

TEST(RotateImage, PositiveAnglesTurnClockwiseLikeTheReferenceRotation) {
  const Image src = test::Pattern(96, 64, PixelFormat::kBgr24);  // bounds of the same parity
  RotateOptions o;
  o.degrees = 12.5;
  o.fill = Rgb(255, 255, 255);
  auto fast = RotateImage(src, o);
  auto reference = RotateByAngle(src, 12.5, o.fill, Interpolation::kBicubic);
  ASSERT_TRUE(fast.ok());
  ASSERT_TRUE(reference.ok());
  EXPECT_LE(test::MaxDiff(*fast, *reference), 2);
  // Clockwise: the image's top-left corner moves right, onto the top edge of the grown canvas.
  const int shift = static_cast<int>(64 * std::sin(12.5 * std::numbers::pi / 180.0));
  EXPECT_EQ(PixelAt(*fast, 1, shift + 3), o.fill);
  EXPECT_NE(PixelAt(*fast, shift + 3, 1), o.fill);
}

TEST(RotateImage, ThreadsAndProgressDoNotChangeTheResult) {
  const Image src = test::Pattern(200, 150, PixelFormat::kBgr24);
  RotateOptions one;
  one.degrees = -33.3;
  one.threads = 1;
  auto a = RotateImage(src, one);
  std::atomic<int> rows{0};
  RotateOptions many = one;
  many.threads = 4;
  many.rows_done = &rows;
  auto b = RotateImage(src, many);
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(test::MaxDiff(*a, *b), 0);
  EXPECT_EQ(rows.load(), b->height());
}

TEST(RotateImage, ClearPixelsLendNoColour) {
  // Left half opaque red, right half clear blue.
  Image src = std::move(Image::Create(40, 40, PixelFormat::kBgra32).value());
  ASSERT_TRUE(Fill(src, Rect{0, 0, 20, 40}, Rgb(255, 0, 0)).ok());
  ASSERT_TRUE(Fill(src, Rect{20, 0, 20, 40}, Rgb(0, 0, 255, 0)).ok());
  RotateOptions o;
  o.degrees = 10;
  o.fill = Rgb(0, 0, 0, 0);
  auto out = RotateImage(src, o);
  ASSERT_TRUE(out.ok());
  ASSERT_EQ(out->format(), PixelFormat::kBgra32);
  int partly_clear = 0;
  for (int y = 0; y < out->height(); ++y) {
    for (int x = 0; x < out->width(); ++x) {
      const Bgra p = PixelAt(*out, x, y);
      if (p.a == 0) continue;
      EXPECT_LE(p.b, 2) << x << "," << y;
      EXPECT_GE(p.r, 250) << x << "," << y;
      if (p.a < 255) ++partly_clear;
    }
  }
  EXPECT_GT(partly_clear, 0);
}

TEST(RotateImage, OtherFormatsAndOversizedResults) {
  for (PixelFormat f : {PixelFormat::kGray8, PixelFormat::kIndexed8}) {
    auto out = RotateImage(test::Pattern(30, 20, f), RotateOptions{.degrees = 5});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out->format(), PixelFormat::kBgr24);
  }
  // A long line turned by 45 degrees needs a canvas past the pixel limit: refused, not attempted.
  const Image line = Flat(kMaxImageDimension, 1, Rgb(1, 2, 3));
  EXPECT_FALSE(RotateImage(line, RotateOptions{.degrees = 45}).ok());
  EXPECT_TRUE(RotateImage(line, RotateOptions{.degrees = 45, .auto_crop = true}).ok());
  EXPECT_FALSE(RotateImage(line, RotateOptions{.degrees = std::nan("")}).ok());
}

}  // namespace
}  // namespace cv
