/*
 * Round-trips images through each codec (PNG, JPEG, GIF, TIFF, BMP and its clipboard DIB form, PCX
 * and TGA). It checks that pixels, palettes, transparency, resolution and options survive as far
 * as each format allows. Each test encodes into a MemoryStream and seeks back to the start before
 * decoding. Decoding goes through either the format's own decoder or DecodeImage, which picks the
 * format from the content. Later tests feed truncated, oversized or mislabelled input and expect
 * failure, and the last one goes through files named by extension.
 */
#include "core/image/codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

#include "core/image/quantize.h"
#include "core/image/transform.h"
#include "test_util.h"

namespace cv {
namespace {

// When alpha is false, transparent input is expected back flattened onto white. When dpi is false,
// the resolution check is skipped.
struct Codec {
  const char* name;
  ImageFormat format;
  EncodeOptions options;
  bool alpha;  // keeps transparency
  bool dpi;    // keeps the resolution
};

// These options differ from the defaults only in TIFF compression; Raw below likewise only turns
// TGA run-length coding off.
EncodeOptions With(TiffCompression c) {
  EncodeOptions o;
  o.tiff.compression = c;
  return o;
}
EncodeOptions Raw() {
  EncodeOptions o;
  o.tga.rle = false;
  return o;
}

// TIFF and TGA appear twice so both their compressed and uncompressed paths run. TGA is the only
// format listed as not keeping resolution.
const Codec kLossless[] = {
    {"png", ImageFormat::kPng, {}, true, true},
    {"bmp", ImageFormat::kBmp, {}, false, true},
    {"tiff-lzw", ImageFormat::kTiff, With(TiffCompression::kLzw), true, true},
    {"tiff-none", ImageFormat::kTiff, With(TiffCompression::kNone), true, true},
    {"pcx", ImageFormat::kPcx, {}, false, true},
    {"tga-rle", ImageFormat::kTga, {}, true, false},
    {"tga-raw", ImageFormat::kTga, Raw(), true, false},
};

// A black-and-white version of the standard pattern, used to exercise the one-bit paths of each
// codec.
Image BlackWhite(int w, int h) {
  auto img = ToBlackAndWhite(test::Pattern(w, h, PixelFormat::kBgr24), 100);
  return std::move(*img);
}

TEST(Codecs, LosslessFormatsRoundTripEveryPixelFormat) {
  // Odd sizes catch row padding and bit-packing mistakes.
  for (auto [w, h] : {std::pair{37, 23}, std::pair{1, 1}, std::pair{9, 70}}) {
    std::vector<std::pair<std::string, Image>> inputs;
    // Four pixel formats plus one black-and-white image give five inputs per size, each run
    // through all seven codec setups.
    for (PixelFormat f : {PixelFormat::kGray8, PixelFormat::kIndexed8, PixelFormat::kBgr24, PixelFormat::kBgra32}) {
      inputs.emplace_back("format " + std::to_string(int(f)), test::Pattern(w, h, f));
    }
    inputs.emplace_back("black and white", BlackWhite(w, h));
    for (auto& [what, img] : inputs) {
      // Different horizontal and vertical values catch a codec that swaps the axes or copies one
      // into the other.
      img.set_resolution(Resolution{150, 72});
      for (const Codec& c : kLossless) {
        SCOPED_TRACE(std::string(c.name) + " " + what + " " + std::to_string(w) + "x" + std::to_string(h));
        MemoryStream m;
        ASSERT_TRUE(EncodeImage(img, c.format, c.options, m).ok());
        m.Seek(0, SeekFrom::kBegin);
        // The content sniffer must recognise every written file, including both TGA variants.
        EXPECT_EQ(DetectFormat(m), c.format);
        auto back = DecodeImage(m);
        ASSERT_TRUE(back.ok()) << back.error();
        // A codec without alpha is compared against the input composited on white. Opaque input is
        // compared as it is, even for those codecs.
        const bool flatten = !c.alpha && HasTransparency(img);
        Result<Image> expected = flatten ? Flatten(img, Rgb(255, 255, 255)) : Image::CopyOf(img);
        EXPECT_EQ(test::MaxDiff(*back, *expected), 0);
        if (c.dpi) {
          EXPECT_NEAR(back->resolution().x, 150, 0.01);
          EXPECT_NEAR(back->resolution().y, 72, 0.01);
        }
        // Indexed input must come back indexed rather than widened; flattened input skips this
        // check.
        if (img.format() == PixelFormat::kIndexed8 && !flatten) {
          EXPECT_EQ(back->format(), PixelFormat::kIndexed8);
        }
      }
    }
  }
}

// Indexed, black-and-white and grey inputs must all decode as indexed images with identical
// pixels.
TEST(Codecs, GifKeepsPalettesAndTransparency) {
  Image inputs[] = {test::Pattern(33, 17, PixelFormat::kIndexed8), BlackWhite(33, 17),
                    test::Pattern(33, 17, PixelFormat::kGray8)};
  for (const Image& img : inputs) {
    MemoryStream m;
    ASSERT_TRUE(EncodeGif(img, GifOptions{}, m).ok());
    m.Seek(0, SeekFrom::kBegin);
    auto back = DecodeImage(m);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->format(), PixelFormat::kIndexed8);
    EXPECT_EQ(test::MaxDiff(*back, img), 0);
  }
  // Reduced to a power-of-two table; transparency survives as one clear entry.
  Image alpha = test::Pattern(40, 40, PixelFormat::kBgra32);
  // The top ten rows become fully transparent, so (5,5) falls in the clear band and (5,20) below
  // it.
  Fill(alpha, Rect{0, 0, 40, 10}, Rgb(0, 0, 0, 0));
  MemoryStream m;
  ASSERT_TRUE(EncodeGif(alpha, GifOptions{16, true}, m).ok());
  m.Seek(0, SeekFrom::kBegin);
  auto back = DecodeGif(m);
  ASSERT_TRUE(back.ok());
  EXPECT_LE(back->palette().size(), 16u);
  EXPECT_EQ(PixelAt(*back, 5, 5).a, 0);
  EXPECT_EQ(PixelAt(*back, 5, 20).a, 255);
}

TEST(Codecs, JpegQualitySubsamplingGreyAndDensity) {
  Image img = test::Pattern(64, 48, PixelFormat::kBgr24);
  img.set_resolution(Resolution{300, 300});
  // Starting at SIZE_MAX lets the first file pass the size check; after that, each step of
  // subsampling must give a strictly smaller file.
  size_t last_size = SIZE_MAX;
  // The pattern's 4-pixel blue checkerboard is hard on subsampled chroma; the bounds catch swapped
  // channels or misplaced rows, not fine quality.
  const double bound[] = {4.0, 10.0, 15.0};
  // bound is indexed by int(s), so the three enumerators must keep the values 0, 1 and 2 in this
  // order.
  for (ChromaSubsampling s : {ChromaSubsampling::kNone, ChromaSubsampling::kMedium, ChromaSubsampling::kHigh}) {
    MemoryStream m;
    ASSERT_TRUE(EncodeJpeg(img, JpegOptions{90, s}, m).ok());
    EXPECT_LT(m.bytes().size(), last_size) << "more subsampling, smaller file";
    last_size = m.bytes().size();
    m.Seek(0, SeekFrom::kBegin);
    auto back = DecodeImage(m);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->format(), PixelFormat::kBgr24);
    // Density must come back exactly.
    EXPECT_EQ(back->resolution(), (Resolution{300, 300}));
    EXPECT_LT(test::MeanDiff(*back, img), bound[int(s)]);
  }
  JpegOptions grey;
  grey.grayscale = true;
  MemoryStream m;
  ASSERT_TRUE(EncodeJpeg(img, grey, m).ok());
  m.Seek(0, SeekFrom::kBegin);
  auto back = DecodeJpeg(m);
  ASSERT_TRUE(back.ok());
  // The grayscale option must produce a file that decodes as Gray8, even from colour input.
  EXPECT_EQ(back->format(), PixelFormat::kGray8);
}

// The estimate must equal the quality used, for every listed level from 1 to 100 and for colour
// and grey files alike.
TEST(Codecs, JpegQualityIsRecoveredFromTheTables) {
  const Image img = test::Pattern(16, 16, PixelFormat::kBgr24);
  for (int q : {1, 10, 30, 50, 75, 90, 95, 100}) {
    for (bool grey : {false, true}) {
      MemoryStream m;
      JpegOptions o;
      o.quality = q;
      o.grayscale = grey;
      ASSERT_TRUE(EncodeJpeg(img, o, m).ok());
      m.Seek(0, SeekFrom::kBegin);
      auto estimate = EstimateJpegQuality(m);
      ASSERT_TRUE(estimate.ok());
      EXPECT_EQ(*estimate, q) << (grey ? "grey" : "colour");
    }
  }
  MemoryStream png;
  EncodePng(img, {}, png);
  png.Seek(0, SeekFrom::kBegin);
  // A PNG stream must make the estimate fail rather than yield a number.
  EXPECT_FALSE(EstimateJpegQuality(png).ok());
}

TEST(Codecs, PngOptionsChangeTheFileNotThePixels) {
  const Image img = test::Pattern(64, 64, PixelFormat::kBgr24);
  std::vector<size_t> sizes;
  for (auto [level, filter] : {std::pair{0, PngFilter::kNone}, std::pair{9, PngFilter::kNone},
                               std::pair{9, PngFilter::kPaeth}, std::pair{9, PngFilter::kAdaptive}}) {
    MemoryStream m;
    // PngOptions takes the compression level, then the filter. Every combination must decode to
    // identical pixels, while the level changes the file size.
    ASSERT_TRUE(EncodePng(img, PngOptions{level, filter}, m).ok());
    sizes.push_back(m.bytes().size());
    m.Seek(0, SeekFrom::kBegin);
    EXPECT_EQ(test::MaxDiff(*DecodePng(m), img), 0);
  }
  EXPECT_GT(sizes[0], sizes[1]);  // level 0 stores
}

// With several threads the image is split into bands that must join into one stream. Every filter
// must give the same pixels. With adaptive filtering, the file must stay within 64 bytes per
// thread of the single-threaded file: at most 512 bytes over with 8 threads.
TEST(Codecs, PngBandsMakeOneValidStreamOfAboutTheSameSize) {
  const Image img = test::Pattern(300, 700, PixelFormat::kBgra32);
  size_t single = 0;
  for (int threads : {1, 2, 3, 8}) {
    for (PngFilter f : {PngFilter::kAdaptive, PngFilter::kNone, PngFilter::kAverage, PngFilter::kPaeth}) {
      MemoryStream m;
      PngOptions o;
      o.filter = f;
      o.threads = threads;
      ASSERT_TRUE(EncodePng(img, o, m).ok());
      // This relies on one thread and the adaptive filter coming first in their lists; otherwise
      // single would still be 0 when compared.
      if (threads == 1 && f == PngFilter::kAdaptive) single = m.bytes().size();
      if (f == PngFilter::kAdaptive) {  // each band costs a block restart and a flush marker
        EXPECT_LT(m.bytes().size(), single + 64u * threads) << threads;
      }
      m.Seek(0, SeekFrom::kBegin);
      auto back = DecodePng(m);  // libpng checks every CRC and the Adler-32
      ASSERT_TRUE(back.ok()) << back.error();
      EXPECT_EQ(test::MaxDiff(*back, img), 0) << threads << " " << int(f);
    }
  }
}

// EncodePngRows takes rows from a callback instead of a whole image, so it can write
// kMaxImageDimension + 7000 rows of three pixels each.
TEST(Codecs, PngRowByRowPassesTheImageHeightLimit) {
  // Each row says its own number in its colour, so a lost, repeated or swapped row shows.
  const int width = 3, height = kMaxImageDimension + 7000;
  const auto fill = [](int y, uint8_t* row) {
    for (int x = 0; x < width; ++x) {
      // Blue and green hold the low and high bytes of the row number, and red holds the column, in
      // the byte order PNG_FORMAT_BGR gives back.
      row[x * 3 + 0] = static_cast<uint8_t>(y);
      row[x * 3 + 1] = static_cast<uint8_t>(y >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(x);
    }
    return Status{};
  };
  MemoryStream m;
  ASSERT_TRUE(EncodePngRows(width, height, fill, 6, m).ok());
  // Our decoder stops at the image limit on purpose; libpng itself reads the whole file.
  png_image read{};
  // libpng's simplified API needs version set before begin_read, which parses only the header and
  // fills in width and height.
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&read, m.bytes().data(), m.bytes().size()));
  ASSERT_EQ(read.width, png_uint_32(width));
  ASSERT_EQ(read.height, png_uint_32(height));
  // Asking for BGR makes libpng deliver three bytes per pixel in the order fill writes them.
  read.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
  // The arguments are a null background, a row stride of 0 for tightly packed rows, and no
  // colormap.
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
  std::vector<uint8_t> expected(width * 3);
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    fill(y, expected.data());
    // The offset is widened to ptrdiff_t before multiplying. wrong counts every row that differs
    // instead of stopping at the first.
    wrong += !std::equal(expected.begin(), expected.end(), pixels.begin() + static_cast<ptrdiff_t>(y) * width * 3);
  }
  EXPECT_EQ(wrong, 0);

  // A row that cannot be read, or a stream that takes no more, fails with the reason.
  MemoryStream unused;
  // Row 100 of 200 fails, and its message must appear in the returned error.
  const auto failing = [&](int y, uint8_t* row) { return y == 100 ? Fail("the page file is gone") : fill(y, row); };
  const Status row_lost = EncodePngRows(width, 200, failing, 6, unused);
  ASSERT_FALSE(row_lost.ok());
  EXPECT_NE(row_lost.error().find("the page file is gone"), std::string::npos);
  // A stream over an empty read-only span cannot take the output, and a zero width is refused.
  SpanStream read_only({});
  EXPECT_FALSE(EncodePngRows(width, 200, fill, 6, read_only).ok());
  EXPECT_FALSE(EncodePngRows(0, 10, fill, 6, unused).ok());
}

// Two pages are written together and a third is appended as Group 4 fax. All three must decode
// exactly when selected by index through DecodeOptions.
TEST(Codecs, TiffPagesCanBeWrittenCountedReadAndAppended) {
  const Image a = test::Pattern(20, 10, PixelFormat::kBgr24);
  const Image b = test::Pattern(7, 30, PixelFormat::kIndexed8);
  const Image c = BlackWhite(50, 5);
  MemoryStream m;
  const ConstImageView pages[] = {a, b};
  ASSERT_TRUE(EncodeTiff(pages, TiffOptions{}, m).ok());
  // AppendTiffPage is handed the stream rewound to its start.
  m.Seek(0, SeekFrom::kBegin);
  ASSERT_TRUE(AppendTiffPage(c, TiffOptions{TiffCompression::kFaxG4, 90}, m).ok());
  m.Seek(0, SeekFrom::kBegin);
  EXPECT_EQ(*CountPages(m), 3);
  const Image* expected[] = {&a, &b, &c};
  for (int page = 0; page < 3; ++page) {
    m.Seek(0, SeekFrom::kBegin);
    auto img = DecodeImage(m, DecodeOptions{page});
    ASSERT_TRUE(img.ok()) << img.error();
    EXPECT_EQ(test::MaxDiff(*img, *expected[page]), 0) << page;
  }
  m.Seek(0, SeekFrom::kBegin);
  // Page indexes start at zero, so index 3 of three pages is refused.
  EXPECT_FALSE(DecodeTiff(m, DecodeOptions{3}).ok());

  MemoryStream empty;  // appending to nothing starts a file
  ASSERT_TRUE(AppendTiffPage(a, TiffOptions{}, empty).ok());
  empty.Seek(0, SeekFrom::kBegin);
  EXPECT_EQ(*CountTiffPages(empty), 1);
}

// For fax compressions, the colour input must come back with a black-and-white palette and exactly
// the pixels of ToBlackAndWhite with its default arguments.
TEST(Codecs, TiffCompressionsDecode) {
  const Image colour = test::Pattern(40, 24, PixelFormat::kBgra32);
  struct Case { TiffCompression c; int tolerance; bool bilevel; };
  const Case cases[] = {{TiffCompression::kJpeg, 40, false},
                        {TiffCompression::kFaxG3, 0, true},
                        {TiffCompression::kFaxG4, 0, true}};
  for (const Case& c : cases) {
    MemoryStream m;
    ASSERT_TRUE(EncodeImage(colour, ImageFormat::kTiff, With(c.c), m).ok());
    m.Seek(0, SeekFrom::kBegin);
    auto back = DecodeImage(m);
    ASSERT_TRUE(back.ok()) << back.error();
    // JPEG is compared by mean error against the input flattened on white, because the comparison
    // image carries no transparency.
    if (c.bilevel) {
      EXPECT_TRUE(IsBlackWhitePalette(back->palette()));
      EXPECT_EQ(test::MaxDiff(*back, *ToBlackAndWhite(colour)), 0);
    } else {
      EXPECT_LT(test::MeanDiff(*back, *Flatten(colour, Rgb(255, 255, 255))), 15.0);  // 4:2:0 chroma
    }
  }
  // A black-and-white page asked for JPEG goes in as fax instead: it stays exact.
  const Image bw = BlackWhite(30, 30);
  MemoryStream m;
  ASSERT_TRUE(EncodeImage(bw, ImageFormat::kTiff, With(TiffCompression::kJpeg), m).ok());
  m.Seek(0, SeekFrom::kBegin);
  EXPECT_EQ(test::MaxDiff(*DecodeImage(m), bw), 0);
}

// A DIB is a bitmap without its 14-byte file header, so the first byte is the 40 of the info
// header's size field.
TEST(Codecs, ClipboardDibsRoundTripWithoutTheFileHeader) {
  for (PixelFormat f : {PixelFormat::kIndexed8, PixelFormat::kBgr24}) {
    const Image img = test::Pattern(13, 7, f);
    MemoryStream m;
    ASSERT_TRUE(EncodeDib(img, m).ok());
    EXPECT_EQ(m.bytes()[0], 40);  // starts with the info header
    m.Seek(0, SeekFrom::kBegin);
    auto back = DecodeDib(m);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(test::MaxDiff(*back, img), 0);
  }
  // The size a caller allocates first is what the codec then writes, for every format it prepares
  // differently: grey, palettes small and large, a palette with a transparent colour, transparency.
  Image see_through = test::Pattern(13, 7, PixelFormat::kIndexed8);
  Palette pal = see_through.palette();
  // Clearing the alpha of palette entry 0 gives an indexed image with a transparent colour.
  pal[0].a = 0;
  see_through.set_palette(pal);
  Image opaque_alpha = test::Pattern(13, 7, PixelFormat::kBgra32);
  // Setting every fourth byte to 255 leaves a 32-bit image whose alpha is fully opaque.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) opaque_alpha.row(y)[x * 4 + 3] = 255;
  const Image grey = test::Pattern(13, 7, PixelFormat::kGray8);
  const Image indexed = test::Pattern(13, 7, PixelFormat::kIndexed8);
  const Image dot = test::Pattern(1, 1, PixelFormat::kBgr24);
  const Image alpha = test::Pattern(13, 7, PixelFormat::kBgra32);
  for (const Image* p : std::initializer_list<const Image*>{&grey, &indexed, &dot, &alpha, &see_through, &opaque_alpha}) {
    const Image& img = *p;
    // The same eight_bit flag goes to EncodeDib and DibSize, and each of the six images is checked
    // with it off and on.
    for (bool eight_bit : {false, true}) {
      MemoryStream m;
      ASSERT_TRUE(EncodeDib(img, m, eight_bit).ok());
      auto size = DibSize(img, eight_bit);
      ASSERT_TRUE(size.ok()) << size.error();
      EXPECT_EQ(*size, m.bytes().size()) << int(img.format()) << " " << eight_bit;
    }
  }
}

// Extensions match in any case, after the last dot only, and only in the final path component.
// dir.png/file has no extension, while a lone leading dot as in .Tiff still counts.
TEST(Codecs, FormatsByExtensionAndByContent) {
  struct Case { std::u16string name; ImageFormat f; };
  const Case cases[] = {
      {u"a.JPG", ImageFormat::kJpeg}, {u"a.jpe", ImageFormat::kJpeg}, {u"x.y.jpeg", ImageFormat::kJpeg},
      {u".Tiff", ImageFormat::kTiff}, {u"c:\\d\\e.tif", ImageFormat::kTiff}, {u"e.pcx", ImageFormat::kPcx},
      {u"f.TGA", ImageFormat::kTga},  {u"g.gif", ImageFormat::kGif}, {u"h.bmp", ImageFormat::kBmp},
      {u"i.png", ImageFormat::kPng},  {u"j.pdf", ImageFormat::kUnknown}, {u"dir.png/file", ImageFormat::kUnknown},
      {u"noext", ImageFormat::kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFromExtension(c.name), c.f) << Utf16ToUtf8(c.name);
  // Eighteen bytes of text and zeros must match no signature, and DecodeImage must fail on them.
  const uint8_t junk[] = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(DetectFormat(junk), ImageFormat::kUnknown);
  SpanStream s(junk);
  EXPECT_FALSE(DecodeImage(s).ok());
}

// Each file is cut to 10, 60 and 90 percent of its bytes, rounded down, and every cut must fail to
// decode instead of producing an image.
TEST(Codecs, TruncatedFilesAreRefused) {
  const Image img = test::Pattern(50, 40, PixelFormat::kBgr24);
  const Image indexed = test::Pattern(50, 40, PixelFormat::kIndexed8);
  struct Case { ImageFormat f; const Image* img; EncodeOptions o; };
  const Case cases[] = {
      {ImageFormat::kPng, &img, {}},  {ImageFormat::kJpeg, &img, {}}, {ImageFormat::kGif, &indexed, {}},
      {ImageFormat::kTiff, &img, {}}, {ImageFormat::kBmp, &img, {}},  {ImageFormat::kBmp, &indexed, {}},
      {ImageFormat::kPcx, &img, {}},  {ImageFormat::kPcx, &indexed, {}}, {ImageFormat::kTga, &img, {}},
      {ImageFormat::kTga, &img, Raw()},
  };
  for (const Case& c : cases) {
    MemoryStream m;
    ASSERT_TRUE(EncodeImage(*c.img, c.f, c.o, m).ok());
    const std::vector<uint8_t>& full = m.bytes();
    for (double keep : {0.1, 0.6, 0.9}) {
      const size_t n = static_cast<size_t>(full.size() * keep);
      SpanStream s(std::span<const uint8_t>(full.data(), n));
      // TGA goes to its own decoder instead of content detection, so the failure tested comes from
      // the TGA reader itself.
      auto r = c.f == ImageFormat::kTga ? DecodeTga(s) : DecodeImage(s);
      EXPECT_FALSE(r.ok()) << FormatName(c.f) << " cut to " << n << " of " << full.size();
    }
  }
}

// A bitmap header claiming a huge image must be refused before any allocation.
std::vector<uint8_t> BmpHeader(int32_t w, int32_t h, uint16_t bpp) {
  // The 54 bytes are the 14-byte file header plus the 40-byte info header, zero except for the
  // fields set below, written little-endian by put32. The fields are the pixel data offset 54,
  // header size 40, width, height, one plane at 26 and the bit depth at 28. No pixel data follows.
  std::vector<uint8_t> b(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  b[26] = 1, b[28] = static_cast<uint8_t>(bpp);
  return b;
}

// Width 100000 breaks the per-dimension limit, and 30000 x 30000 is 900 million pixels. 20000 x
// 5000 passes both checks and fails only because no pixel data follows. Zero width has no pixels.
// A height of INT32_MIN, whose magnitude does not fit in int32_t, must also be reported as
// exceeding.
TEST(Codecs, HugeOrEmptyDimensionsAreRefused) {
  struct Case { int32_t w, h; const char* reason; };
  const Case cases[] = {{100000, 10, "exceeds"}, {30000, 30000, "too large"}, {20000, 5000, "truncated"},
                        {0, 10, "no pixels"}, {10, INT32_MIN, "exceeds"}};
  for (const Case& c : cases) {
    const auto bytes = BmpHeader(c.w, c.h, 24);
    SpanStream s(bytes);
    auto r = DecodeBmp(s);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
  }
  // Callers can ask for a tighter limit; every decoder honours it.
  const Image img = test::Pattern(64, 64, PixelFormat::kBgr24);
  for (ImageFormat f : {ImageFormat::kPng, ImageFormat::kJpeg, ImageFormat::kTiff, ImageFormat::kBmp,
                        ImageFormat::kPcx, ImageFormat::kTga, ImageFormat::kGif}) {
    MemoryStream m;
    ASSERT_TRUE(EncodeImage(img, f, EncodeOptions{}, m).ok());
    m.Seek(0, SeekFrom::kBegin);
    DecodeOptions small;
    // 64 x 64 is 4096 pixels, one over this limit, so every format must refuse it.
    small.max_pixels = 4095;
    auto r = f == ImageFormat::kTga ? DecodeTga(m, small) : DecodeImage(m, small);
    EXPECT_FALSE(r.ok()) << FormatName(f);
  }
}

// Saving picks the format from the extension in any case, and loading reads it back. Only the
// width is compared here.
TEST(Codecs, FilesSaveByExtensionAndLoadBack) {
  test::TempDir dir;
  const Image img = test::Pattern(21, 13, PixelFormat::kBgr24);
  for (const char* name : {"a.png", "b.BMP", "c.tif", "d.pcx", "e.tga", "f.jpg", "g.gif"}) {
    ASSERT_TRUE(SaveImageFile(img, dir.File16(name)).ok()) << name;
    auto back = LoadImageFile(dir.File16(name));
    ASSERT_TRUE(back.ok()) << name;
    EXPECT_EQ(back->width(), 21);
  }
  // A TGA whose header the content test does not trust (legacy interleave bits) still loads by name.
  {
    auto f = FileStream::Open(dir.File16("e.tga"), FileMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    // Byte 17 of a TGA header is the image descriptor. The braces end the stream's scope before
    // the file is loaded again.
    const uint8_t descriptor = 0x40;
    (*f)->Seek(17, SeekFrom::kBegin);
    (*f)->Write(&descriptor, 1);
  }
  auto odd = LoadImageFile(dir.File16("e.tga"));
  ASSERT_TRUE(odd.ok()) << odd.error();
  EXPECT_EQ(test::MaxDiff(*odd, img), 0);
  // An unsupported extension, a missing folder and a missing file all fail.
  EXPECT_FALSE(SaveImageFile(img, dir.File16("x.pdf")).ok());
  EXPECT_FALSE(SaveImageFile(img, dir.File16("missing/folder.png")).ok());
  EXPECT_FALSE(LoadImageFile(dir.File16("none.png")).ok());
}

}  // namespace
}  // namespace cv
