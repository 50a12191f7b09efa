// Selection shapes and the pixel operations on them.
#include "core/selection/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cv::sel {
namespace {

const Rect kImage{0, 0, 40, 30};

// The mask drawn as text rows ('#' inside), over the whole image, for readable expectations.
std::string Picture(const Selection& s, Rect area) {
  std::string out;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) out += s.Contains(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

int Count(const Selection& s) {
  int n = 0;
  for (int y = 0; y < kImage.height; ++y)
    for (int x = 0; x < kImage.width; ++x) n += s.Contains(x, y);
  return n;
}

Image Filled(int w, int h, PixelFormat f, uint8_t value) {
  Image img = std::move(Image::Create(w, h, f).value());
  for (int y = 0; y < h; ++y) std::fill(img.row(y), img.row(y) + w * BytesPerPixel(f), value);
  return img;
}

TEST(RoundedCornerRadius, FollowsTheRule) {
  struct Case { int w, h, radius; };
  for (const Case c : {Case{20, 200, 10}, Case{200, 20, 10}, Case{100, 100, 15}, Case{31, 40, 15},
                       Case{3, 3, 1}, Case{1, 50, 1}, Case{0, 0, 1}}) {
    EXPECT_EQ(c.radius, RoundedCornerRadius(c.w, c.h)) << c.w << " x " << c.h;
  }
}

TEST(Shapes, BoundsAndPixelCounts) {
  struct Case {
    const char* name;
    Result<std::optional<Selection>> made;
    Rect bounds;
    int pixels;
    bool rectangular;
  };
  const Case cases[] = {
      {"rectangle", MakeRectangle({5, 4, 10, 6}, kImage), {5, 4, 10, 6}, 60, true},
      {"rectangle dragged backwards", MakeRectangle({15, 10, -10, -6}, kImage), {5, 4, 10, 6}, 60, true},
      {"rectangle clipped", MakeRectangle({-5, 25, 10, 10}, kImage), {0, 25, 5, 5}, 25, true},
      {"thin rounded stays a rectangle", MakeRoundedRectangle({2, 2, 2, 9}, kImage), {2, 2, 2, 9}, 18, true},
      {"polygon square", MakePolygon({{2, 3}, {12, 3}, {12, 8}, {2, 8}}, kImage), {2, 3, 10, 5}, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.made.ok());
    ASSERT_TRUE(c.made->has_value());
    const Selection& s = **c.made;
    EXPECT_EQ(c.bounds, s.bounds);
    EXPECT_EQ(c.pixels, Count(s));
    EXPECT_EQ(c.rectangular, s.rectangular());
  }
}

TEST(Shapes, NothingOutsideTheImageOrTooFewVertices) {
  EXPECT_FALSE(MakeRectangle({50, 50, 5, 5}, kImage)->has_value());
  EXPECT_FALSE(MakeEllipse({0, 0, 0, 8}, kImage)->has_value());
  EXPECT_FALSE(MakePolygon({{1, 1}, {9, 9}}, kImage)->has_value());
  EXPECT_FALSE(MakePolygon({{1, 1}, {9, 1}, {17, 1}}, kImage)->has_value());  // no area
}

TEST(Shapes, EllipseIsSymmetricAndCutsCorners) {
  const auto e = MakeEllipse({0, 0, 12, 8}, kImage);
  ASSERT_TRUE(e.ok() && e->has_value());
  EXPECT_EQ(
      "...######...\n"
      ".##########.\n"
      "############\n"
      "############\n"
      "############\n"
      "############\n"
      ".##########.\n"
      "...######...\n",
      Picture(**e, {0, 0, 12, 8}));
}

TEST(Shapes, RoundedRectangleCornersUseTheRadius) {
  const auto r = MakeRoundedRectangle({0, 0, 20, 200}, Rect{0, 0, 40, 300});
  ASSERT_TRUE(r.ok() && r->has_value());
  const Selection& s = **r;
  // Radius 10: the corner pixel is out, the middle of each side is in, so is the centre.
  EXPECT_FALSE(s.Contains(0, 0));
  EXPECT_FALSE(s.Contains(19, 199));
  EXPECT_TRUE(s.Contains(0, 100));
  EXPECT_TRUE(s.Contains(10, 0));
  EXPECT_TRUE(s.Contains(10, 100));
  // Along the diagonal: pixel 2's centre is 7.5 x sqrt(2) > 10 from the corner circle's centre, pixel 3's 6.5 x sqrt(2).
  EXPECT_FALSE(s.Contains(2, 2));
  EXPECT_TRUE(s.Contains(3, 3));
}

TEST(Shapes, LassoTriangleFillsByPixelCentres) {
  const auto t = MakePolygon({{0, 0}, {8, 0}, {0, 8}}, kImage);
  ASSERT_TRUE(t.ok() && t->has_value());
  EXPECT_EQ(
      "#######.\n"
      "######..\n"
      "#####...\n"
      "####....\n"
      "###.....\n"
      "##......\n"
      "#.......\n"
      "........\n",
      Picture(**t, {0, 0, 8, 8}));
  // A pixel whose centre lies on the slanted edge is outside; the empty last row is cut off.
  EXPECT_EQ((Rect{0, 0, 7, 7}), (*t)->bounds);
}

TEST(Shapes, InvertSelectsTheRest) {
  const auto e = MakeEllipse({4, 4, 10, 10}, kImage);
  ASSERT_TRUE(e.ok() && e->has_value());
  const auto inv = Invert(**e, kImage);
  ASSERT_TRUE(inv.ok() && inv->has_value());
  EXPECT_EQ(kImage, (*inv)->bounds);
  EXPECT_EQ(kImage.width * kImage.height, Count(**e) + Count(**inv));
  for (int y = 0; y < kImage.height; ++y)
    for (int x = 0; x < kImage.width; ++x) ASSERT_NE((*e)->Contains(x, y), (*inv)->Contains(x, y));
  // Inverting everything leaves nothing; inverting a band gives a plain rectangle.
  EXPECT_FALSE(Invert(SelectAll(kImage), kImage)->has_value());
  const auto band = Invert(**MakeRectangle({0, 0, 40, 10}, kImage), kImage);
  ASSERT_TRUE(band->has_value());
  EXPECT_TRUE((*band)->rectangular());
  EXPECT_EQ((Rect{0, 10, 40, 20}), (*band)->bounds);
}

TEST(Crop, NonRectangularShapeIsWhiteOutside) {
  for (PixelFormat f : {PixelFormat::kBgr24, PixelFormat::kBgra32, PixelFormat::kGray8}) {
    SCOPED_TRACE(static_cast<int>(f));
    Image img = Filled(40, 30, f, 60);
    const auto lasso = MakePolygon({{10, 5}, {30, 5}, {10, 25}}, kImage);
    ASSERT_TRUE(lasso->has_value());
    const auto cut = CropToSelection(img, **lasso);
    ASSERT_TRUE(cut.ok());
    // Bounds of the pixels inside (centres on the slanted edge are out).
    EXPECT_EQ(19, cut->width());
    EXPECT_EQ(19, cut->height());
    const Bgra white = Rgb(255, 255, 255);
    EXPECT_EQ(white, PixelAt(*cut, 18, 18));  // outside the triangle
    EXPECT_EQ(white, PixelAt(*cut, 15, 10));
    EXPECT_EQ(60, PixelAt(*cut, 0, 0).r);     // inside keeps its colour
    EXPECT_EQ(60, PixelAt(*cut, 5, 5).g);
  }
}

TEST(Crop, RectangleKeepsEveryPixel) {
  Image img = Filled(40, 30, PixelFormat::kBgr24, 9);
  const auto cut = CropToSelection(img, **MakeRectangle({1, 2, 3, 4}, kImage));
  ASSERT_TRUE(cut.ok());
  EXPECT_EQ(3, cut->width());
  EXPECT_EQ(Rgb(9, 9, 9), PixelAt(*cut, 2, 3));
}

TEST(CopyWithShapeAlpha, OutsideIsTransparentInsideKeepsAlpha) {
  Image img = Filled(40, 30, PixelFormat::kBgra32, 200);
  const auto e = MakeEllipse({0, 0, 12, 8}, kImage);
  const auto copy = CopyWithShapeAlpha(img, **e);
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(PixelFormat::kBgra32, copy->format());
  EXPECT_EQ(0, PixelAt(*copy, 0, 0).a);
  EXPECT_EQ(200, PixelAt(*copy, 6, 4).a);
  EXPECT_EQ(200, PixelAt(*copy, 6, 4).r);
}

TEST(FillSelection, WhiteInsideAndClearedAlphaWhenAsked) {
  Image img = Filled(40, 30, PixelFormat::kBgra32, 10);
  const auto e = MakeEllipse({0, 0, 12, 8}, kImage);
  ASSERT_TRUE(FillSelection(img, **e, Rgb(255, 255, 255), true));
  EXPECT_EQ(Rgb(255, 255, 255, 0), PixelAt(img, 6, 4));
  EXPECT_EQ(Rgb(10, 10, 10, 10), PixelAt(img, 0, 0));  // a cut corner stays
  EXPECT_EQ(Rgb(10, 10, 10, 10), PixelAt(img, 20, 20));
}

TEST(FromAlpha, SelectsTheOpaquePartOfALayer) {
  Image layer = Filled(10, 10, PixelFormat::kBgra32, 255);
  for (int y = 0; y < 10; ++y) layer.row(y)[0 * 4 + 3] = 127;  // first column below the threshold
  const auto s = FromAlpha(layer, {35, 5}, kImage);
  ASSERT_TRUE(s.ok() && s->has_value());
  EXPECT_EQ((Rect{36, 5, 4, 10}), (*s)->bounds);  // clipped at the image's right edge
  EXPECT_TRUE((*s)->rectangular());
}

TEST(BlurSelection, SoftensInsideOnlyAndKeepsFlatAreas) {
  Image img = Filled(40, 30, PixelFormat::kBgr24, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 20; x < 40; ++x) img.row(y)[x * 3 + 1] = 200;  // a hard edge at x = 20
  const auto e = MakeEllipse({10, 5, 20, 20}, kImage);
  ASSERT_TRUE(BlurSelection(img, **e, 3.5));
  EXPECT_GT(PixelAt(img, 19, 15).g, 0);      // beside the edge, inside: mixed
  EXPECT_LT(PixelAt(img, 20, 15).g, 200);
  EXPECT_EQ(0, PixelAt(img, 12, 15).g);      // far from the edge: flat stays flat
  EXPECT_EQ(200, PixelAt(img, 27, 15).g);
  EXPECT_EQ(200, PixelAt(img, 20, 0).g);     // outside the ellipse: untouched
  EXPECT_EQ(0, PixelAt(img, 19, 0).g);
}

TEST(BlendLayer, AlphaWeightsTheLayerAndClips) {
  Image layer = Filled(4, 4, PixelFormat::kBgra32, 200);
  for (int y = 0; y < 4; ++y) layer.row(y)[3] = 0, layer.row(y)[4 + 3] = 255, layer.row(y)[8 + 3] = 128;
  Image rgb = Filled(6, 6, PixelFormat::kBgr24, 100);
  ASSERT_TRUE(BlendLayer(rgb, layer, {3, 3}));
  EXPECT_EQ(Rgb(100, 100, 100), PixelAt(rgb, 3, 3));  // transparent: unchanged
  EXPECT_EQ(Rgb(200, 200, 200), PixelAt(rgb, 4, 3));  // opaque: the layer
  EXPECT_EQ(150, PixelAt(rgb, 5, 3).g);               // half: between
  EXPECT_EQ(Rgb(100, 100, 100), PixelAt(rgb, 2, 2));  // outside the layer
  Image clear = Filled(6, 6, PixelFormat::kBgra32, 0);
  ASSERT_TRUE(BlendLayer(clear, layer, {-1, 0}));
  EXPECT_EQ(Rgb(200, 200, 200, 255), PixelAt(clear, 0, 0));  // layer column 1 at image column 0
  EXPECT_EQ(Rgb(200, 200, 200, 128), PixelAt(clear, 1, 0));
}

TEST(MakeColourTransparent, OnlyTheKeyColour) {
  Image img = Filled(3, 2, PixelFormat::kBgr24, 50);
  img.row(1)[3] = 51;
  const auto out = MakeColourTransparent(img, Rgb(50, 50, 50));
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(0, PixelAt(*out, 0, 0).a);
  EXPECT_EQ(255, PixelAt(*out, 1, 1).a);
}

TEST(CopyChecksum, SumsColourOrSaysNone) {
  Image img = Filled(4, 3, PixelFormat::kBgr24, 2);
  EXPECT_EQ(std::optional<uint64_t>(4 * 3 * 3 * 2), CopyChecksum(img));
  EXPECT_FALSE(CopyChecksum(Filled(4, 3, PixelFormat::kBgra32, 2)).has_value());
  EXPECT_FALSE(CopyChecksum(Filled(4, 3, PixelFormat::kGray8, 2)).has_value());
  // Over the pixel limit: none, whatever the content (checked on a view without allocating).
  // (Every row is the same one: stride 0.)
  const std::vector<uint8_t> row(5000 * 3, 1);
  EXPECT_FALSE(CopyChecksum(ConstImageView(row.data(), 5000, 5000, 0, PixelFormat::kBgr24)).has_value());
  EXPECT_EQ(std::optional<uint64_t>(uint64_t{4999} * 5000 * 3),
            CopyChecksum(ConstImageView(row.data(), 4999, 5000, 0, PixelFormat::kBgr24)));
}

TEST(IsOwnCopy, MatchesOnlySizeAndChecksumTogether) {
  const Image ours = Filled(8, 8, PixelFormat::kBgr24, 255);
  const auto sum = CopyChecksum(ours);
  Image foreign = Filled(8, 8, PixelFormat::kBgr24, 255);
  foreign.row(3)[5] = 0;
  struct Case { const char* name; const Image& clip; int w, h; std::optional<uint64_t> sum; bool own; };
  const Case cases[] = {
      {"our own copy", ours, 8, 8, sum, true},
      {"same size, other pixels", foreign, 8, 8, sum, false},
      {"other size", ours, 8, 9, sum, false},
      {"checksum none never matches", ours, 8, 8, std::nullopt, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.own, IsOwnCopy(c.clip, c.w, c.h, c.sum)) << c.name;
}

}  // namespace
}  // namespace cv::sel
