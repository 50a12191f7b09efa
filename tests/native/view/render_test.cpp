/*
 * Tests painting an image into a BGRA buffer through a ViewMapping. It checks pixel repetition
 * when enlarging and averaging or nearest sampling when reducing. Partial, full and scrolled
 * paints must agree. It also covers background, transparency and chessboard, gray and indexed
 * sources, and selection dimming and outline. An empty or mismatched image must fall back to the
 * background. Helpers build patterned sources, render one view rectangle into a fresh buffer, and
 * compare blocks of pixels.
 */
#include "core/view/view_render.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cv::view {
namespace {

// Channels depend on x and y in different ways, so neighbouring pixels rarely match and any shift
// changes the result. BGRA is opaque, and gray takes the red value.
Image Pattern(int w, int h, PixelFormat f = PixelFormat::kBgr24) {
  Image img = std::move(Image::Create(w, h, f).value());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t r = static_cast<uint8_t>(x * 7 + y), g = static_cast<uint8_t>(y * 5), b = static_cast<uint8_t>((x ^ y) * 3);
      uint8_t* p = img.row(y) + x * BytesPerPixel(f);
      if (f == PixelFormat::kBgr24) p[0] = b, p[1] = g, p[2] = r;
      if (f == PixelFormat::kBgra32) p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
      if (f == PixelFormat::kGray8) p[0] = r;
    }
  }
  return img;
}

// The output buffer is sized to the area, so its (0,0) is view point (area.left, area.top).
Image Render(ConstImageView img, const ViewMapping& m, const IntRect& area, const RenderOptions& o = {}) {
  Image out = std::move(Image::Create(area.width(), area.height(), PixelFormat::kBgra32).value());
  RenderView(img, m, area, o, out.view());
  return out;
}

// Reads one pixel of a BGRA buffer: four bytes in B, G, R, A order.
Bgra At(const Image& img, int x, int y) {
  const uint8_t* p = img.row(y) + x * 4;
  return Bgra{p[0], p[1], p[2], p[3]};
}

// Compares a w x h block of two BGRA images row by row with memcmp. The separate offsets let a
// block of one image be matched against a different place in the other.
bool SamePixels(const Image& a, int ax, int ay, const Image& b, int bx, int by, int w, int h) {
  for (int y = 0; y < h; ++y) {
    if (std::memcmp(a.row(ay + y) + ax * 4, b.row(by + y) + bx * 4, static_cast<size_t>(w) * 4) != 0) return false;
  }
  return true;
}

TEST(ViewRender, EnlargingRepeatsPixelsAndActualSizeCopiesThem) {
  const Image img = Pattern(40, 30);
  for (int zoom : {100, 300}) {
    // The client is exactly the zoomed size (40x30 or 120x90), so there is no centring offset.
    const ViewMapping m(40, 30, zoom, 40 * zoom / 100, 30 * zoom / 100, 0, 0);
    const Image out = Render(img, m, IntRect{0, 0, m.client_width(), m.client_height()});
    for (int y = 0; y < out.height(); ++y) {
      for (int x = 0; x < out.width(); ++x) {
        // At 300%, view x shows image x * 100 / 300 by integer division (x = 5 gives 1), so each
        // source pixel fills a 3x3 block.
        const Bgra want = PixelAt(img, x * 100 / zoom, y * 100 / zoom);
        ASSERT_EQ(want, At(out, x, y)) << zoom << " at " << x << "," << y;
      }
    }
  }
}

TEST(ViewRender, ReducingAveragesTheCoveredPixels) {
  Image img = std::move(Image::Create(4, 2, PixelFormat::kBgr24).value());
  const uint8_t values[2][4] = {{0, 100, 200, 255}, {40, 60, 0, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) std::memset(img.row(y) + x * 3, values[y][x], 3);
  // At 50%, each view pixel covers a 2x2 block of the 4x2 image.
  const ViewMapping m(4, 2, 50, 2, 1, 0, 0);
  const Image out = Render(img, m, IntRect{0, 0, 2, 1});
  EXPECT_EQ(50, At(out, 0, 0).r);   // (0 + 100 + 40 + 60) / 4
  EXPECT_EQ(114, At(out, 1, 0).r);  // (200 + 255 + 0 + 1) / 4
  RenderOptions sharp;
  sharp.smooth_reduction = false;
  // With smoothing off, a single covered pixel is taken. The expected 60 is the bottom-right pixel
  // of the first block.
  const Image nearest = Render(img, m, IntRect{0, 0, 2, 1}, sharp);
  EXPECT_EQ(60, At(nearest, 0, 0).r);
}

TEST(ViewRender, PartsAndScrolledCopiesMatchAFullPaint) {
  const Image img = Pattern(301, 203);
  for (double zoom : {13.0, 37.0, 66.6, 100.0, 137.5, 250.0, 333.3}) {
    // The requested scroll (17, 9) is clamped when the image fits, so the mapping's own scroll
    // values are used below.
    const ViewMapping m(301, 203, zoom, 190, 130, 17, 9);
    const IntRect all{0, 0, 190, 130};
    const Image full = Render(img, m, all);
    // The parts are a single pixel, an interior block, the bottom-right quarter and the last
    // column.
    const IntRect parts[] = {{0, 0, 1, 1}, {7, 3, 61, 80}, {100, 50, 190, 130}, {189, 0, 190, 130}};
    for (const IntRect& p : parts) {
      const Image piece = Render(img, m, p);
      EXPECT_TRUE(SamePixels(full, p.left, p.top, piece, 0, 0, p.width(), p.height())) << zoom;
    }
    // Scrolling by (5, 3) moves the picture by exactly that much.
    const ViewMapping moved(301, 203, zoom, 190, 130, m.scroll_x() + 5, m.scroll_y() + 3);
    // Skips the shift check where clamping stopped the full (5, 3) move.
    if (moved.scroll_x() != m.scroll_x() + 5 || moved.scroll_y() != m.scroll_y() + 3) continue;
    const Image after = Render(img, moved, all);
    // The full paint from (5,3) onward must equal the moved paint from (0,0) over their 185x127
    // overlap.
    EXPECT_TRUE(SamePixels(full, 5, 3, after, 0, 0, 185, 127)) << zoom;
  }
}

TEST(ViewRender, BackgroundChessboardAndTransparency) {
  Image img = std::move(Image::Create(2, 1, PixelFormat::kBgra32).value());
  uint8_t* p = img.row(0);
  p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 128;  // half-transparent red
  p[4] = 0, p[5] = 255, p[6] = 0, p[7] = 0;    // invisible green
  RenderOptions o;
  o.background = Rgb(10, 20, 30);
  // In this 6x3 client, (2,1) holds the half-transparent red pixel and (3,1) the invisible green
  // one.
  const ViewMapping m(2, 1, 100, 6, 3, 0, 0);  // image at (2, 1)
  const Image out = Render(img, m, IntRect{0, 0, 6, 3}, o);
  EXPECT_EQ(Rgb(10, 20, 30), At(out, 0, 0));
  EXPECT_EQ(Rgb(133, 10, 15), At(out, 2, 1));  // 255 * 128/255 + 10 * 127/255
  EXPECT_EQ(Rgb(10, 20, 30), At(out, 3, 1));
  // The chessboard then shows both in uncovered area and under transparent pixels, where the plain
  // background showed before.
  o.chessboard = true;
  o.chess_square = 2;
  const Image chess = Render(img, m, IntRect{0, 0, 6, 3}, o);
  // Squares are counted from the image's corner (content coordinates).
  EXPECT_EQ(o.chess_light, At(chess, 0, 0));
  EXPECT_EQ(o.chess_light, At(chess, 3, 1));  // under the invisible pixel
  EXPECT_EQ(o.chess_dark, At(chess, 0, 1));
  EXPECT_EQ(o.chess_dark, At(chess, 2, 0));
}

TEST(ViewRender, OtherPixelFormats) {
  Image gray = Pattern(8, 8, PixelFormat::kGray8);
  Image indexed = std::move(Image::Create(2, 1, PixelFormat::kIndexed8).value());
  indexed.set_palette({Rgb(1, 2, 3), Rgb(200, 100, 50)});
  indexed.row(0)[1] = 1;
  // A gray pixel must come out as the colour PixelAt reports for it.
  const ViewMapping gm(8, 8, 100, 8, 8, 0, 0);
  const Image g = Render(gray, gm, IntRect{0, 0, 8, 8});
  EXPECT_EQ(PixelAt(gray, 5, 6), At(g, 5, 6));
  const ViewMapping im(2, 1, 100, 2, 1, 0, 0);
  // Indexed pixels are looked up in the palette: index 0 by default, index 1 where set.
  const Image i = Render(indexed, im, IntRect{0, 0, 2, 1});
  EXPECT_EQ(Rgb(1, 2, 3), At(i, 0, 0));
  EXPECT_EQ(Rgb(200, 100, 50), At(i, 1, 0));
}

TEST(ViewRender, SelectionDimsOutsideAndOutlinesItsBorder) {
  Image img = std::move(Image::Create(10, 10, PixelFormat::kBgr24).value());
  // Every byte is 100, so any change shows in the green channel.
  std::memset(img.pixels(), 100, img.size_bytes());
  SelectionOverlay sel;
  // The selection spans image pixels 2..7 in both directions.
  sel.bounds = IntRect{2, 2, 8, 8};
  RenderOptions o;
  o.selection = &sel;
  const ViewMapping m(10, 10, 100, 10, 10, 0, 0);
  Image out = Render(img, m, IntRect{0, 0, 10, 10}, o);
  EXPECT_EQ(69, At(out, 0, 0).g);    // 70 %
  EXPECT_EQ(100, At(out, 4, 4).g);   // inside, untouched
  const uint8_t edge = At(out, 2, 5).g;
  // The outline is drawn in pure black or pure white only.
  EXPECT_TRUE(edge == 0 || edge == 255);
  int dark = 0, light = 0;
  // Counts the dark and light pixels along the selection's top row.
  for (int x = 2; x < 8; ++x) (At(out, x, 2).g == 0 ? dark : light)++;
  EXPECT_GT(dark, 0);  // dashes, not a solid line
  EXPECT_GT(light, 0);
  sel.dim_outside = false;
  out = Render(img, m, IntRect{0, 0, 10, 10}, o);
  EXPECT_EQ(100, At(out, 0, 0).g);

  // A mask: only its set pixels count as inside.
  Image mask = std::move(Image::Create(6, 6, PixelFormat::kGray8).value());
  // The 6x6 mask has only pixel (3,3) set.
  mask.row(3)[3] = 255;
  sel.dim_outside = true;
  sel.mask = mask.view();
  out = Render(img, m, IntRect{0, 0, 10, 10}, o);
  // (4,4) lies inside the bounds but not in the mask, so it is dimmed like outside.
  EXPECT_EQ(69, At(out, 4, 4).g);
  const uint8_t single = At(out, 5, 5).g;
  // (5,5) is mask pixel (3,3) offset by the bounds' corner (2,2), and it is expected to carry the
  // outline.
  EXPECT_TRUE(single == 0 || single == 255);
}

TEST(ViewRender, EmptyOrMismatchedImagePaintsBackground) {
  RenderOptions o;
  o.background = Rgb(1, 2, 3);
  // The mapping is built for a 50x50 image.
  const ViewMapping m(50, 50, 100, 20, 20, 0, 0);
  const Image out = Render(ConstImageView(), m, IntRect{0, 0, 20, 20}, o);
  EXPECT_EQ(Rgb(1, 2, 3), At(out, 10, 10));
  const Image small = Pattern(5, 5);
  // A 5x5 image with a mapping for 50x50 does not match it, so only background is painted.
  const Image out2 = Render(small, m, IntRect{0, 0, 20, 20}, o);
  EXPECT_EQ(Rgb(1, 2, 3), At(out2, 10, 10));
}

}  // namespace
}  // namespace cv::view
