// Images of the image library written as PDF pages.
#include <gtest/gtest.h>

#include "core/pdf/from_image.h"
#include "core/pdf/simple_text_renderer.h"
#include "pdf_tools.h"

namespace cv {
namespace {

using namespace pdftest;

// Builds a w x h image of one colour. Grey stores only the green component, 24-bit and 32-bit
// formats store B, G, R in that order, and only 32-bit writes the alpha byte.
Image Solid(int w, int h, PixelFormat format, Bgra colour) {
  Result<Image> image = Image::Create(w, h, format);
  EXPECT_TRUE(image.ok());
  for (int y = 0; y < h; ++y) {
    uint8_t* p = image->row(y);
    for (int x = 0; x < w; ++x, p += BytesPerPixel(format)) {
      if (format == PixelFormat::kGray8) {
        p[0] = colour.g;
        continue;
      }
      p[0] = colour.b;
      p[1] = colour.g;
      p[2] = colour.r;
      if (format == PixelFormat::kBgra32) p[3] = colour.a;
    }
  }
  return std::move(*image);
}

TEST(PdfFromImage, PixelsAreUsedInPlaceUnlessTheyNeedFlattening) {
  const Image bgr = Solid(4, 3, PixelFormat::kBgr24, Rgb(10, 20, 30));
  const Image opaque = Solid(4, 3, PixelFormat::kBgra32, Rgb(10, 20, 30));
  const Image clear = Solid(4, 3, PixelFormat::kBgra32, Rgb(10, 20, 30, 0));
  const Image grey = Solid(4, 3, PixelFormat::kGray8, Rgb(0, 77, 0));
  struct Case {
    const char* name;
    const Image* image;
    bool inPlace;
    int bytesPerPixel;
    uint8_t b, g, r;
  };
  const Case cases[] = {
      {"24-bit", &bgr, true, 3, 30, 20, 10},
      {"opaque 32-bit", &opaque, true, 4, 30, 20, 10},
      {"transparent onto white", &clear, false, 3, 255, 255, 255},
      {"grey expanded", &grey, false, 3, 77, 77, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The four images cover the preparation paths: 24-bit and opaque 32-bit are expected in place,
    // while transparent 32-bit and grey get a new 3-byte-per-pixel buffer.
    Result<PdfReadyImage> ready = PrepareForPdf(c.image->view());
    ASSERT_TRUE(ready.ok()) << ready.error();
    // "In place" means the prepared view points at the image's own pixel memory.
    EXPECT_EQ(ready->view.pixels == c.image->pixels(), c.inPlace);
    EXPECT_EQ(ready->view.bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(ready->view.width, 4);
    // Reads pixel (3, 2), the last pixel of the third row, by stepping bytesPerPixel bytes per
    // pixel.
    const uint8_t* px = ready->view.Row(2) + 3 * ready->view.bytesPerPixel;
    // A fully transparent pixel comes out white (255, 255, 255), and grey 77 is copied into all
    // three channels.
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{c.b, c.g, c.r}));
  }
  // A default, empty view is refused.
  EXPECT_FALSE(PrepareForPdf(ConstImageView{}).ok());
}

class PdfFromImageTools : public testing::Test {
 protected:
  void SetUp() override {
    CV_REQUIRE_TOOLS("qpdf", "pdfimages", "pdftoppm", "identify");
    // The context carries the tallest monitor height that the page layout reads, and a text
    // renderer.
    context_.tallestMonitorHeight = 1080;
    context_.textRenderer = &text_;
  }
  TempDir dir_;
  SimpleTextRenderer text_;
  PdfWriteContext context_;
};

TEST_F(PdfFromImageTools, LowerQualityIsJpeg80WithHighSubsampling) {
  const Image image = Solid(300, 200, PixelFormat::kBgr24, Rgb(200, 40, 40));
  PdfPageOptions options;
  // Quality 3 means JPEG at 80 with 2x2 chroma subsampling, which identify reports as "80
  // 2x2,1x1,1x1".
  options.quality = 3;
  const auto pdf = dir_.File("q3.pdf");
  ASSERT_TRUE(WriteImagePdf(pdf, image.view(), options, context_).ok());
  EXPECT_TRUE(QpdfAccepts(pdf));
  const auto images = ListImages(pdf);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].encoding, "jpeg");
  EXPECT_EQ(images[0].width, 1056);  // Letter landscape at 96 per inch

  // pdfimages -j saves the JPEG stream as a .jpg file, so identify can read its quality and
  // sampling factors.
  ASSERT_EQ(RunTool("pdfimages -j " + Quote(pdf) + " " + Quote(dir_.File("img"))).exitCode, 0);
  const CommandResult id = RunTool("identify -format '%Q %[jpeg:sampling-factor]' " +
                                   Quote(dir_.File("img-000.jpg")));
  EXPECT_EQ(id.output, "80 2x2,1x1,1x1");
}

TEST_F(PdfFromImageTools, TransparentPixelsArePaper) {
  Image image = Solid(60, 40, PixelFormat::kBgra32, Rgb(0, 0, 255));
  for (int y = 0; y < 40; ++y) image.row(y)[3] = 0;  // first column
  // Rows 15 to 24 of the right half (columns 30 to 59) are made transparent as well.
  for (int y = 15; y < 25; ++y)
    for (int x = 30; x < 60; ++x) image.row(y)[4 * x + 3] = 0;
  PdfPageOptions options;
  // With this page size the rendered page is 60 pixels wide at 96 dpi, one device pixel per image
  // pixel.
  options.pageSize = 0;
  const auto pdf = dir_.File("alpha.pdf");
  ASSERT_TRUE(WriteImagePdf(pdf, image.view(), options, context_).ok());
  const Rendered page = RenderPage(pdf, 1, 96);
  ASSERT_EQ(page.width, 60);
  // Inside the transparent block the pixel is white paper. Above it the pixel is the blue image,
  // with 0 in channel 0 and 255 in channel 2.
  EXPECT_EQ(page.At(45, 20)[0], 255);
  EXPECT_EQ(page.At(45, 20)[2], 255);
  EXPECT_EQ(page.At(45, 10)[0], 0);
  EXPECT_EQ(page.At(45, 10)[2], 255);

  // Writing to memory must produce the same bytes as the file written from the same image and
  // options.
  Result<std::vector<uint8_t>> memory = WriteImagePdfToMemory(image.view(), options, context_);
  ASSERT_TRUE(memory.ok());
  EXPECT_EQ(*memory, ReadFile(pdf));
}

TEST_F(PdfFromImageTools, ReadyMadePagesIntoAStream) {
  // Black left half, white right half, as a scanner's black-and-white page.
  Image scan = Solid(16, 8, PixelFormat::kBgr24, Rgb(250, 250, 250));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) scan.row(y)[3 * x] = scan.row(y)[3 * x + 1] = scan.row(y)[3 * x + 2] = 20;
  const Image photo = Solid(32, 16, PixelFormat::kBgr24, Rgb(30, 160, 90));

  MemoryStream stream;
  StreamByteSink sink(stream);
  auto document = PdfImageDocument::Create(sink, context_);
  ASSERT_TRUE(document.ok());
  // Three ready-made encodings go into one document: bilevel for the scan, and both lossless and
  // JPEG at 90 without subsampling for the photo.
  Result<PdfEncodedImage> bilevel = EncodeBilevelPage(scan.view());
  Result<PdfEncodedImage> lossless = EncodeLosslessPage(photo.view(), true);
  Result<PdfEncodedImage> jpeg = EncodeJpegPage(photo.view(), 90, ChromaSubsampling::kNone, false);
  ASSERT_TRUE(bilevel.ok() && lossless.ok() && jpeg.ok());
  // A 16-pixel-wide page at 8 dpi is 2 inches.
  ASSERT_TRUE((*document)->AddPage(144, 72, *bilevel).ok());
  ASSERT_TRUE((*document)->AddPage(96, 48, *lossless).ok());
  ASSERT_TRUE((*document)->AddPage(96, 48, *jpeg).ok());
  // Close ends the document, and only after that are the stream's bytes copied to a file for the
  // tools.
  ASSERT_TRUE((*document)->Close().ok());

  const auto pdf = dir_.File("scan.pdf");
  WriteFile(pdf, stream.bytes());
  std::string report;
  EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;
  const auto images = ListImages(pdf);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].bpc, 1);
  EXPECT_EQ(images[1].color, "gray");
  EXPECT_EQ(images[1].encoding, "image");
  EXPECT_EQ(images[2].encoding, "jpeg");
  const Rendered page = RenderPage(pdf, 1, 72);  // 9 x 9 device pixels per image pixel
  ASSERT_EQ(page.width, 144);
  // The page is 144 pixels wide, so each half is 72 device pixels wide. Column 30 lies in the dark
  // half and column 110 in the light half, and the bilevel page renders them as 0 and 255.
  EXPECT_EQ(page.At(30, 36)[0], 0);
  EXPECT_EQ(page.At(110, 36)[0], 255);
}

}  // namespace
}  // namespace cv
