/*
 * Checks AdjustColour, the per-pixel colour change, against hand-worked colours, along with the
 * helpers around it. These are the contrast factor in 1/65536 steps, the two-way gamma slider
 * mapping, and channel means taken before and after the colour shifts. ApplyColourAdjustment is
 * the whole-picture pass, tested with a skipped rectangle, in-place use and an abort flag.
 */
#include "core/adjust/colour_adjust.h"

#include <gtest/gtest.h>

#include "test_images.h"

namespace cv::adjust {
namespace {

using testing::At;
using testing::Put;
using testing::Solid;

// A colour without alpha; the defaulted == compares the three members.
struct Rgb3 {
  int r, g, b;
  friend bool operator==(const Rgb3&, const Rgb3&) = default;
};

// Narrows each int to a byte, lets AdjustColour change the bytes in place, then widens them back.
// The default-built means are what the table's contrast cases rely on.
Rgb3 Adjusted(const ColourAdjustment& a, Rgb3 in, ChannelMeans means = {}) {
  auto r = static_cast<uint8_t>(in.r), g = static_cast<uint8_t>(in.g), b = static_cast<uint8_t>(in.b);
  AdjustColour(a, means, r, g, b);
  return {r, g, b};
}

struct AdjustCase {
  const char* what;
  ColourAdjustment a;
  Rgb3 in;
  Rgb3 out;
};

// Each builder sets one field of a neutral adjustment, so each table case tests that setting
// alone.
ColourAdjustment Contrast(int k) { ColourAdjustment a; a.contrast = k; return a; }
ColourAdjustment Saturation(int s) { ColourAdjustment a; a.saturation = s; return a; }
ColourAdjustment Hue(int h) { ColourAdjustment a; a.hue = h; return a; }
ColourAdjustment Gamma(double g) { ColourAdjustment a; a.gamma = g; return a; }
ColourAdjustment Shift(int br, int r, int g, int b) {
  ColourAdjustment a;
  a.brightness = br, a.red = r, a.green = g, a.blue = b;
  return a;
}

// Means 128: the contrast factor at -100 is trunc(65536 x (1 - 10 / 30)) = 43690.
const AdjustCase kAdjustCases[] = {
    {"contrast -100, black", Contrast(-100), {0, 0, 0}, {43, 43, 43}},
    {"contrast -100, white", Contrast(-100), {255, 255, 255}, {212, 212, 212}},
    {"contrast +100: 2.667 in 1/65536 steps", Contrast(100), {140, 128, 100}, {159, 128, 54}},
    {"saturation -100 is grey", Saturation(-100), {200, 100, 40}, {123, 123, 123}},  // Y = 123.4
    {"saturation +100 doubles the distance", Saturation(100), {200, 100, 40}, {255, 77, 0}},
    {"hue +120 turns red to green", Hue(120), {255, 0, 0}, {0, 255, 0}},
    {"hue -180 turns red to cyan", Hue(-180), {255, 0, 0}, {0, 255, 255}},
    {"hue leaves grey", Hue(77), {90, 90, 90}, {90, 90, 90}},
    {"gamma 2 lifts the middle", Gamma(2.0), {64, 128, 255}, {128, 181, 255}},
    {"shifts add and clamp", Shift(50, 250, -100, 0), {10, 10, 250}, {255, 0, 255}},
    {"neutral changes nothing", ColourAdjustment{}, {1, 2, 3}, {1, 2, 3}},
};

// Contrast truncates the scaled distance from the mean. At -100 on black this gives 128 +
// trunc(-128 x 43690 / 65536) = 128 - 85 = 43, and on white 128 + 84 = 212. At +100 on red 140 it
// gives 128 + trunc(12 x 174762 / 65536) = 128 + 31 = 159.
TEST(ColourAdjust, HandWorkedColours) {
  for (const auto& c : kAdjustCases) EXPECT_EQ(Adjusted(c.a, c.in), c.out) << c.what;
}

TEST(ColourAdjust, ContrastFactorAndGammaSlider) {
  // Zero contrast gives exactly 1.0 in 1/65536 steps.
  EXPECT_EQ(ContrastFactor(0), 65536);
  EXPECT_EQ(ContrastFactor(-100), 43690);
  EXPECT_EQ(ContrastFactor(100), 174762);
  EXPECT_EQ(ContrastFactor(-1), 63351);  // 65536 x (1 - 1 / 30) = 63351.5
  struct {
    int position;
    double gamma;
  } slider[] = {{0, 0.0}, {450, 0.5}, {900, 1.0}, {1000, 2.0}, {1800, 10.0}};
  // Each pair is checked both ways, so the two mappings invert each other at these points.
  for (const auto& s : slider) {
    EXPECT_DOUBLE_EQ(GammaFromSlider(s.position), s.gamma);
    EXPECT_EQ(SliderFromGamma(s.gamma), s.position);
  }
  // Non-grid gammas round to the nearest position: 0.333 x 900 = 299.7 -> 300.
  EXPECT_EQ(SliderFromGamma(0.333), 300);
}

TEST(ColourAdjust, MeansAreTakenAfterTheShift) {
  Image img = Solid(2, 1, Rgb(0, 100, 250));
  Put(img, 1, 0, Rgb(101, 100, 200));
  // MeasureMeans rounds halves up: red (0 + 101) / 2 = 50.5 -> 51 and blue (250 + 200) / 2 = 225.
  EXPECT_EQ(MeasureMeans(img.view()).rgb, (std::array<int, 3>{51, 100, 225}));  // 50.5 rounds up
  const ColourAdjustment lift = Shift(0, 0, 0, 40);
  // Blue 250 + 40 clamps to 255 before it is counted: (255 + 240) / 2 = 247.5.
  EXPECT_EQ(MeasureShiftedMeans(img.view(), lift).rgb[2], 248);
  // ShiftedMeans shifts means that were already averaged: 225 + 40 = 265 clamps to 255. This
  // differs from the 248 got by clamping each pixel first.
  EXPECT_EQ(ShiftedMeans(MeasureMeans(img.view()), lift).rgb[2], 255);
}

TEST(ColourAdjust, PassSkipsARectangleAndKeepsAlpha) {
  Image src = Solid(5, 4, Rgb(10, 20, 30, 99), PixelFormat::kBgra32);
  Image dst = Solid(5, 4, Rgb(0, 0, 0, 0), PixelFormat::kBgra32);
  const ColourAdjustment a = Shift(5, 0, 0, 0);
  // Rect is x, y, width, height, so pixels x 1..2, y 1..2 are skipped and keep dst's zeros.
  // Brightness 5 turns every other pixel from (10, 20, 30) into (15, 25, 35), and alpha 99 is
  // copied.
  ASSERT_TRUE(ApplyColourAdjustment(src.view(), dst.view(), a, MeasureMeans(src.view()), Rect{1, 1, 2, 2}));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool skipped = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(At(dst, x, y), skipped ? Rgb(0, 0, 0, 0) : Rgb(15, 25, 35, 99)) << x << "," << y;
    }
  }
  // In place.
  ASSERT_TRUE(ApplyColourAdjustment(src.view(), src.view(), a, {}));
  EXPECT_EQ(At(src, 4, 3), Rgb(15, 25, 35, 99));
}

TEST(ColourAdjust, AnAbortedPassStopsBeforeTheNextRow) {
  Image src = Solid(3, 3, Rgb(10, 20, 30));
  Image dst = Solid(3, 3, Rgb(0, 0, 0));
  // The flag is raised before the call, so the pass gives up before its first row and writes no
  // pixel.
  std::atomic<bool> abort{true};
  EXPECT_FALSE(ApplyColourAdjustment(src.view(), dst.view(), Shift(1, 0, 0, 0), {}, {}, &abort));
  EXPECT_EQ(At(dst, 0, 0), Rgb(0, 0, 0));
}

}  // namespace
}  // namespace cv::adjust
