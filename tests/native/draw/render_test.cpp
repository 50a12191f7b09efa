// Rendering: shapes compared with pictures another program drew from the same description, and
// the rules for shadows, opacity, highlighters, blur, arrows, stamps and watermarks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/draw/render.h"
#include "core/image/codec.h"

namespace cv::draw {
namespace {

Image Canvas(int w, int h, uint8_t v = 255) {
  Image im = std::move(Image::Create(w, h, PixelFormat::kBgra32).value());
  std::memset(im.pixels(), v, im.size_bytes());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.row(y)[x * 4 + 3] = 255;
  return im;
}

Image Reference(const char* name) {
  const std::string path = std::string(CORVANE_TEST_DATA) + "/draw/" + name;
  auto im = LoadImageFile(std::u16string(path.begin(), path.end()));
  EXPECT_TRUE(im.ok()) << path;
  return im.ok() ? std::move(im.value()) : Image{};
}

// Share of pixels differing by more than a quarter of the range, and the mean difference.
struct Difference {
  double share_far = 1;
  double mean = 255;
};
Difference Compare(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return {};
  int64_t far = 0, sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Bgra p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      sum += d;
      if (d > 64) ++far;
    }
  const double n = static_cast<double>(a.width()) * a.height();
  return {far / n, sum / n};
}

Object Shape_(Shape s, int x1, int y1, int x2, int y2) {
  Object o;
  o.shape = s;
  o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
  return o;
}

TEST(DrawRender, MatchesIndependentDrawings) {
  Object ellipse = Shape_(Shape::kEllipse, 10, 10, 111, 71);
  ellipse.brush_solid = true, ellipse.brush_colour = 0xFF0000, ellipse.pen_width = 0, ellipse.pen_solid = false;
  Object line = Shape_(Shape::kLine, 10, 10, 110, 60);
  line.pen_colour = 0x00A000, line.pen_width = 5;
  Object box = Shape_(Shape::kBox, 10, 10, 110, 70);
  box.brush_solid = true, box.brush_colour = 0x00FFFF, box.pen_colour = 0x0000FF, box.pen_width = 3;
  box.name = u"Round";
  const struct {
    const Object* o;
    const char* file;
  } cases[] = {{&ellipse, "ellipse.png"}, {&line, "line.png"}, {&box, "round_box.png"}};
  for (const auto& c : cases) {
    Image canvas = Canvas(120, 80);
    ASSERT_TRUE(RenderObjects(canvas.view(), std::span(c.o, 1), {}, nullptr));
    // CORVANE_DRAW_DUMP=<folder> keeps the renderer's pictures to look at beside the references.
    if (const char* dump = std::getenv("CORVANE_DRAW_DUMP")) {
      const std::string out = std::string(dump) + "/" + c.file;
      (void)SaveImageFile(canvas.view(), std::u16string(out.begin(), out.end()));
    }
    const Difference d = Compare(canvas, Reference(c.file));
    EXPECT_LT(d.share_far, 0.04) << c.file;  // a stroke edge smoothed differently: about 3 %
    EXPECT_LT(d.mean, 5.0) << c.file;
  }
}

TEST(DrawRender, ShadowOpacityAndZoom) {
  Object box = Shape_(Shape::kBox, 20, 20, 60, 60);
  box.brush_solid = true, box.brush_colour = 0x0000FF, box.pen_width = 0, box.pen_solid = false;
  box.shadow = Shadow{true, {10, 10, 0, 80}};
  Image canvas = Canvas(100, 100);
  ASSERT_TRUE(RenderObjects(canvas.view(), std::span(&box, 1), {}, nullptr));
  EXPECT_EQ(PixelAt(canvas, 40, 40).r, 255);  // the body covers its own shadow
  EXPECT_EQ(PixelAt(canvas, 40, 40).b, 0);
  // Darkness 80: a grey of 51 where the shadow is solid (a blur of 0 counts as 2).
  const Bgra shade = PixelAt(canvas, 64, 50);
  EXPECT_NEAR(shade.r, 51, 12);
  EXPECT_EQ(shade.r, shade.b);
  EXPECT_EQ(PixelAt(canvas, 10, 10).r, 255);

  // Half opacity over white: pink.
  box.shadow.enabled = false;
  box.opacity = 128;
  Image half = Canvas(100, 100);
  ASSERT_TRUE(RenderObjects(half.view(), std::span(&box, 1), {}, nullptr));
  EXPECT_NEAR(PixelAt(half, 40, 40).g, 127, 2);
  EXPECT_EQ(PixelAt(half, 40, 40).r, 255);

  // At 200 % the box covers twice the screen pixels, shifted by the origin.
  box.opacity = 255;
  Image zoomed = Canvas(100, 100);
  ASSERT_TRUE(RenderObjects(zoomed.view(), std::span(&box, 1), {2.0, {10, 10}}, nullptr));
  EXPECT_EQ(PixelAt(zoomed, 21, 21).g, 0);   // background point (20.5, 20.5)
  EXPECT_EQ(PixelAt(zoomed, 99, 99).g, 0);   // (59.5, 59.5)
  EXPECT_EQ(PixelAt(zoomed, 18, 18).g, 255);
}

TEST(DrawRender, RepaintingPartOfTheViewMatchesTheWhole) {
  // A shadowed box cut by the repainted part: its blurred shadow must not change at the cut.
  Object box = Shape_(Shape::kBox, 20, 20, 70, 60);
  box.brush_solid = true, box.brush_colour = 0x2080C0, box.pen_width = 2, box.opacity = 200;
  box.shadow = Shadow{true, {4, 4, 6, 80}};
  Image whole = Canvas(100, 90);
  ASSERT_TRUE(RenderObjects(whole.view(), std::span(&box, 1), {1.5, {5, 5}}, nullptr));
  Image part = Canvas(100, 90);
  const Box clip{40, 30, 95, 85};
  ASSERT_TRUE(RenderObjects(part.view(), std::span(&box, 1), {1.5, {5, 5}}, nullptr, clip));
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      const Bgra p = PixelAt(part, x, y), q = inside ? PixelAt(whole, x, y) : Bgra{255, 255, 255, 255};
      ASSERT_EQ(std::tie(p.r, p.g, p.b), std::tie(q.r, q.g, q.b)) << x << "," << y;
    }
}

TEST(DrawRender, HighlighterAndBlur) {
  Image canvas = Canvas(60, 40);
  // Black text-like pixels and white paper under a yellow highlighter.
  for (int x = 0; x < 60; ++x) std::memset(canvas.row(10) + x * 4, 0, 3);
  Object marker = Shape_(Shape::kBox, 0, 0, 60, 20);
  marker.highlighter = true, marker.brush_colour = 0x00FFFF;
  ASSERT_TRUE(RenderObjects(canvas.view(), std::span(&marker, 1), {}, nullptr));
  const Bgra paper = PixelAt(canvas, 30, 5), ink = PixelAt(canvas, 30, 10), outside = PixelAt(canvas, 30, 30);
  EXPECT_EQ(std::tie(paper.r, paper.g, paper.b), std::make_tuple(uint8_t{255}, uint8_t{255}, uint8_t{0}));
  EXPECT_EQ(std::tie(ink.r, ink.g, ink.b), std::make_tuple(uint8_t{0}, uint8_t{0}, uint8_t{0}));
  EXPECT_EQ(outside.b, 255);

  // Blur mode softens a hard edge under the shape and nowhere else.
  Image edge = Canvas(60, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 30; x < 60; ++x) std::memset(edge.row(y) + x * 4, 0, 3);
  Object blur = Shape_(Shape::kBox, 20, 0, 40, 20);
  blur.highlighter = true, blur.blur = true;
  ASSERT_TRUE(RenderObjects(edge.view(), std::span(&blur, 1), {}, nullptr));
  const int softened = PixelAt(edge, 30, 10).r;
  EXPECT_GT(softened, 20);
  EXPECT_LT(softened, 235);
  EXPECT_EQ(PixelAt(edge, 30, 30).r, 0);
}

TEST(DrawRender, ArrowStopsTheLineAndDecoratesTheStart) {
  // A line drawn right to left with style 1: the arrow sits at the left end.
  Object line = Shape_(Shape::kLine, 180, 50, 20, 50);
  line.pen_colour = 0x000000, line.pen_width = 9, line.end = Decoration::kNotchedArrow;
  Image canvas = Canvas(200, 100);
  ASSERT_TRUE(RenderObjects(canvas.view(), std::span(&line, 1), {}, nullptr));
  EXPECT_LT(PixelAt(canvas, 100, 46).r, 10);   // the line, 9 wide
  EXPECT_LT(PixelAt(canvas, 50, 43).r, 10);    // the head, wider than the line
  EXPECT_EQ(PixelAt(canvas, 170, 43).r, 255);  // nothing as wide at the start
  // The line stops inside the head: its width does not show around the tip.
  EXPECT_GT(PixelAt(canvas, 22, 46).r, 240);
}

TEST(DrawRender, PencilStrokesTakeTheirColour) {
  Object pencil;
  pencil.shape = Shape::kPolyline;
  pencil.pen_colour = 0x0000FF, pencil.pen_width = 5;
  pencil.points = {{10, 20}, {50, 20}, {90, 40}};
  pencil.end = Decoration::kTriangleArrow;
  Image canvas = Canvas(100, 60);
  ASSERT_TRUE(RenderObjects(canvas.view(), std::span(&pencil, 1), {}, nullptr));
  const Bgra p = PixelAt(canvas, 30, 20);
  EXPECT_EQ(std::tie(p.r, p.g, p.b), std::make_tuple(uint8_t{255}, uint8_t{0}, uint8_t{0}));
}

// Records the fonts asked for; draws a solid cell of a chosen size.
class SpyGlyphs final : public GlyphSource {
 public:
  Result<GlyphMask> Render(std::u16string_view text, const GlyphFont& font) override {
    last_text = std::u16string(text);
    last_font = font;
    GlyphMask m;
    m.width = 7, m.height = font.pixel_height;
    m.ink.assign(static_cast<size_t>(m.width) * m.height, 255);
    return m;
  }
  std::u16string last_text;
  GlyphFont last_font;
};

TEST(DrawRender, NumberStamps) {
  SpyGlyphs glyphs;
  const struct {
    int value, size, style;
    int side, text_left, text_top;
  } cases[] = {
      {9, 1, 0, 25, 9, 5},    // (25 + 1 - 7) / 2, (25 - 15) / 2
      {10, 1, 0, 26, 10, 6},  // font 13
      {4, 2, 0, 36, 14, 6},   // dx -1: (36 - 1 - 7) / 2
      {12, 0, 3, 24, 9, 6},
  };
  for (const auto& c : cases) {
    auto im = MakeStampImage(c.value, c.style, c.size, 0xFFFFFF, 0xFF0000, 0x00FF00, &glyphs);
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(im->width(), c.side);
    EXPECT_EQ(im->height(), c.side);
    EXPECT_EQ(glyphs.last_font.face, u"Tahoma");
    EXPECT_TRUE(glyphs.last_font.bold);
    // The digits' cell: its first green pixel.
    int left = -1, top = -1;
    for (int y = 0; y < im->height() && top < 0; ++y)
      for (int x = 0; x < im->width(); ++x) {
        const uint8_t* p = im->row(y) + x * 4;
        if (p[1] == 255 && p[0] == 0 && p[2] == 0 && p[3] == 255) {
          left = x, top = y;
          break;
        }
      }
    EXPECT_EQ(left, c.text_left) << c.value;
    EXPECT_EQ(top, c.text_top) << c.value;
    // Corners are transparent, the middle is opaque.
    EXPECT_EQ(im->row(0)[3], 0);
    EXPECT_EQ(im->row(c.side / 2)[c.side / 2 * 4 + 3], 255);
  }
  Object stamp;
  stamp.shape = Shape::kImage, stamp.number = true, stamp.number_value = 10, stamp.number_size = 1;
  stamp.x1 = 100, stamp.y1 = 100;
  ASSERT_TRUE(RegenerateStamp(stamp, &glyphs));
  EXPECT_EQ(stamp.width(), 26);
  EXPECT_EQ(glyphs.last_text, u"10");
  // Growing keeps the centre: 26 -> 38.
  stamp.number_size = 2;
  ASSERT_TRUE(RegenerateStamp(stamp, &glyphs));
  EXPECT_EQ(stamp.width(), 38);
  EXPECT_EQ(stamp.x1, 94);
}

TEST(DrawRender, WatermarkKeyColour) {
  Image im = std::move(Image::Create(4, 4, PixelFormat::kBgr24).value());
  std::memset(im.pixels(), 200, im.size_bytes());
  im.row(0)[0] = 10;  // one pixel of another colour
  auto keyed = WatermarkImage(im.view(), false);
  ASSERT_TRUE(keyed.ok());
  EXPECT_EQ(keyed->row(3)[3 * 4 + 3], 0);
  EXPECT_EQ(keyed->row(0)[3], 255);
  auto kept = WatermarkImage(im.view(), true);
  EXPECT_EQ(kept->row(3)[3 * 4 + 3], 255);
  // An image with alpha of its own keeps it whatever the Background says.
  Image alpha = std::move(Image::Create(2, 2, PixelFormat::kBgra32).value());
  std::memset(alpha.pixels(), 255, alpha.size_bytes());
  alpha.row(0)[3] = 100;
  auto own = WatermarkImage(alpha.view(), false);
  EXPECT_EQ(own->row(1)[4 + 3], 255);
  EXPECT_EQ(own->row(0)[3], 100);
}

TEST(DrawRender, WatermarkIsReadAgainFromItsFile) {
  const auto file = std::filesystem::temp_directory_path() / ("cvdraw-mark-" + std::to_string(::getpid()) + ".png");
  const std::string name = file.string();
  const std::u16string path(name.begin(), name.end());
  Image im = std::move(Image::Create(4, 4, PixelFormat::kBgr24).value());
  std::memset(im.pixels(), 200, im.size_bytes());
  im.row(0)[0] = 10;
  ASSERT_TRUE(SaveImageFile(im.view(), path, {}, ImageFormat::kPng));
  const auto corner_alpha = [](const Object& o) { return o.image->row(3)[3 * 4 + 3]; };

  Object mark = Shape_(Shape::kImage, 0, 0, 4, 4);
  mark.name = path;
  mark.image = std::make_shared<const Image>(std::move(WatermarkImage(im.view(), false).value()));
  ASSERT_EQ(corner_alpha(mark), 0);
  // Ticked: the key colour comes back and the fill turns solid; unticked: keyed out again.
  ASSERT_TRUE(RekeyWatermark(mark, true));
  EXPECT_EQ(corner_alpha(mark), 255);
  EXPECT_TRUE(mark.brush_solid);
  ASSERT_TRUE(RekeyWatermark(mark, false));
  EXPECT_EQ(corner_alpha(mark), 0);
  EXPECT_EQ(mark.image->row(0)[3], 255);
  EXPECT_FALSE(mark.brush_solid);

  // Objects without a readable picture file of their own stay as they are.
  Object stamp = mark, marker = mark, gone = mark, pasted = mark;
  stamp.number = true;
  marker.highlighter = true;
  gone.name = path + u".missing";
  pasted.name = u"ClipboardBMP";
  for (Object* o : {&stamp, &marker, &gone, &pasted}) {
    const auto before = o->image;
    EXPECT_FALSE(RekeyWatermark(*o, true));
    EXPECT_EQ(o->image, before);
    EXPECT_FALSE(o->brush_solid);
  }
  std::filesystem::remove(file);
}

TEST(DrawRender, FlattenCopiesBackByTheRule) {
  Image im = std::move(Image::Create(100, 80, PixelFormat::kBgr24).value());
  std::memset(im.pixels(), 255, im.size_bytes());
  Object box = Shape_(Shape::kBox, 10, 10, 40, 30);
  box.brush_solid = true, box.brush_colour = 0, box.pen_width = 0, box.pen_solid = false;
  ASSERT_TRUE(FlattenInto(im, std::span(&box, 1), nullptr));
  EXPECT_EQ(PixelAt(im, 10, 10).r, 0);
  EXPECT_EQ(PixelAt(im, 39, 29).r, 0);
  EXPECT_EQ(PixelAt(im, 40, 30).r, 255);
  EXPECT_EQ(im.format(), PixelFormat::kBgr24);
}

}  // namespace
}  // namespace cv::draw
