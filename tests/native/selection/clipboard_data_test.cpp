// The checks made on clipboard pictures from other programs before they are read.
#include "core/selection/clipboard_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/image/bmp_codec.h"
#include "core/image/stream.h"

namespace cv::sel {
namespace {

// Fields are written low byte first, the order the DIB and metafile headers use.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = v & 255, b[at + 1] = v >> 8; }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 255;
}

// A packed DIB as our encoder writes it: 40-byte header, no palette, 24-bit rows bottom-up.
std::vector<uint8_t> GoodDib(int w, int h) {
  // Byte values x + y * 7 make every row different; row 1, byte 2 reads 2 + 7 = 9.
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) img.row(y)[x] = static_cast<uint8_t>(x + y * 7);
  MemoryStream out;
  EXPECT_TRUE(EncodeDib(img, out));
  return out.TakeBytes();
}

TEST(ClipboardDib, AcceptsWhatWeWriteAndDecodesIt) {
  const auto block = GoodDib(5, 3);
  const auto h = CheckDibHeader(block);
  ASSERT_TRUE(h.ok()) << h.error();
  EXPECT_EQ(5, h->width);
  EXPECT_EQ(3, h->height);
  EXPECT_EQ(24, h->bit_count);
  // A 40-byte header with no palette puts the pixels right after it.
  EXPECT_EQ(40u, h->pixel_offset);
  const auto img = DecodeClipboardDib(block);
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(5, img->width());
  EXPECT_EQ(7 + 2, img->row(1)[2]);
}

TEST(ClipboardDib, RefusesWhatDoesNotAddUp) {
  struct Case {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
  };
  // Each case spoils one field of a good 5 x 3 block: header size at 0, width at 4, height at 8,
  // planes at 12, bit count at 14, compression at 16 and palette count at 32. The header check and
  // the decoder must both refuse every case.
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"header size unknown", [](std::vector<uint8_t>& b) { Put32(b, 0, 41); }},
      {"header larger than the block", [](std::vector<uint8_t>& b) { Put32(b, 0, 124); b.resize(100); }},
      {"zero width", [](std::vector<uint8_t>& b) { Put32(b, 4, 0); }},
      {"negative width", [](std::vector<uint8_t>& b) { Put32(b, 4, 0xFFFFFFFF); }},
      {"zero height", [](std::vector<uint8_t>& b) { Put32(b, 8, 0); }},
      {"most negative height", [](std::vector<uint8_t>& b) { Put32(b, 8, 0x80000000); }},
      {"huge", [](std::vector<uint8_t>& b) { Put32(b, 4, 30000); Put32(b, 8, 30000); }},
      {"two planes", [](std::vector<uint8_t>& b) { Put16(b, 12, 2); }},
      {"odd bit depth", [](std::vector<uint8_t>& b) { Put16(b, 14, 7); }},
      {"RLE8 on 24 bits", [](std::vector<uint8_t>& b) { Put32(b, 16, 1); }},
      {"JPEG inside", [](std::vector<uint8_t>& b) { Put32(b, 16, 4); }},
      {"palette on 1 bit too long", [](std::vector<uint8_t>& b) { Put16(b, 14, 1); Put32(b, 32, 3); }},
      {"palette past the end", [](std::vector<uint8_t>& b) { Put16(b, 14, 8); Put32(b, 32, 200); }},
      {"rows cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 20); }},
      {"height larger than the rows", [](std::vector<uint8_t>& b) { Put32(b, 8, 4); }},
  };
  for (const Case& c : cases) {
    auto block = GoodDib(5, 3);
    c.spoil(block);
    EXPECT_FALSE(CheckDibHeader(block).ok()) << c.name;
    EXPECT_FALSE(DecodeClipboardDib(block).ok()) << c.name;
  }
}

TEST(ClipboardDib, LastRowMayLackItsPadding) {
  auto block = GoodDib(5, 3);  // rows of 15 bytes padded to 16
  // The block is 40 + 3 x 16 bytes. Losing one byte removes only the final row's padding and is
  // accepted, but losing a second byte cuts into the pixels and is refused.
  block.pop_back();
  EXPECT_TRUE(CheckDibHeader(block).ok());
  block.pop_back();
  EXPECT_FALSE(CheckDibHeader(block).ok());
}

TEST(MetafileSize, PhysicalAt96DpiElseLogical) {
  struct Case { int64_t pw, ph, lw, lh; int w, h; };
  // A physical size of 2540 gives 96 pixels and 5080 gives 192, while 1000 gives 38. A physical
  // size of 1 x 5080, or 0 x 0, falls back to the logical size.
  for (const Case c : {Case{2540, 5080, 7, 7, 96, 192}, Case{1000, 1000, 7, 7, 38, 38},
                       Case{1, 5080, 70, 80, 70, 80}, Case{0, 0, 33, 44, 33, 44}}) {
    const auto s = MetafilePixelSize(c.pw, c.ph, c.lw, c.lh);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(c.w, s->width);
    EXPECT_EQ(c.h, s->height);
  }
  // Refused: a logical width of 0, a physical width far too large, and a logical size of 10000 x
  // 10000.
  EXPECT_FALSE(MetafilePixelSize(0, 0, 0, 10).ok());
  EXPECT_FALSE(MetafilePixelSize(100'000'000, 2540, 1, 1).ok());
  EXPECT_FALSE(MetafilePixelSize(0, 0, 10000, 10000).ok());
}

// The smallest enhanced metafile: its header and an end record.
std::vector<uint8_t> GoodEmf() {
  // The buffer holds an 88-byte header record, type 1, followed by a 20-byte end record. The byte
  // count at 48 covers both, and the record count at 52 is 2.
  std::vector<uint8_t> b(88 + 20, 0);
  Put32(b, 0, 1);
  Put32(b, 4, 88);
  Put32(b, 16, 99), Put32(b, 20, 49);      // bounds 0..99 x 0..49
  // The frame is 2540 x 1270, which gives the expected 96 x 48 pixels.
  Put32(b, 32, 2540), Put32(b, 36, 1270);  // frame 1 x 0.5 inch
  Put32(b, 40, 0x464D4520);
  Put32(b, 44, 0x10000);
  Put32(b, 48, static_cast<uint32_t>(b.size()));
  Put32(b, 52, 2);
  Put32(b, 88, 14);  // EMR_EOF
  Put32(b, 92, 20);
  return b;
}

TEST(EnhancedMetafile, HeaderChecks) {
  const auto ok = CheckEnhancedMetafile(GoodEmf());
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(96, ok->width);
  EXPECT_EQ(48, ok->height);
  struct Case { const char* name; void (*spoil)(std::vector<uint8_t>&); };
  // Each case spoils one header field of a good metafile, which must then be refused.
  const Case cases[] = {
      {"short", [](std::vector<uint8_t>& b) { b.resize(60); }},
      {"not a header record", [](std::vector<uint8_t>& b) { Put32(b, 0, 2); }},
      {"header size past the end", [](std::vector<uint8_t>& b) { Put32(b, 4, 4000); }},
      {"header size too small", [](std::vector<uint8_t>& b) { Put32(b, 4, 40); }},
      {"no signature", [](std::vector<uint8_t>& b) { Put32(b, 40, 0); }},
      {"byte count past the end", [](std::vector<uint8_t>& b) { Put32(b, 48, 1 << 30); }},
      {"one record", [](std::vector<uint8_t>& b) { Put32(b, 52, 1); }},
      {"description outside", [](std::vector<uint8_t>& b) { Put32(b, 64, 100), Put32(b, 68, 88); }},
      {"no frame, no bounds", [](std::vector<uint8_t>& b) {
         for (size_t at = 8; at < 40; at += 4) Put32(b, at, 0);
         Put32(b, 16, 0xFFFFFFFF);
       }},
  };
  for (const Case& c : cases) {
    auto b = GoodEmf();
    c.spoil(b);
    EXPECT_FALSE(CheckEnhancedMetafile(b).ok()) << c.name;
  }
}

TEST(MetafilePicture, HeaderChecks) {
  std::vector<uint8_t> wmf(24, 0);
  // The header is 9 words long and gives a total size of 12 words, that is 24 bytes, the length of
  // the buffer.
  Put16(wmf, 0, 1), Put16(wmf, 2, 9), Put16(wmf, 4, 0x300), Put32(wmf, 6, 12);
  const auto ok = CheckMetafilePicture(8, 2540, 2540, wmf, {10, 10});
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(96, ok->width);
  // MM_TEXT extents are no physical size: the logical size counts.
  EXPECT_EQ(10, CheckMetafilePicture(1, 2540, 2540, wmf, {10, 10})->width);
  auto bad = wmf;
  // 13 words would be 26 bytes, past the 24 present.
  Put32(bad, 6, 13);  // more words than there are bytes
  EXPECT_FALSE(CheckMetafilePicture(8, 2540, 2540, bad, {10, 10}).ok());
  bad = wmf;
  // A header-size word of 8 instead of 9 is refused, as are a buffer cut to 10 bytes and a mode of
  // 0.
  Put16(bad, 2, 8);
  EXPECT_FALSE(CheckMetafilePicture(8, 2540, 2540, bad, {10, 10}).ok());
  EXPECT_FALSE(CheckMetafilePicture(8, 2540, 2540, std::span<const uint8_t>(wmf).first(10), {10, 10}).ok());
  EXPECT_FALSE(CheckMetafilePicture(0, 2540, 2540, wmf, {10, 10}).ok());
}

}  // namespace
}  // namespace cv::sel
