/*
 * Checks canvas resizing. AnchorOffset places an image of one size on a canvas of another, using
 * anchors 1 to 9. ExpandedCanvasSize grows a size by a margin within limits. ResizeCanvas combines
 * the two into a new image whose uncovered area takes the fill colour.
 */
#include "core/image/canvas.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace cv {
namespace {

// Anchors run row by row from the top left, 1 to 9. Growing 10x10 onto 31x20 leaves 21x10 spare,
// so centred columns take 21/2 = 10 and centred rows 5. Shrinking onto 5x3 gives -5 and -7, and
// centring rounds these down to -3 and -4 rather than toward zero.
TEST(Canvas, AnchorsPlaceTheImage) {
  struct Case {
    int anchor;
    Point grow;    // 10 x 10 on 31 x 20
    Point shrink;  // 10 x 10 on 5 x 3
  };
  const Case cases[] = {
      {1, {0, 0}, {0, 0}},   {2, {10, 0}, {-3, 0}},  {3, {21, 0}, {-5, 0}},
      {4, {0, 5}, {0, -4}},  {5, {10, 5}, {-3, -4}}, {6, {21, 5}, {-5, -4}},
      {7, {0, 10}, {0, -7}}, {8, {10, 10}, {-3, -7}}, {9, {21, 10}, {-5, -7}},
      {0, {10, 5}, {-3, -4}}, {10, {10, 5}, {-3, -4}},  // out of range: centred
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    const Point g = AnchorOffset(c.anchor, {10, 10}, {31, 20});
    EXPECT_EQ(g.x, c.grow.x);
    EXPECT_EQ(g.y, c.grow.y);
    const Point s = AnchorOffset(c.anchor, {10, 10}, {5, 3});
    EXPECT_EQ(s.x, c.shrink.x);
    EXPECT_EQ(s.y, c.shrink.y);
  }
}

// Columns of the result that hold the fill colour, and where the source's first column went.
TEST(Canvas, ExpandingTwentyPixelsWideByAnchor) {
  const Image src = test::Pattern(12, 6, PixelFormat::kBgr24);
  const Bgra fill = Rgb(1, 2, 3);
  struct Case {
    int anchor;
    int source_left;
  };
  // Anchors 4, 5 and 6 share the middle row. No height is added, so the vertical offset is zero,
  // and the 20 spare columns put the source at x 0, 10 or 20.
  for (const Case c : {Case{4, 0}, Case{5, 10}, Case{6, 20}}) {
    SCOPED_TRACE(c.anchor);
    auto size = ExpandedCanvasSize({12, 6}, {20, 0});
    ASSERT_TRUE(size.ok());
    auto out = ResizeCanvas(src, *size, c.anchor, fill);
    ASSERT_TRUE(out.ok()) << out.error();
    ASSERT_EQ(out->width(), 32);
    ASSERT_EQ(out->height(), 6);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool in_source = x >= c.source_left && x < c.source_left + 12;
        EXPECT_EQ(PixelAt(*out, x, y), in_source ? PixelAt(src, x - c.source_left, y) : fill) << x << "," << y;
      }
    }
  }
}

// Cropping 20x10 to 8x4 with anchor 9 keeps the block starting at 20-8 = 12, 10-4 = 6.
TEST(Canvas, SmallerCanvasKeepsTheAnchoredPart) {
  const Image src = test::Pattern(20, 10, PixelFormat::kBgr24);
  auto top_left = ResizeCanvas(src, {8, 4}, 1, Rgb(0, 0, 0));
  ASSERT_TRUE(top_left.ok());
  EXPECT_EQ(test::MaxDiff(*top_left, src.view(Rect{0, 0, 8, 4})), 0);
  auto bottom_right = ResizeCanvas(src, {8, 4}, 9, Rgb(0, 0, 0));
  ASSERT_TRUE(bottom_right.ok());
  EXPECT_EQ(test::MaxDiff(*bottom_right, src.view(Rect{12, 6, 8, 4})), 0);
}

// The indexed result only has to stop being indexed. With anchor 1, pixel (7,7) lies outside the
// 6x6 source and takes the fill. Anchor 9 shifts the source by 2 and 2, so (7,7) shows source
// (5,5), alpha included.
TEST(Canvas, IndexedAndAlphaSourcesKeepTheirColours) {
  const Image indexed = test::Pattern(6, 6, PixelFormat::kIndexed8);
  auto a = ResizeCanvas(indexed, {8, 8}, 1, Rgb(9, 9, 9));
  ASSERT_TRUE(a.ok());
  EXPECT_NE(a->format(), PixelFormat::kIndexed8);
  EXPECT_EQ(PixelAt(*a, 5, 5), PixelAt(indexed, 5, 5));
  EXPECT_EQ(PixelAt(*a, 7, 7), Rgb(9, 9, 9));
  const Image alpha = test::Pattern(6, 6, PixelFormat::kBgra32);
  auto b = ResizeCanvas(alpha, {8, 8}, 9, Rgb(9, 9, 9));
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(PixelAt(*b, 7, 7), PixelAt(alpha, 5, 5));
}

// Adding the maximum dimension to 100 passes the limit. Adding 2147483600 to 100 would overflow a
// 32-bit int. A negative margin is refused.
TEST(Canvas, OversizedCanvasIsRefusedBeforeAllocating) {
  EXPECT_FALSE(ExpandedCanvasSize({100, 100}, {kMaxImageDimension, 0}).ok());
  EXPECT_FALSE(ExpandedCanvasSize({100, 100}, {0, 2147483600}).ok());
  EXPECT_FALSE(ExpandedCanvasSize({100, 100}, {-1, 0}).ok());
  const Image src = test::Pattern(4, 4, PixelFormat::kBgr24);
  EXPECT_FALSE(ResizeCanvas(src, {30000, 30000}, 5, Rgb(0, 0, 0)).ok());  // past the pixel limit
}

}  // namespace
}  // namespace cv
