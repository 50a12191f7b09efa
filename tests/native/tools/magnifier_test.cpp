/*
 * Checks the magnifier's pure helpers, each table-driven with inputs and expected output streamed
 * on failure: half-even rounding and zoomed sizes, ratio, lens size and shape picked from setting
 * indexes, the lens rectangle round the pointer, the source window in the zoomed image, crosshair
 * pens, keyboard and wheel moves, hold-to-close and zoom animation, and lowering the ratio when
 * the zoomed image is too large. The functions take plain values and keep no state between calls.
 * LensSourceFor is given the zoomed size that ZoomedSize computes from the monitor, so the two
 * must agree on rounding.
 */
#include "core/tools/magnifier.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

// Rects here are left, top, right, bottom, so this monitor is 1280 x 800 at the origin.
const geo::Rect kMonitor{0, 0, 1280, 800};

// Exact halves go to the even neighbour for both signs, while 2.4 and 2.6 show that other values
// round normally.
TEST(Magnifier, RoundsHalfToEven) {
  const struct {
    double v;
    int rounded;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7.0, 7}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.rounded) << c.v;
  // Where it shows: 1365 x 767 at 1.5 is 2047.5 x 1150.5.
  EXPECT_EQ(ZoomedSize({1365, 767}, 1.5), (geo::Size{2048, 1150}));
  // 1920 x 2.5 and 1080 x 2.5 are whole numbers, so no rounding is involved here.
  EXPECT_EQ(ZoomedSize({1920, 1080}, 2.5), (geo::Size{4800, 2700}));
}

// Indexes 0 to 4 give 1.5, 2, 2.5, 3 and 4, and an index outside that range such as 7 or -1 gives
// 3.0. With the crosshair on and smoothing off, 1.5 becomes 2.0 and 2.5 becomes 3.0, but with
// smoothing on the fractional ratio stays.
TEST(Magnifier, RatioAndSizeFromSettings) {
  const struct {
    int index;
    bool crosshair, smooth;
    double r;
  } ratios[] = {{0, false, false, 1.5}, {1, false, false, 2.0}, {2, false, true, 2.5}, {3, false, false, 3.0},
                {4, false, false, 4.0}, {7, false, false, 3.0}, {-1, true, true, 3.0},
                // The crosshair over an unsmoothed lens rounds half up to whole pixels.
                {0, true, false, 2.0}, {2, true, false, 3.0}, {0, true, true, 1.5}, {2, false, false, 2.5}};
  for (const auto& c : ratios) {
    EXPECT_EQ(MagnifierZoomRatio(c.index, c.crosshair, c.smooth), c.r) << c.index << c.crosshair << c.smooth;
  }
  const struct {
    int index, size;
  } sizes[] = {{0, 100}, {4, 500}, {8, 900}, {9, 0}, {-1, 0}, {12, 0}};
  // Indexes 0 to 8 give 100 x (index + 1), so 4 gives 500; any other index gives 0.
  for (const auto& c : sizes) EXPECT_EQ(MagnifierLensSize(c.index), c.size) << c.index;
  // A size of 0 means the whole monitor whatever the shape setting; otherwise 1 is rounded, 3 is a
  // strip and an unknown 9 falls back to square.
  EXPECT_EQ(MagnifierLensShape(0, 2), LensShape::kMonitor);
  EXPECT_EQ(MagnifierLensShape(300, 1), LensShape::kRounded);
  EXPECT_EQ(MagnifierLensShape(300, 3), LensShape::kStrip);
  EXPECT_EQ(MagnifierLensShape(300, 9), LensShape::kSquare);
}

// The lens is centred on the pointer: 300 at (640, 400) spans 490..790 by 250..550, and the half
// flag halves the height to 325..475. A strip takes the monitor's full width and the size as its
// height. Nothing is clipped, so at (1300, 10) the rect starts above the screen and left of the
// second monitor.
TEST(Magnifier, LensGeometry) {
  const geo::Rect second{1280, 0, 2560, 1024};
  const struct {
    geo::Point pointer;
    geo::Rect monitor;
    int size;
    LensShape shape;
    bool half;
    geo::Rect lens;
  } cases[] = {
      {{640, 400}, kMonitor, 300, LensShape::kSquare, false, {490, 250, 790, 550}},
      {{640, 400}, kMonitor, 300, LensShape::kCircle, true, {490, 325, 790, 475}},
      {{640, 400}, kMonitor, 200, LensShape::kStrip, false, {0, 300, 1280, 500}},
      {{640, 400}, kMonitor, 200, LensShape::kStrip, true, {0, 350, 1280, 450}},
      {{640, 400}, kMonitor, 0, LensShape::kMonitor, false, kMonitor},
      // Near an edge the lens reaches past the monitor.
      {{1300, 10}, second, 100, LensShape::kRounded, false, {1250, -40, 1350, 60}},
      {{1300, 10}, second, 200, LensShape::kStrip, false, {1280, -90, 2560, 110}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LensRect(c.pointer, c.monitor, c.size, c.shape, c.half), c.lens) << c.pointer.x << "," << c.pointer.y;
  }
}

// The source is the origin in zoomed-image pixels, the offset inside the lens where drawing
// starts, and the size copied. For a centred square at 2x, the origin is 640 x 2 - 150 = 1130. At
// x = 10 that gives -130, so the origin clamps to 0 and a 130-pixel band stays empty. For
// whole-monitor lenses the origin is RoundHalfEven(p x r) - p, so 1365 x 2.5 = 3412.5 rounds to
// 3412 and gives 2047. Coordinates are relative to the monitor, which is why 1290 on the second
// monitor matches the left-edge case.
TEST(Magnifier, SourceOriginAndClamps) {
  const struct {
    const char* what;
    geo::Point pointer;
    geo::Rect monitor;
    geo::Size lens;
    LensShape shape;
    double r;
    LensSource source;
  } cases[] = {
      {"centred", {640, 400}, kMonitor, {300, 300}, LensShape::kSquare, 2.0, {{1130, 650}, {0, 0}, {300, 300}}},
      {"left edge: empty band of ceil(r * 65)", {10, 400}, kMonitor, {300, 300}, LensShape::kCircle, 2.0,
       {{0, 650}, {130, 0}, {300, 300}}},
      {"top-left at 1.5: ceil(20 - 67 / 2) = -13", {20, 20}, kMonitor, {100, 100}, LensShape::kSquare, 1.5,
       {{0, 0}, {20, 20}, {100, 100}}},
      {"1.5 x 103 = 154.5 rounds to 154", {103, 400}, kMonitor, {100, 100}, LensShape::kSquare, 1.5,
       {{104, 550}, {0, 0}, {100, 100}}},
      {"bottom-right: only what is left is copied", {1270, 790}, kMonitor, {300, 300}, LensShape::kSquare, 2.0,
       {{2390, 1430}, {0, 0}, {170, 170}}},
      {"strip pans with the pointer", {640, 400}, kMonitor, {1280, 200}, LensShape::kStrip, 2.0,
       {{640, 700}, {0, 0}, {1280, 200}}},
      {"strip at the top: shifted down only", {5, 30}, kMonitor, {1280, 200}, LensShape::kStrip, 2.0,
       {{5, 0}, {0, 40}, {1280, 200}}},
      {"whole monitor in the middle", {640, 400}, kMonitor, {1280, 800}, LensShape::kMonitor, 2.0,
       {{640, 400}, {0, 0}, {1280, 800}}},
      {"whole monitor at the bottom-right corner", {1279, 799}, kMonitor, {1280, 800}, LensShape::kMonitor, 4.0,
       {{3837, 2397}, {0, 0}, {1280, 800}}},
      {"whole odd monitor at 2.5, its right edge", {1365, 767}, {0, 0, 1366, 768}, {1366, 768}, LensShape::kMonitor,
       2.5, {{2047, 1151}, {0, 0}, {1366, 768}}},
      {"a monitor right of the first", {1290, 400}, {1280, 0, 2560, 800}, {300, 300}, LensShape::kSquare, 2.0,
       {{0, 650}, {130, 0}, {300, 300}}},
  };
  for (const auto& c : cases) {
    // The zoomed size comes from the monitor's size, so clamps at the right and bottom depend on
    // the same rounding the magnifier uses.
    const geo::Size zoomed = ZoomedSize({c.monitor.Width(), c.monitor.Height()}, c.r);
    const LensSource s = LensSourceFor(c.pointer, c.monitor, c.lens, c.shape, c.r, zoomed);
    EXPECT_EQ(s.origin, c.source.origin) << c.what;
    EXPECT_EQ(s.offset, c.source.offset) << c.what;
    EXPECT_EQ(s.copy, c.source.copy) << c.what;
  }
  // A centred 300-pixel lens at 2x shows 150 x 150 screen pixels round the pointer.
  const LensSource centred = LensSourceFor({640, 400}, kMonitor, {300, 300}, LensShape::kSquare, 2.0, {2560, 1600});
  // 300 lens pixels at 2x cover 150 screen pixels, and half of 150 each side of 640 gives
  // 565..715.
  EXPECT_EQ(LensViewOnScreen(centred, {300, 300}, kMonitor, 2.0), (geo::Rect{565, 325, 715, 475}));
}

// Each pen is a width and a shift. Thin pens are always 1 wide. Thick pens take the ratio
// truncated, so 2.5 gives 2 and 1.5 gives 1, and the shift changes with smoothing.
TEST(Magnifier, CrosshairWidthsAndShifts) {
  const struct {
    double r;
    bool smooth, thin;
    CrosshairPen pen;
  } cases[] = {
      {2.0, false, true, {1, 0}}, {3.0, false, true, {1, 2}},  {4.0, false, true, {1, 1}},
      {3.0, true, true, {1, 0}},  {4.0, true, true, {1, 0}},   {2.5, true, true, {1, 0}},
      {2.0, false, false, {2, 1}}, {2.0, true, false, {2, 1}}, {3.0, false, false, {3, 2}},
      {4.0, false, false, {4, 2}}, {3.0, true, false, {3, 0}}, {4.0, true, false, {4, 1}},
      {2.5, true, false, {2, 0}}, {1.5, true, false, {1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrosshairPenFor(c.r, c.smooth, c.thin), c.pen) << c.r << " smooth " << c.smooth << " thin " << c.thin;
  }
  // 1283 is 3 pixels into the monitor, and 3 x 1.5 = 4.5 rounds half-even to 4; 10 x 1.5 gives 15.
  EXPECT_EQ(CrosshairCentre({1283, 10}, {1280, 0, 2560, 800}, 1.5), (geo::Point{4, 15}));  // 4.5 -> 4
}

// Arrow keys move 50 pixels, or 1 with the pixel flag. Page keys, Home and End jump to an edge,
// and results clamp to the monitor's last pixel (right - 1, bottom - 1).
TEST(Magnifier, KeysAndWheelMoveThePointerOnItsMonitor) {
  const geo::Rect second{1280, 0, 2560, 1024};
  const struct {
    geo::Point from;
    geo::Rect monitor;
    MagnifierMove move;
    bool pixel;
    geo::Point to;
  } cases[] = {
      {{640, 400}, kMonitor, MagnifierMove::kRight, false, {690, 400}},
      {{640, 400}, kMonitor, MagnifierMove::kRight, true, {641, 400}},
      {{640, 400}, kMonitor, MagnifierMove::kUp, false, {640, 350}},
      {{20, 400}, kMonitor, MagnifierMove::kLeft, false, {0, 400}},
      {{640, 400}, kMonitor, MagnifierMove::kPageDown, false, {640, 799}},
      {{640, 400}, kMonitor, MagnifierMove::kPageUp, false, {640, 0}},
      {{640, 400}, kMonitor, MagnifierMove::kHome, false, {0, 400}},
      {{640, 400}, kMonitor, MagnifierMove::kEnd, false, {1279, 400}},
      {{1300, 400}, second, MagnifierMove::kLeft, false, {1280, 400}},
      {{2000, 1000}, second, MagnifierMove::kDown, false, {2000, 1023}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MagnifierMovePointer(c.from, c.monitor, c.move, c.pixel), c.to) << static_cast<int>(c.move);
  }
  const struct {
    double r;
    int step;
  } wheel[] = {{1.5, 133}, {2.0, 100}, {2.5, 80}, {3.0, 67}, {4.0, 50}};
  // The step is 200 / r rounded, so 200 / 1.5 = 133.3 gives 133 and 200 / 3 = 66.7 gives 67.
  for (const auto& c : wheel) EXPECT_EQ(MagnifierWheelStep(c.r), c.step) << c.r;
}

TEST(Magnifier, HoldAndAnimation) {
  // A release closes only when more than 300 has passed since the press: 300 keeps the lens open
  // and 301 closes it.
  EXPECT_FALSE(LeftReleaseCloses(1000, 1300));
  EXPECT_TRUE(LeftReleaseCloses(1000, 1301));
  const geo::Rect from{0, 0, 100, 100}, to{50, 50, 100, 100};
  // The rect moves linearly from the first to the last step, so step 3 of 6 puts left and top
  // halfway from 0 to 50.
  EXPECT_EQ(ZoomStepRect(from, to, 0, 6), from);
  EXPECT_EQ(ZoomStepRect(from, to, 3, 6), (geo::Rect{25, 25, 100, 100}));
  EXPECT_EQ(ZoomStepRect(from, to, 6, 6), to);
}

// The ratio steps down until the 3-byte-per-pixel zoomed image fits the budget, and 0 means even
// 1.5 does not fit. For 7680 x 4320 x 3 bytes that is 99.5 MB, and 3840 x 2160 at 3x is 11520 x
// 6480 x 3 = 224 MB.
TEST(Magnifier, LargeZoomedImagesTakeALowerRatio) {
  const struct {
    geo::Size monitor;
    double r;
    uint64_t budget;
    double got;
  } cases[] = {
      {{1920, 1080}, 4.0, kZoomedImageBudget, 4.0},  // 99.5 MB
      {{3840, 2160}, 4.0, kZoomedImageBudget, 3.0},  // 398 MB at 4x, 224 MB at 3x
      {{3840, 2160}, 2.5, kZoomedImageBudget, 2.5},
      {{7680, 4320}, 4.0, kZoomedImageBudget, 1.5},
      {{1920, 1080}, 2.0, 1000, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(AffordableZoomRatio(c.r, c.monitor, c.budget), c.got) << c.monitor.width;
  // Three pixels of 3 bytes are 9 bytes, padded to 12 per row, and two rows make 24.
  EXPECT_EQ(ZoomedImageBytes({3, 2}), 24u);  // rows padded to 4 bytes
}

}  // namespace
}  // namespace cv
