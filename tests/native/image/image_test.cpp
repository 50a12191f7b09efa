/*
 * Exercises the in-memory image model: row layout and size limits, zero-filled creation, sub-views
 * that alias and clip to their image, copies, format conversions, transparency detection and
 * palette helpers. A view shares pixels with the image it came from, so writes through it appear
 * in the image. Oversized dimensions and empty views come back as failed results instead of
 * images.
 */
#include "core/image/image.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace cv {
namespace {

// Expected stride is width times bytes per pixel rounded up to a multiple of 4: 5 BGR pixels are
// 15 bytes, padded to 16, and 1 grey pixel is padded to 4.
TEST(ImageLayout, StrideIsRoundedToFourBytes) {
  struct Case { int w; PixelFormat f; size_t stride; };
  const Case cases[] = {
      {1, PixelFormat::kGray8, 4},  {5, PixelFormat::kIndexed8, 8}, {1, PixelFormat::kBgr24, 4},
      {3, PixelFormat::kBgr24, 12}, {5, PixelFormat::kBgr24, 16},   {3, PixelFormat::kBgra32, 12},
  };
  for (const Case& c : cases) {
    auto layout = ComputeLayout(c.w, 2, c.f);
    ASSERT_TRUE(layout.ok());
    EXPECT_EQ(layout->stride, c.stride) << c.w;
    // With height 2 the total is exactly two strides, so the last row is padded too.
    EXPECT_EQ(layout->bytes, c.stride * 2);
  }
}

// Every case must fail in ComputeLayout and in Image::Create alike, so sizes are refused before
// any memory is requested; the last argument lets a caller set a pixel limit below
// kMaxImagePixels.
TEST(ImageLayout, RefusesSizesBeyondTheLimitsBeforeAllocating) {
  struct Case { int w, h; uint64_t max; };
  const Case cases[] = {
      {0, 10, kMaxImagePixels},
      {10, -1, kMaxImagePixels},
      {kMaxImageDimension + 1, 1, kMaxImagePixels},
      {1, kMaxImageDimension + 1, kMaxImagePixels},
      {kMaxImageDimension, kMaxImageDimension, kMaxImagePixels},  // 1 G pixels
      {1000, 1000, 999'999},                                      // a caller's tighter limit
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ComputeLayout(c.w, c.h, PixelFormat::kBgra32, c.max).ok()) << c.w << "x" << c.h;
    EXPECT_FALSE(Image::Create(c.w, c.h, PixelFormat::kBgra32, c.max).ok());
  }
  // The maximum width itself is accepted with 4096 rows, so the per-side limit is inclusive and
  // only the pixel count rules out the square case above.
  EXPECT_TRUE(ComputeLayout(kMaxImageDimension, 4096, PixelFormat::kBgra32).ok());
}

TEST(Image, CreateZeroFillsAndViewsShareThePixels) {
  auto img = Image::Create(7, 3, PixelFormat::kBgr24);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(PixelAt(*img, 6, 2), Rgb(0, 0, 0));
  // Rect is x, y, width, height: this view starts at column 2, row 1 and is 3 pixels wide.
  ImageView part = img->view(Rect{2, 1, 3, 2});
  EXPECT_EQ(part.width(), 3);
  part.row(0)[0] = 50;  // blue of (2, 1)
  EXPECT_EQ(PixelAt(*img, 2, 1).b, 50);
  EXPECT_EQ(PixelAt(part, 0, 0).b, 50);
}

TEST(Image, SubViewsClipToTheImage) {
  auto img = Image::Create(10, 10, PixelFormat::kBgra32);
  ASSERT_TRUE(img.ok());
  struct Case { Rect in; Rect out; };
  // A rect hanging off the top-left keeps only its inside part, one off the bottom-right is cut to
  // 2x2, and one starting at the right edge or with zero width becomes the empty Rect.
  const Case cases[] = {
      {{-5, -5, 10, 10}, {0, 0, 5, 5}},
      {{8, 8, 100, 100}, {8, 8, 2, 2}},
      {{10, 0, 5, 5}, {}},
      {{0, 0, 0, 5}, {}},
      {{2147483000, 0, 2147483000, 5}, {}},  // no overflow in the arithmetic
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Intersect(c.in, img->view().bounds()), c.out);
    // A view made from an out-of-range rect has the clipped size rather than the requested one.
    const ConstImageView v = img->view(c.in);
    EXPECT_EQ(v.width(), c.out.width);
    EXPECT_EQ(v.empty(), c.out.empty());
  }
}

TEST(Image, CopyOfAViewKeepsPaletteAndResolution) {
  Image src = test::Pattern(20, 10, PixelFormat::kIndexed8);
  src.set_resolution(Resolution{120, 144});
  // The copy is taken from a 6x4 view at (5, 2) and must carry the source's palette and resolution
  // as well as its pixels.
  auto copy = Image::CopyOf(src.view(Rect{5, 2, 6, 4}));
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(copy->width(), 6);
  EXPECT_EQ(copy->palette(), src.palette());
  EXPECT_EQ(copy->resolution(), (Resolution{120, 144}));
  EXPECT_EQ(test::MaxDiff(*copy, src.view(Rect{5, 2, 6, 4})), 0);
  EXPECT_FALSE(Image::CopyOf(ConstImageView()).ok());
}

// BGR to BGRA and back is lossless, indexed expands through its palette, and grey equals Luma of
// each pixel's colour.
TEST(Image, ConvertFormatKeepsColours) {
  const Image bgr = test::Pattern(9, 7, PixelFormat::kBgr24);
  auto bgra = ConvertFormat(bgr, PixelFormat::kBgra32);
  ASSERT_TRUE(bgra.ok());
  EXPECT_EQ(test::MaxDiff(*bgra, bgr), 0);
  auto back = ConvertFormat(*bgra, PixelFormat::kBgr24);
  EXPECT_EQ(test::MaxDiff(*back, bgr), 0);

  const Image indexed = test::Pattern(9, 7, PixelFormat::kIndexed8);
  auto expanded = ConvertFormat(indexed, PixelFormat::kBgr24);
  EXPECT_EQ(test::MaxDiff(*expanded, indexed), 0);

  auto gray = ConvertFormat(bgr, PixelFormat::kGray8);
  ASSERT_TRUE(gray.ok());
  const Bgra c = PixelAt(bgr, 4, 3);
  EXPECT_EQ(gray->row(3)[4], Luma(c.r, c.g, c.b));
}

TEST(Image, TransparencyIsSeenInPixelsAndPalettes) {
  EXPECT_FALSE(HasTransparency(test::Pattern(8, 8, PixelFormat::kBgr24)));
  EXPECT_TRUE(HasTransparency(test::Pattern(8, 8, PixelFormat::kBgra32)));
  Image idx = test::Pattern(8, 8, PixelFormat::kIndexed8);
  EXPECT_FALSE(HasTransparency(idx));
  Palette p = idx.palette();
  p[15].a = 0;  // an entry no pixel uses does not count
  idx.set_palette(p);
  idx.row(0)[0] = 14;
  // The 1x1 view holds only index 14, whose entry is still opaque, so the transparent entry 15 is
  // ignored.
  EXPECT_FALSE(HasTransparency(idx.view(Rect{0, 0, 1, 1})));
  p[14].a = 10;
  idx.set_palette(p);
  EXPECT_TRUE(HasTransparency(idx.view(Rect{0, 0, 1, 1})));
}

TEST(Image, Palettes) {
  EXPECT_EQ(GrayPalette(2), (Palette{Rgb(0, 0, 0), Rgb(255, 255, 255)}));
  // GrayPalette spreads its levels evenly from 0 to 255: with 16 levels each step is 255 / 15 =
  // 17.
  EXPECT_EQ(GrayPalette(16)[1], Rgb(17, 17, 17));
  EXPECT_TRUE(IsGrayPalette(GrayPalette(256)));
  EXPECT_TRUE(IsBlackWhitePalette({Rgb(255, 255, 255), Rgb(0, 0, 0)}));
  // Black and white may come in either order, but the values must be exactly 0 and 255.
  EXPECT_FALSE(IsBlackWhitePalette({Rgb(0, 0, 0), Rgb(255, 255, 254)}));
  // The low byte is read as red: 0x00112233 gives red 0x33, green 0x22 and blue 0x11.
  EXPECT_EQ(FromColorRef(0x00112233), Rgb(0x33, 0x22, 0x11));
}

}  // namespace
}  // namespace cv
