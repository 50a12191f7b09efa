/*
 * Exercises the image transforms: row packing between four- and three-byte pixels, crop, fill,
 * masked copy, alpha flattening, flips, quarter-turn and free-angle rotation, placement on a
 * canvas, and per-pixel grey and negate. Each test builds its input with test::Pattern or with
 * Image::Create plus Fill, runs one transform, and reads back single pixels through PixelAt.
 * Results are therefore checked at chosen coordinates rather than over whole images. Inputs a
 * transform must refuse, such as indexed images for Fill or Negate, are checked through the ok()
 * of the returned status.
 */
#include "core/image/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "test_util.h"

namespace cv {
namespace {

TEST(RowPacking, MovesEveryPixelBetween32And24BitsAtAnyWidth) {
  // Widths around the four-pixel blocks, with bytes that differ everywhere.
  for (int width : {0, 1, 3, 4, 5, 7, 8, 9, 13}) {
    // bgr has one spare byte set to 0xEE as a guard after the row. back starts as 0x77, so a zero
    // in each fourth byte proves UnpackBgrRow wrote it.
    std::vector<uint8_t> bgrx(size_t(width) * 4), bgr(size_t(width) * 3 + 1, 0xEE), back(size_t(width) * 4, 0x77);
    // i * 37 + 11 wraps in uint8_t, which gives neighbouring bytes distinct values so a swapped or
    // shifted channel shows up.
    for (size_t i = 0; i < bgrx.size(); ++i) bgrx[i] = static_cast<uint8_t>(i * 37 + 11);
    PackBgrxRow(bgrx.data(), bgr.data(), width);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(bgr[size_t(x) * 3 + c], bgrx[size_t(x) * 4 + c]) << width << " " << x;
    }
    EXPECT_EQ(bgr.back(), 0xEE) << "wrote past the row at width " << width;
    UnpackBgrRow(bgr.data(), back.data(), width);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(back[size_t(x) * 4 + c], bgrx[size_t(x) * 4 + c]) << width << " " << x;
      ASSERT_EQ(back[size_t(x) * 4 + 3], 0) << width << " " << x;
    }
  }
}

TEST(Crop, CopiesTheClippedRectangle) {
  const Image src = test::Pattern(30, 20, PixelFormat::kBgr24);
  // The rectangle runs past both edges of the 30 by 20 image. It is clipped to x 25..29 and y
  // 15..19, a 5 by 5 result whose first pixel is source (25, 15).
  auto part = Crop(src, Rect{25, 15, 10, 10});
  ASSERT_TRUE(part.ok());
  EXPECT_EQ(part->width(), 5);
  EXPECT_EQ(part->height(), 5);
  EXPECT_EQ(PixelAt(*part, 0, 0), PixelAt(src, 25, 15));
  // A rectangle starting at x 30 lies wholly outside the image and must fail rather than give an
  // empty image.
  EXPECT_FALSE(Crop(src, Rect{30, 0, 5, 5}).ok());
}

TEST(Fill, PaintsOnlyInsideTheRectangleInEveryColourFormat) {
  for (PixelFormat f : {PixelFormat::kGray8, PixelFormat::kBgr24, PixelFormat::kBgra32}) {
    Image img = test::Pattern(10, 10, f);
    const Bgra before = PixelAt(img, 0, 0);
    // The width of 100 clips to the image, so x 2..9 on rows 3 and 4 are painted. (9, 4) is inside
    // and (9, 5) is just below.
    ASSERT_TRUE(Fill(img, Rect{2, 3, 100, 2}, Rgb(10, 20, 30, 40)).ok());
    const Bgra inside = PixelAt(img, 9, 4);
    // A grey image stores one channel, so the fill colour is reduced with Luma and read back in r.
    if (f == PixelFormat::kGray8) {
      EXPECT_EQ(inside.r, Luma(10, 20, 30));
    } else {
      EXPECT_EQ(inside.r, 10);
      EXPECT_EQ(inside.b, 30);
      // Only the four-byte format keeps the alpha of 40. The three-byte one reads back as opaque
      // 255.
      EXPECT_EQ(inside.a, f == PixelFormat::kBgra32 ? 40 : 255);
    }
    EXPECT_EQ(PixelAt(img, 0, 0), before);
    EXPECT_EQ(PixelAt(img, 9, 5), PixelAt(test::Pattern(10, 10, f), 9, 5));
  }
  Image idx = test::Pattern(4, 4, PixelFormat::kIndexed8);
  // An indexed image has no colour channels to paint into, so Fill reports an error.
  EXPECT_FALSE(Fill(idx, Rect{0, 0, 1, 1}, Rgb(0, 0, 0)).ok());
}

TEST(CopyWithMask, BlendsByTheMaskAndClipsAtTheEdges) {
  auto dst = Image::Create(4, 1, PixelFormat::kBgr24);
  Fill(*dst, Rect{0, 0, 4, 1}, Rgb(0, 0, 0));
  auto src = Image::Create(3, 1, PixelFormat::kBgr24);
  Fill(*src, Rect{0, 0, 3, 1}, Rgb(255, 255, 255));
  auto mask = Image::Create(3, 1, PixelFormat::kGray8);
  mask->row(0)[0] = 255, mask->row(0)[1] = 0, mask->row(0)[2] = 51;
  // The 3 by 1 source lands on dst x 1..3 under mask values 255, 0 and 51. White over black under
  // 51 of 255 gives 255 * 51 / 255 = 51.
  ASSERT_TRUE(CopyWithMask(*src, *mask, *dst, Point{1, 0}).ok());
  EXPECT_EQ(PixelAt(*dst, 0, 0).r, 0);    // outside the source
  EXPECT_EQ(PixelAt(*dst, 1, 0).r, 255);  // mask 255 copies
  EXPECT_EQ(PixelAt(*dst, 2, 0).r, 0);    // mask 0 keeps
  EXPECT_EQ(PixelAt(*dst, 3, 0).r, 51);   // 20 %
  // At x offset -2, source pixels 0 and 1 fall off the left edge. Source pixel 2, with mask 51,
  // lands on dst x 0, which was still 0 and becomes 51.
  ASSERT_TRUE(CopyWithMask(*src, *mask, *dst, Point{-2, 0}).ok());  // only the last pixel lands
  EXPECT_EQ(PixelAt(*dst, 0, 0).r, 51);
  EXPECT_FALSE(CopyWithMask(*src, *src, *dst, Point{}).ok());  // mask must be grey
}

TEST(Flatten, BlendsByAlphaOver256ButLeavesOpaquePixelsExact) {
  auto img = Image::Create(4, 1, PixelFormat::kBgra32);
  // The four alphas cover half, opaque, fully transparent and the smallest non-zero value.
  const Bgra px[4] = {Rgb(0, 0, 0, 128), Rgb(0, 10, 200, 255), Rgb(90, 90, 90, 0), Rgb(255, 0, 0, 1)};
  for (int x = 0; x < 4; ++x) std::memcpy(img->row(0) + x * 4, &px[x], 4);
  img->set_resolution(Resolution{96, 96});
  auto flat = Flatten(*img, Rgb(255, 255, 255));
  ASSERT_TRUE(flat.ok());
  EXPECT_EQ(flat->format(), PixelFormat::kBgr24);
  EXPECT_EQ(PixelAt(*flat, 0, 0), Rgb(128, 128, 128));  // 255 + (0 - 255) * 128 / 256, truncated
  EXPECT_EQ(PixelAt(*flat, 1, 0), Rgb(0, 10, 200));     // the formula alone would give 1, 11, 200
  // Alpha 0 leaves only the white background.
  EXPECT_EQ(PixelAt(*flat, 2, 0), Rgb(255, 255, 255));
  EXPECT_EQ(PixelAt(*flat, 3, 0), Rgb(255, 255, 255));  // (0 - 255) * 1 / 256 truncates to 0
  // The resolution must carry over to the new three-byte image.
  EXPECT_EQ(flat->resolution(), (Resolution{96, 96}));
}

TEST(Flip, MirrorsRowsAndColumns) {
  Image img = test::Pattern(5, 3, PixelFormat::kBgr24);
  // orig is a separate copy taken before the in-place flips change img.
  const Image orig = std::move(Image::CopyOf(img).value());
  FlipHorizontal(img);
  // On a width of 5, column 0 swaps with column 4 and the middle column 2 stays put.
  EXPECT_EQ(PixelAt(img, 0, 1), PixelAt(orig, 4, 1));
  EXPECT_EQ(PixelAt(img, 2, 1), PixelAt(orig, 2, 1));
  FlipVertical(img);
  // After both flips, (0, 0) holds the pixel from the opposite corner (4, 2).
  EXPECT_EQ(PixelAt(img, 0, 0), PixelAt(orig, 4, 2));
}

TEST(Rotate, QuarterTurnsMoveCornersClockwise) {
  // An indexed source also checks that every rotation keeps the palette unchanged.
  const Image src = test::Pattern(5, 3, PixelFormat::kIndexed8);
  struct Case { QuarterTurn t; int w, h; int x, y; };  // where the source's top-left pixel lands
  // A clockwise quarter turn of a 5 by 3 image gives 3 by 5 with the top-left pixel at (2, 0). A
  // half turn moves it to (4, 2), and three quarters to (0, 4).
  const Case cases[] = {{QuarterTurn::k90, 3, 5, 2, 0}, {QuarterTurn::k180, 5, 3, 4, 2}, {QuarterTurn::k270, 3, 5, 0, 4}};
  for (const Case& c : cases) {
    auto r = Rotate(src, c.t);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->width(), c.w);
    EXPECT_EQ(r->height(), c.h);
    EXPECT_EQ(PixelAt(*r, c.x, c.y), PixelAt(src, 0, 0));
    EXPECT_EQ(r->palette(), src.palette());
  }
  auto r90 = Rotate(src, QuarterTurn::k90);
  EXPECT_EQ(PixelAt(*r90, 0, 4), PixelAt(src, 4, 2));  // bottom-right goes to bottom-left
}

TEST(RotateByAngle, TurnsClockwiseOntoAGrownCanvas) {
  auto img = Image::Create(101, 101, PixelFormat::kBgr24);
  Fill(*img, Rect{0, 0, 101, 101}, Rgb(255, 255, 255));
  // The red square spans x 78..82 and y 48..52. It is centred at (80, 50), 30 pixels right of the
  // image centre (50, 50).
  Fill(*img, Rect{78, 48, 5, 5}, Rgb(255, 0, 0));  // right of the centre
  auto r = RotateByAngle(*img, 45, Rgb(0, 0, 255));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->width(), RotatedBounds(101, 101, 45).width);
  // 101 * cos 45 + 101 * sin 45 is about 142.8, which comes out as a canvas 143 wide whose centre
  // is at 71.
  EXPECT_EQ(r->width(), 143);
  EXPECT_EQ(PixelAt(*r, 0, 0), Rgb(0, 0, 255));  // corner: fill colour
  EXPECT_EQ(PixelAt(*r, 71, 71), Rgb(255, 255, 255));
  // The red square should now sit below and right of the centre, at 45 degrees.
  int best_x = 0, best_y = 0, best = -1;
  for (int y = 0; y < r->height(); ++y) {
    for (int x = 0; x < r->width(); ++x) {
      const Bgra p = PixelAt(*r, x, y);
      // Red minus green is highest on the red square and zero on white and on the blue fill, so
      // the best pixel marks the square.
      const int redness = p.r - p.g;
      if (redness > best) best = redness, best_x = x, best_y = y;
    }
  }
  // Turning the offset (30, 0) clockwise by 45 degrees, with y pointing down, gives about (21, 21)
  // from the centre.
  EXPECT_NEAR(best_x - 71, 21, 2);
  EXPECT_NEAR(best_y - 71, 21, 2);
}

TEST(RotateByAngle, QuarterAnglesAreExactAndTransparentFillGivesAlpha) {
  const Image src = test::Pattern(6, 4, PixelFormat::kBgr24);
  // 90, -270 and 450 degrees are all the same quarter turn. Each must match Rotate exactly, with
  // no interpolation error.
  for (double angle : {90.0, -270.0, 450.0}) {
    auto r = RotateByAngle(src, angle, Rgb(1, 2, 3));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(test::MaxDiff(*r, *Rotate(src, QuarterTurn::k90)), 0) << angle;
  }
  // A fill with alpha 0 makes the result four-byte, so the uncovered corners can be transparent.
  auto t = RotateByAngle(test::Pattern(60, 40, PixelFormat::kBgr24), 10, Rgb(0, 0, 0, 0));
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->format(), PixelFormat::kBgra32);
  EXPECT_EQ(PixelAt(*t, 0, 0).a, 0);
  // A NaN angle is refused.
  EXPECT_FALSE(RotateByAngle(src, std::nan(""), Rgb(0, 0, 0)).ok());
}

TEST(PlaceOnCanvas, AnchorsAndCrops) {
  const Image src = test::Pattern(10, 6, PixelFormat::kBgr24);
  auto wider = PlaceOnCanvas(src, 30, 6, Point{10, 0}, Rgb(9, 9, 9));  // 10 added on each side
  ASSERT_TRUE(wider.ok());
  EXPECT_EQ(PixelAt(*wider, 0, 0), Rgb(9, 9, 9));
  EXPECT_EQ(PixelAt(*wider, 10, 0), PixelAt(src, 0, 0));
  EXPECT_EQ(PixelAt(*wider, 29, 5), Rgb(9, 9, 9));
  // An offset of (-3, -1) shifts the source up and left, so canvas (0, 0) shows source (3, 1) and
  // the rest is cut off.
  auto smaller = PlaceOnCanvas(src, 4, 4, Point{-3, -1}, Rgb(9, 9, 9));
  ASSERT_TRUE(smaller.ok());
  EXPECT_EQ(PixelAt(*smaller, 0, 0), PixelAt(src, 3, 1));
  // As with RotateByAngle, a transparent fill colour gives a four-byte canvas.
  auto alpha = PlaceOnCanvas(src, 12, 6, Point{}, Rgb(0, 0, 0, 0));
  EXPECT_EQ(alpha->format(), PixelFormat::kBgra32);
}

TEST(PixelOps, GrayscaleAndNegate) {
  Image img = test::Pattern(8, 8, PixelFormat::kBgra32);
  const Bgra before = PixelAt(img, 5, 5);
  ASSERT_TRUE(Grayscale(img).ok());
  const Bgra g = PixelAt(img, 5, 5);
  // Grayscale writes the Luma of the old colour into every colour channel and leaves alpha alone.
  EXPECT_EQ(g.r, Luma(before.r, before.g, before.b));
  EXPECT_EQ(g.r, g.b);
  EXPECT_EQ(g.a, before.a);
  ASSERT_TRUE(Negate(img).ok());
  // Negate inverts only the colour channels, so alpha stays as it was.
  EXPECT_EQ(PixelAt(img, 5, 5).r, 255 - g.r);
  EXPECT_EQ(PixelAt(img, 5, 5).a, before.a);

  Image idx = test::Pattern(4, 4, PixelFormat::kIndexed8);
  // Indexed pixels are palette positions, so Negate refuses them and NegatePalette inverts the
  // palette entries instead.
  EXPECT_FALSE(Negate(idx).ok());
  const Bgra c0 = idx.palette()[0];
  NegatePalette(idx);
  EXPECT_EQ(idx.palette()[0].r, 255 - c0.r);
}

}  // namespace
}  // namespace cv
