/*
 * These tests check ApplyEdgeEffects and its editor variant, which return a new image with torn or
 * faded edges, a frame, a soft shadow and a watermark. They also check the helpers the tests call
 * directly: PlanTornEdges, TornWalk, FadeLength, WatermarkPosition and ShadowReach. The pictures
 * are solid colours, so each expected pixel is predictable: green is the picture, red is where the
 * default frame colour is expected, and white is the background. Torn edges take their randomness
 * from EdgeRandom with a given seed, and the tests fix seeds so that results repeat. An outline
 * effect, even the thin default shadow, adds a margin around the picture, so pixel checks add that
 * offset.
 */
#include "core/effects/edge_effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/effects/soft_shadow.h"
#include "core/effects/torn_edge.h"
#include "core/image/transform.h"

namespace cv::effects {
namespace {

// The fill check runs inside the helper, so a failed fill is reported but the image is still
// returned.
Image Solid(int w, int h, Bgra c, PixelFormat f = PixelFormat::kBgr24) {
  Image img = std::move(Image::Create(w, h, f).value());
  EXPECT_TRUE(Fill(img.view(), img.view().bounds(), c).ok());
  return img;
}

// Only the width × bytes-per-pixel pixel bytes of each row are compared. Padding at the end of a
// row cannot make two images differ.
bool Same(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format()) return false;
  for (int y = 0; y < a.height(); ++y) {
    if (!std::equal(a.row(y), a.row(y) + a.width() * BytesPerPixel(a.format()), b.row(y))) return false;
  }
  return true;
}

const Bgra kGreen = Rgb(0, 200, 0);
const Bgra kRed = Rgb(255, 0, 0);

// The depths are checked in the order bottom, top, right, left. In these rows the starting depth
// is the size plus 8 (10 gives 18, 30 gives 38). Sides that are not selected, and a size of 0,
// give 0.
TEST(TornEdge, DepthsFollowTheSizeAndTheSmallerSides) {
  struct Case {
    int w, h, size, sides;
    TornDepths want;
  } cases[] = {
      {20, 20, 10, kAllSides, {0, 0, 0, 0}},         // too small to tear
      {1000, 29, 10, kAllSides, {0, 0, 0, 0}},       // 29 high is still too small
      {1000, 40, 30, kAllSides, {30, 30, 30, 30}},   // 38 lowered by the height, and kept
      {40, 1000, 30, kAllSides, {38, 38, 30, 30}},   // lowered only from the right side on
      {500, 300, 10, kSideRight | kSideBottom, {18, 0, 18, 0}},
      {500, 300, 0, kAllSides, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TornDepths d = PlanTornEdges(c.w, c.h, c.size, c.sides);
    EXPECT_EQ(d.bottom, c.want.bottom) << c.w << "x" << c.h;
    EXPECT_EQ(d.top, c.want.top) << c.w << "x" << c.h;
    EXPECT_EQ(d.right, c.want.right) << c.w << "x" << c.h;
    EXPECT_EQ(d.left, c.want.left) << c.w << "x" << c.h;
  }
}

// For every length, even 1, and for three seeds, the walk must start at x 0 and end at the full
// length. Its x must rise strictly, its y must stay within 0..depth, and it may hold at most
// kMaxTornPoints + 1 points.
TEST(TornEdge, WalkAlwaysEndsMovingRightInsideTheStrip) {
  struct Case {
    int length, depth;
  } cases[] = {{1, 9}, {2, 9}, {3, 9}, {4, 20}, {60, 9}, {1000, 38}, {3840, 18}, {40000, 38}};
  for (uint64_t seed : {0ull, 1ull, 77ull}) {
    for (const Case& c : cases) {
      EdgeRandom random(seed);
      const auto walk = TornWalk(c.length, c.depth, random);
      ASSERT_FALSE(walk.empty());
      EXPECT_LE(walk.size(), kMaxTornPoints + 1);
      EXPECT_EQ(walk.front().x, 0);
      EXPECT_EQ(walk.back().x, c.length) << c.length << " seed " << seed;
      for (size_t i = 1; i < walk.size(); ++i) {
        ASSERT_GT(walk[i].x, walk[i - 1].x);
        ASSERT_GE(walk[i].y, 0);
        ASSERT_LE(walk[i].y, c.depth);
      }
    }
  }
}

TEST(TornEdge, CutStaysWithinTheDepthAndTakesTheOuterRows) {
  // Torn size 30 on 1000 x 40, bottom only: depth 30 (38 lowered by the height).
  EdgeEffectsOptions o;
  o.torn_size = 30;
  o.torn_sides = kSideBottom;
  o.seed = 3;
  o.background = 0xFFFFFF;
  const Image picture = Solid(1000, 40, kGreen);
  auto out = ApplyEdgeEffects(picture.view(), o);
  ASSERT_TRUE(out.ok()) << out.error();
  // The thin outline shadow (shift 1, radius 1) adds 2 pixels before and 4 after.
  ASSERT_EQ(out->width(), 1000 + 2 + 4);
  const int top = 2;
  int cut_above_depth = 0, kept_in_last_rows = 0, cut_in_strip = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 1000; ++x) {
      const bool green = PixelAt(out->view(), x + top, y + top) == kGreen;
      // Rows above the 30-deep strip must keep every green pixel.
      if (y < 40 - 30 && !green) ++cut_above_depth;
      // The last few columns may end the line a little lower.
      if (y >= 40 - 6 && x < 990 && green) ++kept_in_last_rows;
      if (y >= 40 - 30 && !green) ++cut_in_strip;
    }
  }
  EXPECT_EQ(cut_above_depth, 0);
  EXPECT_EQ(kept_in_last_rows, 0);  // the line never comes nearer than 6 to the outer edge
  // More cut pixels than 6 full rows of 1000 shows that the tear reaches well into the strip.
  EXPECT_GT(cut_in_strip, 1000 * 6);
}

// Two runs with the default seed must match byte for byte, and seed 12345 must give a different
// result.
TEST(TornEdge, FixedSeedRepeatsAndOtherSeedsDiffer) {
  const Image picture = Solid(300, 200, kGreen);
  EdgeEffectsOptions o;
  o.torn_size = 10;
  o.torn_sides = kAllSides;
  auto a = ApplyEdgeEffects(picture.view(), o);
  auto b = ApplyEdgeEffects(picture.view(), o);
  o.seed = 12345;
  auto c = ApplyEdgeEffects(picture.view(), o);
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  EXPECT_TRUE(Same(*a, *b));
  EXPECT_FALSE(Same(*a, *c));
}

TEST(TornEdge, SmallPictureIsNotTorn) {
  const Image picture = Solid(20, 20, kGreen);
  EdgeEffectsOptions o;
  o.torn_size = 10;
  o.torn_sides = kAllSides;
  auto out = ApplyEdgeEffects(picture.view(), o);
  ASSERT_TRUE(out.ok());
  for (int y = 0; y < 20; ++y) {
    // Every pixel of the 20 × 20 picture stays green at its offset of 2.
    for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelAt(out->view(), x + 2, y + 2), kGreen) << x << "," << y;
  }
}

// Each row checks the red channel of a black picture at a distance d up from the bottom edge. A
// fade lightens the picture toward the edge it is applied to. With a top fade the bottom stays
// black and the top row turns white.
TEST(Fade, LengthAndRampPerSide) {
  struct Case {
    int w, h, size, sides;
    int want_length;
    // Rows counted from the bottom edge and the value of a black picture there.
    std::vector<std::pair<int, int>> rows_from_bottom;
  } cases[] = {
      // Limited by the picture; no finishing lines (99 + 15 is not less than 100). At the far edge
      // alpha 245 lifts black to 11.
      {100, 100, 10, kSideBottom, 99, {{0, 255}, {99, 11}}},
      // L = 104 on 300 rows: then ten lines of 246..255, and black beyond.
      {300, 300, 4, kSideBottom, 104, {{0, 255}, {104, 11}, {105, 10}, {114, 0}, {115, 0}, {200, 0}}},
      {300, 300, 4, kSideTop, 104, {{0, 0}, {299, 255}}},
  };
  for (const Case& c : cases) {
    // The length is checked directly as well as through the pixels it produces.
    EXPECT_EQ(FadeLength(c.w, c.h, c.size), c.want_length);
    EdgeEffectsOptions o;
    o.fade_size = c.size;
    o.fade_sides = c.sides;
    const Image picture = Solid(c.w, c.h, Rgb(0, 0, 0));
    auto out = ApplyEdgeEffects(picture.view(), o);
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out->width(), c.w);  // fading alone keeps the size
    ASSERT_EQ(out->height(), c.h);
    for (const auto& [d, value] : c.rows_from_bottom) {
      EXPECT_EQ(PixelAt(out->view(), c.w / 2, c.h - 1 - d).r, value) << "row " << d << " from the bottom";
    }
  }
}

// Pixel (186, 186) is 13 in from both the right and the bottom edge and is faded by both, so it
// must end lighter than (100, 186), which only the bottom fade reaches.
TEST(Fade, SharedCornerFadesTwice) {
  EdgeEffectsOptions o;
  o.fade_size = 1;
  o.fade_sides = kSideRight | kSideBottom;
  const Image picture = Solid(200, 200, Rgb(0, 0, 0));
  auto out = ApplyEdgeEffects(picture.view(), o);
  ASSERT_TRUE(out.ok());
  const int single = PixelAt(out->view(), 100, 199 - 13).r;
  const int corner = PixelAt(out->view(), 199 - 13, 199 - 13).r;
  EXPECT_GT(corner, single);
}

// The position comes from the anchor plus the shift. For the bottom right with -35, x is 300 - 40
// - 35 = 225 and y is 200 - 30 - 35 = 135. With +20 the mark starts at 280 and runs past the edge.
// The centre gives (300 - 40) / 2 = 130 and (200 - 30) / 2 = 85.
TEST(Watermark, AnchorShiftsAndClipping) {
  const Image mark = Solid(40, 30, kRed);
  struct Case {
    WatermarkAnchor anchor;
    int dx, dy;
    Point want;
  } cases[] = {
      {WatermarkAnchor::kBottomRight, -35, -35, {300 - 40 - 35, 200 - 30 - 35}},
      {WatermarkAnchor::kBottomRight, 20, 20, {280, 190}},  // partly cut off
      {WatermarkAnchor::kTopLeft, 0, 0, {0, 0}},
      {WatermarkAnchor::kCentre, 0, 0, {130, 85}},
      {WatermarkAnchor::kTopCentre, 5, 0, {135, 0}},
      {WatermarkAnchor::kBottomLeft, 0, 0, {0, 170}},
  };
  for (const Case& c : cases) {
    const Point at = WatermarkPosition(c.anchor, 300, 200, 40, 30, c.dx, c.dy);
    EXPECT_EQ(at.x, c.want.x);
    EXPECT_EQ(at.y, c.want.y);
    EdgeEffectsOptions o;  // the watermark alone
    o.watermark = &mark;
    o.watermark_opacity = 10;
    o.watermark_anchor = c.anchor;
    o.watermark_x = c.dx;
    o.watermark_y = c.dy;
    const Image picture = Solid(300, 200, kGreen);
    auto out = ApplyEdgeEffects(picture.view(), o);
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out->width(), 300);  // the watermark never grows the picture
    ASSERT_EQ(out->height(), 200);
    EXPECT_EQ(PixelAt(out->view(), at.x, at.y), kRed);
    // The far corner is clamped to the last pixel, so a mark that is partly cut off is checked
    // where it stays visible.
    const int right = std::min(299, at.x + 39);
    const int bottom = std::min(199, at.y + 29);
    EXPECT_EQ(PixelAt(out->view(), right, bottom), kRed);
    // The pixel just left of the mark must still be green, which shows the mark is not drawn wider
    // than 40.
    if (at.x > 0) {
      EXPECT_EQ(PixelAt(out->view(), at.x - 1, at.y), kGreen);
    }
  }
}

// Opacity runs from 0 to 10. Both 0 and the out-of-range 11 leave the black picture untouched,
// while 5 gives 128.
TEST(Watermark, OpacityBlendsAndOutOfRangeSkips) {
  const Image mark = Solid(10, 10, Rgb(255, 255, 255));
  const Image picture = Solid(50, 50, Rgb(0, 0, 0));
  for (int opacity : {0, 5, 11}) {
    EdgeEffectsOptions o;
    o.watermark = &mark;
    o.watermark_opacity = opacity;
    o.watermark_anchor = WatermarkAnchor::kTopLeft;
    o.watermark_x = o.watermark_y = 0;
    auto out = ApplyEdgeEffects(picture.view(), o);
    ASSERT_TRUE(out.ok());
    const int want = opacity == 5 ? 128 : 0;  // round(5 x 255 / 10) = 128
    EXPECT_EQ(PixelAt(out->view(), 2, 2).r, want) << opacity;
  }
}

TEST(Frame, RingIsTheFrameWidthAroundTheOutline) {
  for (int f : {1, 3, 6}) {
    const Image picture = Solid(200, 100, kGreen);
    EdgeEffectsOptions o;
    o.frame_width = f;
    o.torn_size = 10;
    o.torn_sides = kSideBottom | kSideRight;
    o.seed = 9;
    auto out = ApplyEdgeEffects(picture.view(), o);
    ASSERT_TRUE(out.ok());
    const int w = out->width(), h = out->height();
    std::vector<uint8_t> green(size_t(w) * h);
    int greens = 0;
    for (int y = 0; y < h; ++y) {
      // Each cell of the green mask is stored and added to the count in one expression.
      for (int x = 0; x < w; ++x) greens += green[size_t(y) * w + x] = PixelAt(out->view(), x, y) == kGreen;
    }
    EXPECT_LT(greens, 200 * 100);  // torn
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (green[size_t(y) * w + x]) continue;
        bool near = false;
        // A pixel counts as near when any green pixel lies within f columns and f rows of it, a
        // square neighbourhood rather than a round one.
        for (int dy = -f; dy <= f && !near; ++dy) {
          for (int dx = -f; dx <= f && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && ny >= 0 && nx < w && ny < h && green[size_t(ny) * w + nx];
          }
        }
        // This counts both kinds of mismatch: a pixel near green that is not red, and a red pixel
        // that is not near green.
        wrong += near != (PixelAt(out->view(), x, y) == kRed);
      }
    }
    EXPECT_EQ(wrong, 0) << "frame " << f;
  }
}

TEST(Frame, KeyColouredCornersAreOutside) {
  // A window capture with blue corners: the frame follows the window, not the box.
  Image picture = Solid(60, 40, kGreen);
  ASSERT_TRUE(Fill(picture.view(), {0, 0, 5, 5}, FromColorRef(kKeyBlue)).ok());
  EdgeEffectsOptions o;
  o.frame_width = 2;
  auto out = ApplyEdgeEffects(picture.view(), o);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->width(), 64);
  // Picture pixels (0, 0) to (4, 4) have the key colour and are treated as outside, so output (2,
  // 2) shows the background.
  EXPECT_EQ(PixelAt(out->view(), 2, 2), Rgb(255, 255, 255));  // inside the cut corner: background
  EXPECT_EQ(PixelAt(out->view(), 2 + 5, 2 + 5), kGreen);
  // Picture pixel (3, 3) lies in the key-coloured corner, 2 rows and 2 columns from the green at
  // (5, 5). With a frame width of 2 it turns red.
  EXPECT_EQ(PixelAt(out->view(), 2 + 3, 2 + 3), kRed);  // the frame bends round the corner
  // Column 0 is 2 pixels left of the picture's edge, inside the 2-wide frame.
  EXPECT_EQ(PixelAt(out->view(), 0, 30), kRed);
}

TEST(Shadow, ShiftedSoftAndGrowsTheCanvas) {
  const Image picture = Solid(50, 50, kGreen);
  EdgeEffectsOptions o;
  o.shadow_shift = 5;
  o.shadow_blur = 3;
  o.shadow_darkness = 10;
  auto out = ApplyEdgeEffects(picture.view(), o);
  ASSERT_TRUE(out.ok());
  const int reach = ShadowReach(3);
  // The shadow is shifted right and down by 5, so the canvas gains max(0, reach - shift) pixels
  // before the picture and reach + shift after it.
  const int before = std::max(0, reach - 5);
  EXPECT_EQ(out->width(), 50 + before + reach + 5);
  EXPECT_EQ(PixelAt(out->view(), before, before), kGreen);
  // Right of the picture, in the middle of the shifted square: dark; the far corner: white.
  const Bgra under = PixelAt(out->view(), before + 50 + 2, before + 25);
  EXPECT_LT(under.r, 120);
  EXPECT_EQ(PixelAt(out->view(), 0, 0), Rgb(255, 255, 255));
  // Softer further out.
  EXPECT_GT(PixelAt(out->view(), before + 50 + 5 + reach - 1, before + 25).r, under.r);
}

// A BGRA picture stays BGRA. Its fully transparent corner keeps alpha 0, and the opaque square
// keeps its colour at the centre even though a torn size is set.
TEST(EditorVariant, TransparentPictureKeepsAlphaAndGetsOnlyTheShadow) {
  Image picture = Solid(40, 40, Rgb(0, 0, 0, 0), PixelFormat::kBgra32);
  ASSERT_TRUE(Fill(picture.view(), {10, 10, 20, 20}, Rgb(0, 200, 0, 255)).ok());
  EdgeEffectsOptions o;
  o.shadow_shift = 3;
  o.shadow_blur = 3;
  o.torn_size = 10;
  o.torn_sides = kAllSides;
  auto out = ApplyEditorEdgeEffects(picture.view(), o);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->format(), PixelFormat::kBgra32);
  EXPECT_EQ(PixelAt(out->view(), 0, 0).a, 0);
  const int before = std::max(0, ShadowReach(3) - 3);
  EXPECT_EQ(PixelAt(out->view(), before + 15, before + 15), Rgb(0, 200, 0, 255));  // not torn
}

TEST(EditorVariant, ShapesDecideTheOutside) {
  // The shape leaves the left 10 columns out: the frame runs along column 10, not 0.
  const Image picture = Solid(60, 40, kGreen);
  // The region leaves out the left 10 columns, so for the editor variant those columns count as
  // outside the picture.
  const geo::Region shapes = geo::Region::FromRect({10, 0, 60, 40});
  EdgeEffectsOptions o;
  o.frame_width = 2;
  auto out = ApplyEditorEdgeEffects(picture.view(), o, &shapes);
  ASSERT_TRUE(out.ok());
  // With the 2-pixel offset, picture column 9 is next to the shape and turns red. Column 5 is more
  // than 2 away and stays white, and column 10 is inside the shape and stays green.
  EXPECT_EQ(PixelAt(out->view(), 2 + 9, 20), kRed);
  EXPECT_EQ(PixelAt(out->view(), 2 + 5, 20), Rgb(255, 255, 255));
  EXPECT_EQ(PixelAt(out->view(), 2 + 10, 20), kGreen);
}

}  // namespace
}  // namespace cv::effects
