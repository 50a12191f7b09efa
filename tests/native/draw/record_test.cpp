// The byte form of object lists: every property survives, and damaged input is refused cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "core/draw/record.h"

namespace cv::draw {
namespace {

// Builds a 3 by 2 image in which each pixel has different colour bytes and alpha runs 0, 120, 240
// across the columns, so a round trip that altered any byte, even colour under zero alpha, fails
// the row comparison.
std::shared_ptr<const Image> AlphaImage() {
  auto im = Image::Create(3, 2, PixelFormat::kBgra32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = im->row(y) + x * 4;
      p[0] = static_cast<uint8_t>(x * 40), p[1] = static_cast<uint8_t>(y * 90), p[2] = 7;
      p[3] = static_cast<uint8_t>(x * 120);
    }
  // The value is moved into a shared const image because Object::image holds the picture by shared
  // pointer.
  return std::make_shared<const Image>(std::move(im.value()));
}

// One object with every property away from its default.
Object Everything() {
  Object o;
  // x1 greater than x2 and a negative y1 check that coordinates are stored as drawn, with sign and
  // order kept.
  o.x1 = 300, o.y1 = -5, o.x2 = 10, o.y2 = 77;
  o.shape = Shape::kTextBox;
  o.pen_colour = 0x123456, o.pen_width = 17, o.pen_solid = false;
  o.brush_colour = 0xABCDEF, o.brush_solid = true;
  o.opacity = 77;
  o.shadow = Shadow{true, {-3, 9, 2.5, 61}};
  o.name = u"Round";
  o.highlighter = true, o.blur = true;
  o.start = Decoration::kDot, o.end = Decoration::kTriangleArrow;
  // Negative bend and point offsets check that signed values survive the byte form.
  o.bend = std::array<Point, 2>{Point{-4, 5}, Point{6, -7}};
  o.points = {{1, 2}, {3, 4}, {-5, 6}};
  o.right_angle = true, o.eraser = true;
  o.image = AlphaImage();
  o.number = true, o.number_value = 42, o.number_style = 3, o.number_size = 2;
  o.number_text_colour = 0x00FF00;
  // A newline and characters outside ASCII check that UTF-16 text and run boundaries come back
  // unchanged.
  o.text = {TextRun{u"Hello\n", FontFormat{u"Tahoma", 14, true, false, true}, 0x0000FF},
            TextRun{u"\u4E16\u754C", FontFormat{u"SimSun", 20, false, true, false}, 0x00FF00}};
  o.font = FontFormat{u"Verdana", 11, false, true, true};
  o.align = TextAlign::kJustify;
  o.line_spacing = 12;
  o.text_border_colour = 0x010203, o.text_border_solid = false;
  o.tails = {Tail{{-20, 40}, Side::kLeft}, Tail{{50, 90}, Side::kBottom}};
  return o;
}

// Compares property by property rather than as one whole, so a failure names the field that was
// lost.
void ExpectSame(const Object& a, const Object& b) {
  EXPECT_EQ(std::tie(a.x1, a.y1, a.x2, a.y2), std::tie(b.x1, b.y1, b.x2, b.y2));
  EXPECT_EQ(a.shape, b.shape);
  EXPECT_EQ(std::tie(a.pen_colour, a.pen_width, a.pen_solid, a.brush_colour, a.brush_solid, a.opacity),
            std::tie(b.pen_colour, b.pen_width, b.pen_solid, b.brush_colour, b.brush_solid, b.opacity));
  EXPECT_EQ(a.shadow, b.shadow);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(std::tie(a.highlighter, a.blur, a.start, a.end, a.right_angle, a.eraser),
            std::tie(b.highlighter, b.blur, b.start, b.end, b.right_angle, b.eraser));
  ASSERT_EQ(a.bend.has_value(), b.bend.has_value());
  if (a.bend) {
    for (int i = 0; i < 2; ++i) EXPECT_EQ(std::tie((*a.bend)[i].x, (*a.bend)[i].y), std::tie((*b.bend)[i].x, (*b.bend)[i].y));
  }
  // Sizes are asserted first so the loops below never index past the shorter list.
  ASSERT_EQ(a.points.size(), b.points.size());
  for (size_t i = 0; i < a.points.size(); ++i) EXPECT_EQ(std::tie(a.points[i].x, a.points[i].y), std::tie(b.points[i].x, b.points[i].y));
  ASSERT_EQ(a.image != nullptr, b.image != nullptr);
  if (a.image) {
    ASSERT_EQ(a.image->width(), b.image->width());
    ASSERT_EQ(a.image->height(), b.image->height());
    EXPECT_EQ(b.image->format(), PixelFormat::kBgra32);
    // Only width times 4 bytes are compared per row, so any padding at the end of a row is
    // ignored.
    for (int y = 0; y < a.image->height(); ++y)
      EXPECT_EQ(0, std::memcmp(a.image->row(y), b.image->row(y), a.image->width() * 4));
  }
  EXPECT_EQ(std::tie(a.number, a.number_value, a.number_style, a.number_size, a.number_text_colour),
            std::tie(b.number, b.number_value, b.number_style, b.number_size, b.number_text_colour));
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.font, b.font);
  EXPECT_EQ(std::tie(a.align, a.line_spacing, a.text_border_colour, a.text_border_solid),
            std::tie(b.align, b.line_spacing, b.text_border_colour, b.text_border_solid));
  EXPECT_EQ(a.tails, b.tails);
}

TEST(DrawRecord, RoundTripsEveryProperty) {
  // A default object between two full ones makes the reader cross a block boundary in both
  // directions; a misplaced boundary would spoil the third object.
  const std::vector<Object> objects{Everything(), Object{}, Everything()};
  auto bytes = WriteObjects(objects);
  ASSERT_TRUE(bytes.ok());
  auto back = ReadObjects(*bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_EQ(back->size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectSame(objects[i], (*back)[i]);
  // And the bytes are stable: writing what was read gives the same bytes.
  EXPECT_EQ(WriteObjects(*back).value(), *bytes);
  // An empty list still writes a header that reads back as zero objects.
  auto empty = ReadObjects(WriteObjects({}).value());
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

TEST(DrawRecord, RefusesDamagedBytes) {
  const std::vector<Object> objects{Everything()};
  const std::vector<uint8_t> good = WriteObjects(objects).value();
  // Every cut is refused, never read past.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_FALSE(ReadObjects(cut).ok()) << n;
  }
  std::vector<uint8_t> bad = good;
  bad[0] ^= 1;  // magic
  EXPECT_FALSE(ReadObjects(bad).ok());
  bad = good;
  bad[4] = 9;  // a version from the future
  EXPECT_FALSE(ReadObjects(bad).ok());
  bad = good;
  // Bytes 6 to 9 hold the object count, little-endian; 0x7FFFFFFF is far more objects than the
  // bytes could hold.
  bad[6] = 0xFF, bad[7] = 0xFF, bad[8] = 0xFF, bad[9] = 0x7F;  // an absurd count
  EXPECT_FALSE(ReadObjects(bad).ok());
  bad = good;
  // The first block starts at 14 after its 4-byte length; four 4-byte coordinates fill 14 to 29,
  // so the shape kind is at 30.
  bad[14 + 16] = 9;  // shape kind out of range (after the block length and four coordinates)
  EXPECT_FALSE(ReadObjects(bad).ok());
}

TEST(DrawRecord, LongerBlocksOfALaterVersionAreSkipped) {
  std::vector<uint8_t> bytes = WriteObjects(std::vector<Object>{Object{}, Everything()}).value();
  // Grow the first block by three bytes a later version might append.
  const size_t len_at = 10;
  // Reads the first block's length, little-endian, from bytes 10 to 13.
  uint32_t len = bytes[len_at] | bytes[len_at + 1] << 8 | bytes[len_at + 2] << 16 | bytes[len_at + 3] << 24;
  // End is the first byte after the first block, where the extra bytes go so they fall inside it
  // once the length grows.
  const size_t end = len_at + 4 + len;
  bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(end), {1, 2, 3});
  len += 3;
  for (int i = 0; i < 4; ++i) bytes[len_at + i] = static_cast<uint8_t>(len >> (8 * i));
  auto back = ReadObjects(bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  // The second object reads back whole only if the reader skipped the first block by its stated
  // length.
  ExpectSame((*back)[1], Everything());
}

}  // namespace
}  // namespace cv::draw
