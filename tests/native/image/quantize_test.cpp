/*
 * Exercises the colour-reduction functions: Quantize turning images into indexed palettes,
 * OtsuThreshold and ToBlackAndWhite for two-level output, CountColors, and the ReduceColors menu
 * command. Gradient builds a picture with too many colours for any exact palette, and BlockError
 * judges dithering by comparing 8 x 8 block means instead of single pixels. The tests check
 * palette sizes, exact reproduction when the colours fit, error bounds, clear pixels and the
 * allowed colour counts.
 */
#include "core/image/quantize.h"

#include <gtest/gtest.h>

#include "core/image/transform.h"
#include "test_util.h"

namespace cv {
namespace {

// A smooth picture with thousands of colours.
Image Gradient(int w, int h) {
  // Channels are stored in B, G, R order: blue runs 0..255 across, green 0..255 down, and red
  // repeats a 128..255 ramp every 64 steps of x + y. With w = 128, x = 64 gives blue 255 * 64 /
  // 127 = 128, and (x + y) % 64 = 63 gives red 255.
  auto img = Image::Create(w, h, PixelFormat::kBgr24);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img->row(y) + x * 3;
      p[0] = static_cast<uint8_t>(255 * x / (w - 1));
      p[1] = static_cast<uint8_t>(255 * y / (h - 1));
      p[2] = static_cast<uint8_t>(128 + 127 * ((x + y) % 64) / 63);
    }
  }
  return std::move(*img);
}

// Mean per-channel error of 8 x 8 block averages: what the eye sees from a distance.
double BlockError(ConstImageView a, ConstImageView b) {
  double total = 0;
  int blocks = 0;
  // Only whole blocks count, and leftover edge columns or rows are ignored; 128 x 96 gives 16 x 12
  // = 192 blocks.
  for (int by = 0; by + 8 <= a.height(); by += 8) {
    for (int bx = 0; bx + 8 <= a.width(); bx += 8) {
      double sa[3] = {}, sb[3] = {};
      for (int y = by; y < by + 8; ++y) {
        for (int x = bx; x < bx + 8; ++x) {
          const Bgra p = PixelAt(a, x, y), q = PixelAt(b, x, y);
          sa[0] += p.r, sa[1] += p.g, sa[2] += p.b, sb[0] += q.r, sb[1] += q.g, sb[2] += q.b;
        }
      }
      // Each sum covers 64 pixels, so dividing the difference of sums by 64 gives the difference
      // of the block means.
      for (int c = 0; c < 3; ++c) total += std::abs(sa[c] - sb[c]) / 64;
      ++blocks;
    }
  }
  return total / (3.0 * blocks);
}

// Three colours fit every budget tried, including exactly 3, so even with the second option on,
// the output must keep exactly those colours, use a three-entry palette and carry over the
// resolution.
TEST(Quantize, KeepsTheExactColoursOfASimpleImage) {
  auto img = Image::Create(40, 30, PixelFormat::kBgr24);
  Fill(*img, Rect{0, 0, 40, 30}, Rgb(250, 250, 250));
  Fill(*img, Rect{3, 3, 10, 2}, Rgb(0, 0, 0));
  Fill(*img, Rect{20, 10, 5, 5}, Rgb(10, 120, 230));
  img->set_resolution(Resolution{96, 96});
  for (int colors : {3, 16, 256}) {
    auto q = Quantize(*img, QuantizeOptions{colors, true});
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q->format(), PixelFormat::kIndexed8);
    EXPECT_EQ(q->palette().size(), 3u);
    EXPECT_EQ(test::MaxDiff(*q, *img), 0);
    EXPECT_EQ(q->resolution(), img->resolution());
  }
}

TEST(Quantize, ReducesAGradientToNColoursWithSmallError) {
  const Image img = Gradient(128, 96);
  // Confirms that no exact palette is possible, so the bounds below measure real approximation.
  ASSERT_GT(*CountColors(img), 5000u);
  struct Case { int colors; double max_error; };
  // Bounds a little above what ImageMagick's own reduction reaches on this picture
  // (4.7, 9.3, 19.1 and 32.1).
  const Case cases[] = {{256, 4.8}, {64, 9.4}, {16, 19.0}, {4, 33.0}};
  for (const Case& c : cases) {
    auto q = Quantize(img, QuantizeOptions{c.colors, false});
    ASSERT_TRUE(q.ok());
    EXPECT_LE(q->palette().size(), size_t(c.colors));
    // Rejects a result that wastes the budget: at least half the allowed entries must be used, for
    // example 8 of 16.
    EXPECT_GE(q->palette().size(), size_t(c.colors) / 2) << "too few colours used";
    EXPECT_LT(test::MeanDiff(*q, img), c.max_error) << c.colors;
  }
}

// At 8 colours, the dithered result must cut the block-average error by at least 30% against the
// plain one.
TEST(Quantize, DitheringKeepsAreaAveragesCloser) {
  const Image img = Gradient(128, 96);
  auto plain = Quantize(img, QuantizeOptions{8, false});
  auto dithered = Quantize(img, QuantizeOptions{8, true});
  ASSERT_TRUE(plain.ok() && dithered.ok());
  EXPECT_LT(BlockError(*dithered, img), BlockError(*plain, img) * 0.7);
}

// The three fills cover the whole pattern, leaving a clear band, an opaque body and a patch with
// alpha 200. The patch must join the opaque colours rather than the clear entry, which gives
// exactly three palette entries.
TEST(Quantize, TransparentPixelsShareOneClearEntry) {
  Image img = test::Pattern(32, 32, PixelFormat::kBgra32);
  Fill(img, Rect{0, 0, 32, 4}, Rgb(1, 2, 3, 0));
  Fill(img, Rect{0, 4, 32, 28}, Rgb(1, 2, 3, 255));
  Fill(img, Rect{5, 10, 5, 5}, Rgb(200, 2, 3, 200));  // counts as opaque
  auto q = Quantize(img, QuantizeOptions{16, false});
  ASSERT_TRUE(q.ok());
  ASSERT_EQ(q->palette().size(), 3u);
  const Bgra top = PixelAt(*q, 0, 0);
  EXPECT_EQ(top.a, 0);
  // (6, 11) lies inside the 5 x 5 patch that starts at (5, 10).
  EXPECT_EQ(PixelAt(*q, 6, 11), Rgb(200, 2, 3));
  // Same with a gradient too rich for an exact palette.
  Image rich = Gradient(64, 64);
  auto rich_alpha = ConvertFormat(rich, PixelFormat::kBgra32);
  Fill(*rich_alpha, Rect{0, 60, 64, 4}, Rgb(0, 0, 0, 0));
  auto q2 = Quantize(*rich_alpha, QuantizeOptions{32, true});
  ASSERT_TRUE(q2.ok());
  // (10, 62) is in the cleared bottom band; (10, 10) is in the part that came from the opaque BGR
  // gradient.
  EXPECT_EQ(PixelAt(*q2, 10, 62).a, 0);
  EXPECT_EQ(PixelAt(*q2, 10, 10).a, 255);
  EXPECT_LE(q2->palette().size(), 32u);
}

TEST(BlackAndWhite, OtsuSplitsTwoLevelsAndDitheringKeepsGreyness) {
  auto img = Image::Create(20, 20, PixelFormat::kGray8);
  Fill(*img, Rect{0, 0, 20, 20}, Rgb(40, 40, 40));
  Fill(*img, Rect{0, 0, 10, 20}, Rgb(200, 200, 200));
  // Left half 200, right half 40: the split must fall between the two levels.
  const int t = OtsuThreshold(*img);
  EXPECT_GE(t, 40);
  EXPECT_LT(t, 200);
  auto bw = ToBlackAndWhite(*img);
  ASSERT_TRUE(bw.ok());
  EXPECT_TRUE(IsBlackWhitePalette(bw->palette()));
  EXPECT_EQ(PixelAt(*bw, 0, 0), Rgb(255, 255, 255));
  EXPECT_EQ(PixelAt(*bw, 19, 0), Rgb(0, 0, 0));

  auto grey = Image::Create(64, 64, PixelFormat::kGray8);
  Fill(*grey, Rect{0, 0, 64, 64}, Rgb(128, 128, 128));
  auto dithered = ToBlackAndWhite(*grey, 127, true);
  int white = 0;
  for (int y = 0; y < 64; ++y) {
    // Summing the stored bytes counts white pixels only if each byte is 0 or 1, so this relies on
    // white being index 1.
    for (int x = 0; x < 64; ++x) white += dithered->row(y)[x];
  }
  // A tolerance of 0.03 allows roughly 1925 to 2170 white pixels out of 4096.
  EXPECT_NEAR(white / 4096.0, 0.5, 0.03);
}

TEST(CountColors, IgnoresAlpha) {
  auto img = Image::Create(3, 1, PixelFormat::kBgra32);
  Fill(*img, Rect{0, 0, 1, 1}, Rgb(1, 2, 3, 0));
  Fill(*img, Rect{1, 0, 1, 1}, Rgb(1, 2, 3, 255));
  Fill(*img, Rect{2, 0, 1, 1}, Rgb(1, 2, 4, 255));
  // The same RGB at alpha 0 and at alpha 255 counts once, so the result is 2.
  EXPECT_EQ(*CountColors(*img), 2u);
}

// The editor's command: each step down the menu keeps at most that many colours, and fewer colours
// never come closer to the source; 2 is black and white.
TEST(ReduceColors, EveryMenuStepKeepsAtMostItsCount) {
  const Image src = test::Pattern(96, 64, PixelFormat::kBgr24);
  double previous_error = 0;
  for (int n : {256, 128, 64, 32, 16, 8, 4}) {
    SCOPED_TRACE(n);
    // Counts go down from 256 to 4; each result is checked against its palette size and against
    // the colours it actually uses.
    auto out = ReduceColors(src, n);
    ASSERT_TRUE(out.ok());
    EXPECT_LE(static_cast<int>(out->palette().size()), n);
    EXPECT_LE(*CountColors(*out), static_cast<uint32_t>(n));
    double error = 0;
    for (int y = 0; y < src.height(); ++y) {
      for (int x = 0; x < src.width(); ++x) {
        const Bgra a = PixelAt(src, x, y), b = PixelAt(*out, x, y);
        error += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
    }
    // The error may not fall as colours drop, with 0.1% slack; the first pass always holds because
    // previous_error starts at 0.
    EXPECT_GE(error, previous_error * 0.999);
    previous_error = error;
  }
  auto bw = ReduceColors(src, 2);
  ASSERT_TRUE(bw.ok());
  EXPECT_TRUE(IsBlackWhitePalette(bw->palette()));
  // The accepted range is 2..256: one colour and 257 are refused.
  EXPECT_FALSE(ReduceColors(src, 1).ok());
  EXPECT_FALSE(ReduceColors(src, 257).ok());
}

}  // namespace
}  // namespace cv
