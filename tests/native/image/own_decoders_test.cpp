// Hand-made files for the layouts of our own decoders that no installed tool writes.
#include <gtest/gtest.h>

#include "core/image/codec.h"
#include "test_util.h"

namespace cv {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint32_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
void Put32(Bytes& b, size_t at, uint32_t v) { Put16(b, at, v), Put16(b, at + 2, v >> 16); }

Result<Image> Decode(const Bytes& b) {
  SpanStream s(b);
  return DecodeImage(s);
}

// Indices of an indexed image, row by row.
std::vector<int> Indices(const Image& img) {
  std::vector<int> out;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) out.push_back(img.row(y)[x]);
  }
  return out;
}

Bytes Bmp(int w, int h, int bpp, uint32_t compression, const Bytes& data) {
  const uint32_t colors = bpp <= 8 ? 1u << bpp : 0;
  Bytes b(54 + colors * 4, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 10, static_cast<uint32_t>(b.size()));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  Put32(b, 22, static_cast<uint32_t>(h));
  b[26] = 1, b[28] = static_cast<uint8_t>(bpp);
  Put32(b, 30, compression);
  for (uint32_t i = 0; i < colors; ++i) b[54 + i * 4] = b[55 + i * 4] = b[56 + i * 4] = uint8_t(i * 16);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(OwnBmp, RunLengthEncodingsWithLiteralsAndDeltas) {
  // RLE4, rows from the bottom: a run alternating two nibbles, then three literal pixels.
  auto rle4 = Decode(Bmp(4, 2, 4, 2, {0x04, 0x12, 0x00, 0x00, 0x00, 0x03, 0x34, 0x50, 0x00, 0x01}));
  ASSERT_TRUE(rle4.ok()) << rle4.error();
  EXPECT_EQ(Indices(*rle4), (std::vector<int>{3, 4, 5, 0, 1, 2, 1, 2}));
  // RLE8: a delta skips to (2, 1); skipped pixels stay 0. An odd literal run is padded.
  auto rle8 = Decode(Bmp(4, 3, 8, 1, {0x00, 0x02, 0x02, 0x01, 0x01, 0x07, 0x00, 0x00,
                                      0x00, 0x03, 9, 8, 7, 0x00, 0x00, 0x00, 0x01}));
  ASSERT_TRUE(rle8.ok()) << rle8.error();
  EXPECT_EQ(Indices(*rle8), (std::vector<int>{9, 8, 7, 0, 0, 0, 7, 0, 0, 0, 0, 0}));
  // Runs past the row's end are clipped, not written out of bounds.
  auto wide = Decode(Bmp(2, 1, 8, 1, {0xFF, 0x05, 0x00, 0x01}));
  ASSERT_TRUE(wide.ok());
  EXPECT_EQ(Indices(*wide), (std::vector<int>{5, 5}));
  // Data that stops before the end-of-bitmap mark is truncated.
  EXPECT_FALSE(Decode(Bmp(4, 2, 8, 1, {0x02, 0x05})).ok());
}

TEST(OwnBmp, BitFieldsAndTopDownRows) {
  // 16-bit 5-6-5 with masks after the header, two rows stored top-down.
  Bytes masks(12, 0);
  Put32(masks, 0, 0xF800), Put32(masks, 4, 0x07E0), Put32(masks, 8, 0x001F);
  Bytes data = masks;
  for (uint16_t px : {uint16_t{0xF800}, uint16_t{0x07E0}, uint16_t{0x001F}, uint16_t{0xFFFF}}) {
    data.push_back(uint8_t(px)), data.push_back(uint8_t(px >> 8));
  }
  Bytes b = Bmp(2, -2, 16, 3, data);
  auto img = Decode(b);
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(PixelAt(*img, 0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(*img, 1, 0), Rgb(0, 255, 0));
  EXPECT_EQ(PixelAt(*img, 0, 1), Rgb(0, 0, 255));
  EXPECT_EQ(PixelAt(*img, 1, 1), Rgb(255, 255, 255));
  // A plain 32-bit bitmap ignores its fourth byte, as Windows does.
  auto plain = Decode(Bmp(1, 1, 32, 0, {10, 20, 30, 0}));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(PixelAt(*plain, 0, 0), Rgb(30, 20, 10));
}

Bytes Pcx(int w, int h, int bits, int planes, int bytes_per_line, bool rle, const Bytes& data) {
  Bytes b(128, 0);
  b[0] = 0x0A, b[1] = 5, b[2] = rle ? 1 : 0, b[3] = uint8_t(bits);
  Put16(b, 8, uint32_t(w - 1)), Put16(b, 10, uint32_t(h - 1));
  for (int i = 0; i < 16; ++i) b[16 + i * 3] = uint8_t(i * 16), b[17 + i * 3] = uint8_t(255 - i), b[18 + i * 3] = 7;
  b[65] = uint8_t(planes);
  Put16(b, 66, uint32_t(bytes_per_line));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(OwnPcx, PlanarAndOneBitLayouts) {
  // Four 1-bit planes (EGA, 16 colours from the header map).
  auto ega = Decode(Pcx(8, 1, 1, 4, 1, false, {0xF0, 0xCC, 0xAA, 0x01}));
  ASSERT_TRUE(ega.ok()) << ega.error();
  EXPECT_EQ(Indices(*ega), (std::vector<int>{7, 3, 5, 1, 6, 2, 4, 8}));
  EXPECT_EQ(PixelAt(*ega, 0, 0), Rgb(7 * 16, 255 - 7, 7));
  // One bit: 0 is black, 1 white.
  auto mono = Decode(Pcx(8, 1, 1, 1, 2, false, {0x7F, 0x00}));
  ASSERT_TRUE(mono.ok());
  EXPECT_EQ(PixelAt(*mono, 0, 0), Rgb(0, 0, 0));
  EXPECT_EQ(PixelAt(*mono, 1, 0), Rgb(255, 255, 255));
}

TEST(OwnPcx, RunsMayCrossRowsAndThePaletteIsRequired) {
  Bytes data = {0xC4, 0x05};  // one run of four covers both rows
  Bytes palette(769, 0);
  palette[0] = 0x0C;
  palette[1 + 5 * 3] = 200;
  data.insert(data.end(), palette.begin(), palette.end());
  auto img = Decode(Pcx(2, 2, 8, 1, 2, true, data));
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(Indices(*img), (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(PixelAt(*img, 1, 1), Rgb(200, 0, 0));
  EXPECT_FALSE(Decode(Pcx(2, 2, 8, 1, 2, true, {0xC4, 0x05})).ok());
  EXPECT_FALSE(Decode(Pcx(20, 1, 8, 1, 2, true, data)).ok()) << "line shorter than the width";
}

Bytes Tga(int type, int w, int h, int depth, int descriptor, const Bytes& data) {
  Bytes b(18, 0);
  b[2] = uint8_t(type);
  Put16(b, 12, uint32_t(w)), Put16(b, 14, uint32_t(h));
  b[16] = uint8_t(depth), b[17] = uint8_t(descriptor);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(OwnTga, OriginsDepthsAndRunsAcrossRows) {
  auto decode = [](const Bytes& b) {
    SpanStream s(b);
    return DecodeTga(s);
  };
  // Top-down, right-to-left: the first stored pixel is the top-right one.
  auto flipped = decode(Tga(2, 2, 2, 24, 0x30, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
  ASSERT_TRUE(flipped.ok());
  EXPECT_EQ(PixelAt(*flipped, 1, 0), Rgb(1, 1, 1));
  EXPECT_EQ(PixelAt(*flipped, 0, 1), Rgb(4, 4, 4));
  // 16-bit 5-5-5 and a run packet spanning both rows.
  auto runs = decode(Tga(10, 3, 2, 16, 0, {0x85, 0x00, 0x7C}));
  ASSERT_TRUE(runs.ok()) << runs.error();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(*runs, i % 3, i / 3), Rgb(255, 0, 0));
  // Grey with alpha.
  auto ga = decode(Tga(3, 1, 1, 16, 8, {90, 128}));
  ASSERT_TRUE(ga.ok());
  EXPECT_EQ(PixelAt(*ga, 0, 0), Rgb(90, 90, 90, 128));
  // A packet that runs past the data is truncation.
  EXPECT_FALSE(decode(Tga(10, 3, 2, 24, 0, {0x01, 1, 2, 3})).ok());
  EXPECT_FALSE(decode(Tga(4, 3, 2, 24, 0, {})).ok()) << "unknown type";
}

}  // namespace
}  // namespace cv
