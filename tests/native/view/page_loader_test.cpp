/*
 * Tests loading one page of an image from a stream. It covers the pixel format each encoded format
 * yields, transparent GIF palettes, and JPEG quality estimation. It also steps through and
 * rewrites multi-page TIFFs and refuses bad or oversized input with an error code. Each test
 * encodes a synthetic picture into a MemoryStream, rewinds it, and passes it to LoadPageFromStream
 * with a file name and page index. The result carries either a page or an error with a reason.
 */
#include "core/view/page_loader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cv::view {
namespace {

// Every channel varies with x, y and channel index, so a format that swaps or drops channels shows
// up. In BGRA only column 0 gets the given alpha; all other pixels stay opaque.
Image Colour(int w, int h, PixelFormat f, uint8_t alpha = 255) {
  Image img = std::move(Image::Create(w, h, f).value());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.row(y) + x * BytesPerPixel(f);
      for (int c = 0; c < BytesPerPixel(f); ++c) p[c] = static_cast<uint8_t>(x * 9 + y * 5 + c * 40);
      if (f == PixelFormat::kBgra32) p[3] = (x == 0) ? alpha : 255;
    }
  }
  return img;
}

MemoryStream Encoded(ConstImageView img, ImageFormat f, EncodeOptions o = {}) {
  MemoryStream m;
  // An encoding failure is recorded as a test failure, but the stream is still returned.
  EXPECT_TRUE(EncodeImage(img, f, o, m)) << FormatName(f);
  // Rewinds so the loader starts reading at the first byte.
  m.Seek(0, SeekFrom::kBegin);
  return m;
}

TEST(PageLoader, PixelFormatsOfThePage) {
  struct Case {
    ImageFormat format;
    PixelFormat source;
    uint8_t alpha;
    PixelFormat page;
  } cases[] = {
      {ImageFormat::kPng, PixelFormat::kBgra32, 10, PixelFormat::kBgra32},   // PNG keeps its alpha
      {ImageFormat::kTiff, PixelFormat::kBgra32, 10, PixelFormat::kBgra32},
      {ImageFormat::kTga, PixelFormat::kBgra32, 10, PixelFormat::kBgr24},    // TGA drops it
      {ImageFormat::kBmp, PixelFormat::kBgra32, 10, PixelFormat::kBgr24},    // and BMP too
      {ImageFormat::kPng, PixelFormat::kGray8, 255, PixelFormat::kBgr24},
      {ImageFormat::kPcx, PixelFormat::kBgr24, 255, PixelFormat::kBgr24},
      {ImageFormat::kJpeg, PixelFormat::kBgr24, 255, PixelFormat::kBgr24},
      {ImageFormat::kGif, PixelFormat::kBgr24, 255, PixelFormat::kBgr24},
  };
  for (const auto& c : cases) {
    // Alpha 10 in column 0 makes transparency visible for the formats that keep it.
    const Image img = Colour(12, 7, c.source, c.alpha);
    MemoryStream m = Encoded(img, c.format);
    // Page index 0; the name here has no extension.
    const PageLoadResult r = LoadPageFromStream(m, u"x", 0);
    ASSERT_TRUE(r.page) << FormatName(c.format) << ": " << r.reason;
    EXPECT_EQ(c.format, r.page->format);
    EXPECT_EQ(c.page, r.page->image.format()) << FormatName(c.format);
    EXPECT_EQ(12, r.page->image.width());
    EXPECT_EQ(7, r.page->image.height());
    // Single-image formats report one page.
    EXPECT_EQ(1, r.page->page_count);
  }
}

TEST(PageLoader, TransparentGifBecomesBgra) {
  Image indexed = std::move(Image::Create(4, 4, PixelFormat::kIndexed8).value());
  // Palette entry 1 has alpha 0. Only pixel (1,1) uses it, and that is enough to make the loaded
  // page BGRA.
  indexed.set_palette({Rgb(255, 0, 0), Rgb(0, 0, 0, 0)});
  indexed.row(1)[1] = 1;
  MemoryStream m = Encoded(indexed, ImageFormat::kGif);
  const PageLoadResult r = LoadPageFromStream(m, u"x.gif", 0);
  ASSERT_TRUE(r.page) << r.reason;
  EXPECT_EQ(PixelFormat::kBgra32, r.page->image.format());
  EXPECT_EQ(0, PixelAt(r.page->image, 1, 1).a);
}

TEST(PageLoader, JpegQualityIsEstimated) {
  EncodeOptions o;
  o.jpeg.quality = 75;
  // Encoded at quality 75; the loader is expected to read back exactly 75 from the stream.
  MemoryStream m = Encoded(Colour(32, 32, PixelFormat::kBgr24), ImageFormat::kJpeg, o);
  const PageLoadResult r = LoadPageFromStream(m, u"x.jpg", 0);
  ASSERT_TRUE(r.page);
  EXPECT_EQ(75, r.page->jpeg_quality);
}

TEST(PageLoader, MultiPageTiffStepsAndRewrites) {
  const Image pages[] = {Colour(10, 10, PixelFormat::kBgr24), Colour(20, 5, PixelFormat::kBgr24),
                         Colour(3, 9, PixelFormat::kBgr24)};
  // Three pages of different sizes, so each loaded page can be identified by its width.
  const ConstImageView views[] = {pages[0], pages[1], pages[2]};
  MemoryStream tiff;
  ASSERT_TRUE(EncodeTiff(views, TiffOptions{}, tiff));
  for (int i = 0; i < 3; ++i) {
    // Each load reads through the stream, so it is rewound before every page.
    tiff.Seek(0, SeekFrom::kBegin);
    const PageLoadResult r = LoadPageFromStream(tiff, u"x.tif", i);
    ASSERT_TRUE(r.page) << r.reason;
    EXPECT_EQ(3, r.page->page_count);
    EXPECT_EQ(i, r.page->page_index);
    EXPECT_EQ(pages[i].width(), r.page->image.width());
  }
  tiff.Seek(0, SeekFrom::kBegin);
  // Index 3 is past the last of the three pages and is refused as unreadable.
  EXPECT_EQ(PageLoadError::kUnreadable, LoadPageFromStream(tiff, u"x.tif", 3).error);

  // Page 2 of 3 replaced by an edited picture of another size.
  const Image edited = Colour(7, 7, PixelFormat::kBgr24);
  tiff.Seek(0, SeekFrom::kBegin);
  MemoryStream out;
  // Replaces the second page (index 1) with a 7x7 picture. The output must still hold three pages,
  // checked by width and by the pixel at (2,2).
  ASSERT_TRUE(WriteTiffReplacingPage(tiff, 1, edited, out));
  for (int i = 0; i < 3; ++i) {
    out.Seek(0, SeekFrom::kBegin);
    const PageLoadResult r = LoadPageFromStream(out, u"y.tif", i);
    ASSERT_TRUE(r.page) << r.reason;
    EXPECT_EQ(3, r.page->page_count);
    const Image& want = i == 1 ? edited : pages[i];
    EXPECT_EQ(want.width(), r.page->image.width()) << i;
    EXPECT_EQ(PixelAt(want, 2, 2), PixelAt(r.page->image, 2, 2)) << i;
  }
  tiff.Seek(0, SeekFrom::kBegin);
  MemoryStream none;
  // Replacing an index beyond the existing pages fails.
  EXPECT_FALSE(WriteTiffReplacingPage(tiff, 3, edited, none));
}

TEST(PageLoader, BadInputIsRefusedWithAReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char16_t* name;
  } cases[] = {
      {{}, u"empty.png"},
      {{'h', 'e', 'l', 'l', 'o'}, u"text.png"},
      {{'h', 'e', 'l', 'l', 'o'}, u"text.tga"},  // tried as TGA by its name, still refused
  };
  for (auto& c : cases) {
    // Empty input, text named as a PNG, and the same text named as a TGA must all give kUnreadable
    // with no page.
    MemoryStream m(c.bytes);
    const PageLoadResult r = LoadPageFromStream(m, c.name, 0);
    EXPECT_FALSE(r.page);
    EXPECT_EQ(PageLoadError::kUnreadable, r.error);
  }
  // A PNG cut off half-way.
  MemoryStream png = Encoded(Colour(64, 64, PixelFormat::kBgr24), ImageFormat::kPng);
  // Keeps only the first half of the encoded PNG bytes.
  std::vector<uint8_t> half(png.bytes().begin(), png.bytes().begin() + static_cast<long>(png.bytes().size() / 2));
  MemoryStream cut(half);
  EXPECT_EQ(PageLoadError::kUnreadable, LoadPageFromStream(cut, u"cut.png", 0).error);
  // Larger than the limit.
  MemoryStream big = Encoded(Colour(64, 64, PixelFormat::kBgr24), ImageFormat::kPng);
  // The fourth argument sets a limit of 1000, which the 64x64 PNG exceeds, so the error is
  // kTooLarge rather than kUnreadable.
  EXPECT_EQ(PageLoadError::kTooLarge, LoadPageFromStream(big, u"big.png", 0, 1000).error);
  // LoadPage takes a path instead of a stream; a missing file also gives kUnreadable.
  EXPECT_EQ(PageLoadError::kUnreadable, LoadPage(u"/no/such/file.png", 0).error);
}

}  // namespace
}  // namespace cv::view
