/*
 * Checks the colour formulas of each tone and how ApplyTone and BlendBack write into an image. A
 * change is limited to a rectangle given as left, top, width and height, and is weighted by an
 * optional 8-bit grey mask the size of that rectangle. Alpha and every pixel outside the rectangle
 * keep their values. Grey images, rectangles reaching past the image and masks of the wrong size
 * are refused.
 */
#include "core/adjust/tone_effects.h"

#include <gtest/gtest.h>

#include "test_images.h"

namespace cv::adjust {
namespace {

using testing::At;
using testing::Solid;

// One expected conversion. For black and white, 200, 150, 100 gives (6000 + 8850 + 1100) div 100 =
// 159; the negative rows take 255 minus each channel.
struct ToneCase {
  Tone tone;
  Rgb8 in;
  Rgb8 out;
};

// Worked out by hand from the formulas: grey level (30 R + 59 G + 11 B) div 100; the old photo's
// V = (30 R + 59 G + 11 B) shr 8, green V - 800 V div 5940, blue V - 40 V div 99, each x 255 / 99
// rounded, plus 8.
const ToneCase kToneCases[] = {
    {Tone::kBlackWhite, {200, 150, 100}, {159, 159, 159}},
    {Tone::kBlackWhite, {255, 255, 255}, {255, 255, 255}},
    {Tone::kBlackWhite, {0, 0, 255}, {28, 28, 28}},
    {Tone::kOldPhoto, {200, 150, 100}, {168, 147, 103}},  // V 62: 62, 54, 37
    {Tone::kOldPhoto, {255, 255, 255}, {255, 230, 160}},  // V 99: 99, 86, 59; red clamped
    {Tone::kOldPhoto, {0, 0, 0}, {8, 8, 8}},
    {Tone::kNegative, {200, 150, 100}, {55, 105, 155}},
    {Tone::kNegative, {0, 255, 7}, {255, 0, 248}},
};

TEST(ToneEffects, ColoursFollowTheFormulas) {
  for (const ToneCase& c : kToneCases) {
    const Rgb8 got = ToneColour(c.tone, c.in);
    EXPECT_EQ(got, c.out) << static_cast<int>(c.tone) << " of " << int(c.in.r) << "," << int(c.in.g) << ","
                          << int(c.in.b) << " gave " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

TEST(ToneEffects, MaskLimitsAndBlendsTheChange) {
  Image img = Solid(4, 3, Rgb(200, 150, 100, 77), PixelFormat::kBgra32);
  auto mask = Image::Create(2, 1, PixelFormat::kGray8);
  ASSERT_TRUE(mask.ok());
  mask->row(0)[0] = 255;
  // A mask byte of 128 blends the negative with the original by 128 / 255. Green, for instance,
  // comes out (105 x 128 + 150 x 127 + 127) / 255 = 32617 / 255, cut to 127, and blue gives 32667
  // / 255, or 128.
  mask->row(0)[1] = 128;
  ASSERT_TRUE(ApplyTone(img.view(), Tone::kNegative, Rect{1, 1, 2, 1}, mask->view()).ok());
  EXPECT_EQ(At(img, 1, 1), Rgb(55, 105, 155, 77));  // fully inside; alpha kept
  // Half inside: (55 x 128 + 200 x 127 + 127) / 255 and so on.
  EXPECT_EQ(At(img, 2, 1), Rgb(127, 127, 128, 77));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (y == 1 && (x == 1 || x == 2)) continue;
      EXPECT_EQ(At(img, x, y), Rgb(200, 150, 100, 77)) << x << "," << y;
    }
  }
}

TEST(ToneEffects, RejectsWhatItCannotDo) {
  Image grey = Solid(2, 2, Rgb(1, 1, 1), PixelFormat::kBgr24);
  auto g8 = ConvertFormat(grey.view(), PixelFormat::kGray8);
  ASSERT_TRUE(g8.ok());
  EXPECT_FALSE(ApplyTone(g8->view(), Tone::kNegative).ok());
  // A rectangle at 1, 1 of size 2 x 2 reaches one pixel past the 2 x 2 image, so the call fails.
  EXPECT_FALSE(ApplyTone(grey.view(), Tone::kNegative, Rect{1, 1, 2, 2}).ok());
  auto wrong = Image::Create(3, 3, PixelFormat::kGray8);
  EXPECT_FALSE(ApplyTone(grey.view(), Tone::kNegative, Rect{0, 0, 2, 2}, wrong->view()).ok());
}

TEST(ToneEffects, BlendBackPutsTheAreaThroughTheMask) {
  Image img = Solid(3, 2, Rgb(10, 20, 30));
  Image done = Solid(2, 2, Rgb(250, 240, 230));
  auto mask = Image::Create(2, 2, PixelFormat::kGray8);
  mask->row(0)[0] = 255;  // the rest 0
  ASSERT_TRUE(BlendBack(img.view(), done.view(), Rect{1, 0, 2, 2}, mask->view()).ok());
  EXPECT_EQ(At(img, 1, 0), Rgb(250, 240, 230));
  EXPECT_EQ(At(img, 2, 0), Rgb(10, 20, 30));
  EXPECT_EQ(At(img, 1, 1), Rgb(10, 20, 30));
  // An empty mask puts every pixel of the finished area into the rectangle at full weight.
  ASSERT_TRUE(BlendBack(img.view(), done.view(), Rect{1, 0, 2, 2}, {}).ok());
  EXPECT_EQ(At(img, 2, 1), Rgb(250, 240, 230));
  EXPECT_EQ(At(img, 0, 1), Rgb(10, 20, 30));
}

}  // namespace
}  // namespace cv::adjust
