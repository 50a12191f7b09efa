/*
 * Checks the mapping between image pixels and window pixels at many zoom percentages. Each view
 * pixel must map back to the image column whose edges surround it, and odd zooms must round column
 * edges as tabulated. Small images must be centred, scroll offsets clamped, and scroll bars
 * decided together. Zooming about a point must keep that image point under it, and rectangles must
 * convert both ways. Every case builds a ViewMapping from image size, zoom percent, client size
 * and requested scroll, then reads the results back.
 */
#include "core/view/view_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cv::view {
namespace {

// Zoom percentages from 2 to 5000, including fractional values and values just either side of 100,
// so edge rounding is exercised both when reducing and when enlarging.
const double kZooms[] = {2, 5, 10, 15, 33.333, 37, 50, 66.7, 99.9, 100, 100.1, 137.5, 150, 250, 333.33, 1000, 5000};

TEST(ViewMapping, EveryViewPixelShowsTheImagePixelThatCoversIt) {
  const int w = 257;
  for (double z : kZooms) {
    // A 257-pixel-wide image in a client 100000 wide fits at every zoom listed (5000% gives
    // 12850), so the horizontal scroll stays at 0. Only x is checked.
    const ViewMapping m(w, 3, z, 100000, 100, 0, 0);
    for (int i = 0; i < w; ++i) {
      // Below 100% two neighbouring edges may coincide, so a column can cover no view pixel at
      // all.
      const int left = m.ImageToViewX(i);
      const int right = m.ImageToViewX(i + 1);
      ASSERT_LE(left, right) << z;
      // Every view pixel in [left, right) must map back to column i, so the forward and inverse
      // mappings round the same way.
      for (int v = left; v < right; ++v) ASSERT_EQ(i, m.ViewToImageX(v)) << "zoom " << z << " view " << v;
      if (z >= 100) {
        ASSERT_LT(left, right) << "no image pixel disappears when enlarging, zoom " << z;
      }
    }
    // The zoomed image is exactly as wide as its last pixel's right edge.
    EXPECT_EQ(m.content_width(), m.ImageToViewX(w) - m.ImageToViewX(0)) << z;
  }
}

TEST(ViewMapping, OddZoomEdges) {
  struct Case {
    double zoom;
    int edges[6];  // view x of image columns 0..5
  } cases[] = {
      {150, {0, 1, 3, 4, 6, 7}},
      {250, {0, 2, 5, 7, 10, 12}},
      {37, {0, 0, 1, 1, 1, 2}},
      {100, {0, 1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    // The 5000x5000 client is larger than the zoomed 100x100 image in every case, so the image is
    // centred away from view x 0.
    const ViewMapping m(100, 100, c.zoom, 5000, 5000, 0, 0);
    // The image is centred in a large client area: measure from its left edge.
    const int origin = m.ImageToViewX(0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.edges[i], m.ImageToViewX(i) - origin) << c.zoom << " column " << i;
  }
}

TEST(ViewMapping, CentresSmallImagesAndLimitsScrolling) {
  struct Case {
    int iw, ih;
    double zoom;
    int cw, ch, sx, sy;
    int origin_x, origin_y, scroll_x, scroll_y;
  } cases[] = {
      {100, 50, 100, 300, 200, 0, 0, 100, 75, 0, 0},
      {100, 50, 100, 300, 200, 40, 40, 100, 75, 0, 0},      // nothing to scroll
      {1000, 50, 100, 300, 200, 500, 9, -500, 75, 500, 0},
      {1000, 1000, 100, 300, 200, 5000, 5000, -700, -800, 700, 800},
      {1000, 1000, 200, 300, 200, -5, 10, 0, -10, 0, 10},
      {3, 3, 37, 10, 10, 0, 0, 4, 4, 0, 0},
  };
  for (const auto& c : cases) {
    // Requested scroll is clamped to 0 .. content minus client. For example, 1000x1000 at 100% in
    // 300x200 can scroll at most 700 x 800, so 5000 becomes 700 and the origin becomes -700.
    // Content smaller than the client gets scroll 0 and a centring origin: (300 - 100) / 2 = 100.
    const ViewMapping m(c.iw, c.ih, c.zoom, c.cw, c.ch, c.sx, c.sy);
    EXPECT_EQ(c.origin_x, m.origin_x()) << c.iw << " " << c.zoom;
    EXPECT_EQ(c.origin_y, m.origin_y()) << c.ih << " " << c.zoom;
    EXPECT_EQ(c.scroll_x, m.scroll_x());
    EXPECT_EQ(c.scroll_y, m.scroll_y());
  }
}

TEST(ViewMapping, ScrollBarsTakeRoomFromEachOther) {
  struct Case {
    int cw, ch;
    bool h, v;
    int client_w, client_h;
  } cases[] = {
      {500, 300, false, false, 500, 300},
      {501, 283, true, false, 500, 283},
      {501, 284, true, true, 483, 283},   // the horizontal bar pushes the height over
      {501, 300, true, true, 483, 283},
      {484, 301, true, true, 483, 283},   // the vertical bar pushes the width over
      {483, 301, false, true, 483, 300},
      {9000, 9000, true, true, 483, 283},
  };
  for (const auto& c : cases) {
    // Content cw x ch goes in a 500x300 window whose bars take 17 pixels each. A horizontal bar
    // leaves a height of 283, which can in turn force a vertical bar: 501x284 needs both because
    // 284 > 283. The reverse happens with 484x301.
    const ScrollBars b = DecideScrollBars(c.cw, c.ch, 500, 300, 17, 17);
    EXPECT_EQ(c.h, b.horizontal) << c.cw << "x" << c.ch;
    EXPECT_EQ(c.v, b.vertical) << c.cw << "x" << c.ch;
    EXPECT_EQ(c.client_w, b.client_width) << c.cw << "x" << c.ch;
    EXPECT_EQ(c.client_h, b.client_height) << c.cw << "x" << c.ch;
  }
}

TEST(ViewMapping, ZoomAboutKeepsTheAnchoredImagePoint) {
  struct Case {
    double from, to;
    int ax, ay;
    int sx, sy;
  } cases[] = {
      {100, 200, 400, 300, 1000, 500}, {100, 37, 10, 690, 1000, 500}, {37, 100, 500, 350, 0, 0},
      {250, 137.5, 999, 1, 3000, 2000}, {100, 5000, 123, 456, 1500, 900}, {5000, 2, 50, 50, 100000, 100000},
  };
  for (const auto& c : cases) {
    // Lays out a 3840x2160 image in a 1017x717 window at the starting zoom. The mapping is then
    // rebuilt from the resulting zoom, client size and clamped scroll.
    const ViewState before = LayOutView(3840, 2160, c.from, c.sx, c.sy, 1017, 717, 17, 17);
    const ViewMapping old(3840, 2160, before.zoom, before.bars.client_width, before.bars.client_height,
                          before.scroll_x, before.scroll_y);
    const ViewState after = ZoomAbout(old, c.to, IntPoint{c.ax, c.ay}, 1017, 717, 17, 17);
    const ViewMapping now(3840, 2160, after.zoom, after.bars.client_width, after.bars.client_height, after.scroll_x,
                          after.scroll_y);
    const double u0 = old.ViewToImageExactX(c.ax), v0 = old.ViewToImageExactY(c.ay);
    const double u1 = now.ViewToImageExactX(c.ax), v1 = now.ViewToImageExactY(c.ay);
    // Within one screen pixel, unless the scroll range ran out (the whole image then shows).
    const double tolerance = 100.0 / c.to;
    // Where the scroll sits at either end of its range, the anchor cannot be kept in place, so
    // that axis is not compared.
    const bool limited_x = now.scroll_x() == 0 || now.scroll_x() == now.max_scroll_x();
    const bool limited_y = now.scroll_y() == 0 || now.scroll_y() == now.max_scroll_y();
    if (!limited_x) {
      EXPECT_NEAR(u0, u1, tolerance) << c.from << " -> " << c.to;
    }
    if (!limited_y) {
      EXPECT_NEAR(v0, v1, tolerance) << c.from << " -> " << c.to;
    }
    EXPECT_DOUBLE_EQ(c.to, after.zoom);
  }
}

TEST(ViewMapping, RectanglesBothWays) {
  // At 50% with scroll (100, 60), image rect 0..200 x 0..100 becomes view 0..100 x 0..50 minus the
  // scroll, giving (-100, -60, 0, -10). The reverse direction doubles content coordinates.
  const ViewMapping m(1000, 800, 50, 400, 300, 100, 60);
  EXPECT_EQ((IntRect{-100, -60, 0, -10}), m.ImageRectToView(IntRect{0, 0, 200, 100}));
  EXPECT_EQ((IntRect{200, 120, 400, 240}), m.ViewRectToImage(IntRect{0, 0, 100, 60}));
  EXPECT_EQ((IntRect{0, 0, 400, 300}), m.ImageAreaInView());
  // A 10x10 image at 100% is centred at (195, 145) in 400x300. A view rectangle covering the whole
  // client is clipped to the image's own bounds.
  const ViewMapping small(10, 10, 100, 400, 300, 0, 0);
  EXPECT_EQ((IntRect{195, 145, 205, 155}), small.ImageAreaInView());
  EXPECT_EQ((IntRect{0, 0, 10, 10}), small.ViewRectToImage(IntRect{0, 0, 400, 300}));
}

}  // namespace
}  // namespace cv::view
