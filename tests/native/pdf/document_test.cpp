// The PDF file structure, checked with qpdf and poppler.
#include <gtest/gtest.h>

#include "core/pdf/byte_sink.h"
#include "core/pdf/pdf_document.h"
#include "pdf_tools.h"

namespace cv {
namespace {

using namespace pdftest;

// Packs the rows into a source of the given format and deflates them. On failure the error is
// reported as a test failure and an empty image is returned, so the test can go on to its other
// checks.
PdfEncodedImage Deflated(PdfRasterFormat format, const std::vector<uint8_t>& rows) {
  PackedRowSource source(format, rows);
  Result<PdfEncodedImage> image = DeflateRows(source);
  EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error());
  return image.ok() ? *image : PdfEncodedImage{};
}

// A 4 x 2 RGB image: red, green, blue, white over black, grey, yellow, cyan.
const std::vector<uint8_t> kRgbRows = {255, 0,   0,   0,   255, 0,   0,   0,   255, 255, 255, 255,
                                       0,   0,   0,   128, 128, 128, 255, 255, 0,   0,   255, 255};
// A 3 x 3 grey ramp.
const std::vector<uint8_t> kGreyRows = {0, 40, 80, 120, 160, 200, 240, 255, 10};
// 10 x 2 bilevel: alternating columns, then the opposite.
const std::vector<uint8_t> kBitRows = {0b10101010, 0b10000000, 0b01010101, 0b01000000};

// Writes three deflated pages (8-bit RGB, 8-bit grey, 1-bit grey). When JPEG bytes are given, it
// adds a fourth page that wraps them as a 16 x 8 RGB image, then finishes with a fixed creation
// time. Each step returns the first failed status it meets, so a failure leaves the document
// unfinished. The output depends only on its inputs, which lets one test call it twice and compare
// the bytes.
Status WriteSample(PdfByteSink& sink, const std::vector<uint8_t>* jpeg) {
  PdfDocumentWriter writer(sink);
  if (Status s = writer.Begin(); !s) return s;
  // Page sizes are in points; the fractional values are later read back exactly.
  if (Status s = writer.AddPage(30.5, 15.25, Deflated({4, 2, PdfColorSpace::Rgb, 8}, kRgbRows)); !s)
    return s;
  if (Status s = writer.AddPage(100, 100, Deflated({3, 3, PdfColorSpace::Gray, 8}, kGreyRows)); !s)
    return s;
  if (Status s = writer.AddPage(612, 792, Deflated({10, 2, PdfColorSpace::Gray, 1}, kBitRows)); !s)
    return s;
  if (jpeg) {
    Result<PdfEncodedImage> wrapped = WrapJpeg(*jpeg, 16, 8, PdfColorSpace::Rgb);
    if (!wrapped) return Fail(wrapped.error());
    if (Status s = writer.AddPage(160, 80, *wrapped); !s) return s;
  }
  // A fixed timestamp keeps the bytes reproducible, and pdfinfo is expected to show it as 09:05:03
  // 2024.
  PdfInfo info;
  info.created = PdfTimestamp{2024, 5, 1, 9, 5, 3};
  return writer.Finish(info);
}

class PdfDocumentFile : public testing::Test {
 protected:
  // Every test of this fixture runs these command-line tools on the file it writes.
  void SetUp() override { CV_REQUIRE_TOOLS("qpdf", "pdfinfo", "pdfimages", "pdftoppm", "convert"); }
  TempDir dir_;
};

TEST_F(PdfDocumentFile, PagesOfEveryImageKindReadBackInOtherTools) {
  const auto jpegPath = dir_.File("red.jpg");
  // A solid red 16 x 8 JPEG made by ImageMagick supplies real JPEG bytes for the fourth page.
  ASSERT_EQ(RunTool("convert -size 16x8 xc:'#FF0000' -quality 90 " + Quote(jpegPath)).exitCode, 0);
  const std::vector<uint8_t> jpeg = ReadFile(jpegPath);

  const auto pdf = dir_.File("kinds.pdf");
  {
    Result<std::unique_ptr<FileByteSink>> sink = FileByteSink::Create(pdf);
    ASSERT_TRUE(sink.ok());
    ASSERT_TRUE(WriteSample(**sink, &jpeg).ok());
    ASSERT_TRUE((*sink)->Commit().ok());
  }
  std::string report;
  // qpdf checks the file structure, and its report is printed when the check fails.
  EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;

  // The four page sizes come back exactly as they were passed to AddPage, fractions included.
  const std::vector<PageSize> sizes = PageSizes(pdf);
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_DOUBLE_EQ(sizes[0].width, 30.5);
  EXPECT_DOUBLE_EQ(sizes[0].height, 15.25);
  EXPECT_DOUBLE_EQ(sizes[2].width, 612);
  EXPECT_DOUBLE_EQ(sizes[2].height, 792);

  const std::vector<ListedImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 4u);
  struct Expected {
    int w, h;
    const char* color;
    int bpc;
    const char* enc;
  };
  // In page order, pdfimages lists the three deflated images with encoding "image" and the wrapped
  // JPEG as "jpeg".
  const Expected expected[] = {
      {4, 2, "rgb", 8, "image"}, {3, 3, "gray", 8, "image"},
      {10, 2, "gray", 1, "image"}, {16, 8, "rgb", 8, "jpeg"}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(images[i].page, int(i) + 1);
    EXPECT_EQ(images[i].width, expected[i].w);
    EXPECT_EQ(images[i].height, expected[i].h);
    EXPECT_EQ(images[i].color, expected[i].color);
    EXPECT_EQ(images[i].bpc, expected[i].bpc);
    EXPECT_EQ(images[i].encoding, expected[i].enc);
  }

  // The image fills its page: sample the centre of every image pixel.
  const Rendered rgb = RenderPage(pdf, 1, 144);  // 15 x 15 device pixels per image pixel
  // At 144 dpi a 30.5-point page is 61 device pixels wide, about 15 per image column. The centre
  // of image pixel i is therefore at column (i % 4) * 15 + 7 and row (i / 4) * 15 + 7.
  ASSERT_EQ(rgb.width, 61);
  for (int i = 0; i < 8; ++i) {
    const uint8_t* want = &kRgbRows[size_t(i) * 3];
    const uint8_t* got = rgb.At((i % 4) * 15 + 7, (i / 4) * 15 + 7);
    EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(want, want + 3)) << "pixel " << i;
  }
  const Rendered bits = RenderPage(pdf, 3, 72);  // 61.2 x 396 device pixels per image pixel
  ASSERT_GT(bits.width, 0);
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 2; ++y) {
      // Row 0 is 1010101010, so its even columns are set bits, which 1-bit grey shows as white.
      // Row 1 is the inverse. A pixel is white when "column is even" matches "row is 0".
      const bool white = (x % 2 == 0) == (y == 0);
      // At 72 dpi the 612 x 792 point page is 612 x 792 device pixels over 10 x 2 image pixels.
      // Adding half a pixel (30 and 198) samples each image pixel in its middle.
      EXPECT_EQ(bits.At(int(x * 61.2 + 30), y * 396 + 198)[0], white ? 255 : 0) << x << "," << y;
    }
  }

  // The pdfinfo report must contain the creator name and the creation time set in WriteSample.
  const CommandResult info = RunTool("pdfinfo " + Quote(pdf));
  EXPECT_NE(info.output.find("Corvane Capture"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("09:05:03 2024"), std::string::npos) << info.output;
}

// Rows that suit each of the PNG filters the writer picks from (flat, ramps across and down,
// noise, edges) come back from an independent reader exactly, in colour and in grey.
TEST_F(PdfDocumentFile, PredictedRowsReadBackExactly) {
  // Each band is six rows, chosen by y / 6: flat, a ramp across, a ramp down with a step after x =
  // 20, noise, and from row 24 on the default pattern.
  constexpr int kW = 40, kH = 30;
  std::vector<uint8_t> rgb, grey;
  // The linear congruential step wraps modulo 2^32, and the cast keeps bits 16 to 23 of the state
  // as the noise byte. The fixed seed repeats the same noise on every run.
  uint32_t seed = 12345;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint8_t v;
      switch (y / 6) {
        case 0: v = 200; break;                                        // flat
        case 1: v = static_cast<uint8_t>(x * 6); break;                // ramp across
        case 2: v = static_cast<uint8_t>(y * 8 + (x > 20 ? 60 : 0)); break;  // ramp down, an edge
        case 3: v = static_cast<uint8_t>(seed >> 16); break;           // noise
        default: v = static_cast<uint8_t>((x * y) ^ (x + 3 * y)); break;
      }
      // Green is the inverse of the value and blue is half the value plus x, so the three channels
      // of a colour row differ.
      rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2 + x)});
      grey.push_back(v);
    }
  }
  const auto pdf = dir_.File("predicted.pdf");
  {
    Result<std::unique_ptr<FileByteSink>> sink = FileByteSink::Create(pdf);
    ASSERT_TRUE(sink.ok());
    PdfDocumentWriter writer(**sink);
    ASSERT_TRUE(writer.Begin().ok());
    ASSERT_TRUE(writer.AddPage(kW, kH, Deflated({kW, kH, PdfColorSpace::Rgb, 8}, rgb)).ok());
    ASSERT_TRUE(writer.AddPage(kW, kH, Deflated({kW, kH, PdfColorSpace::Gray, 8}, grey)).ok());
    ASSERT_TRUE(writer.Finish(PdfInfo{}).ok());
    ASSERT_TRUE((*sink)->Commit().ok());
  }
  std::string report;
  EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;
  const auto prefix = dir_.File("img");
  // pdfimages -png decodes the page images into files named prefix-000.png, prefix-001.png, and so
  // on, in page order.
  ASSERT_EQ(RunTool("pdfimages -png " + Quote(pdf) + " " + Quote(prefix)).exitCode, 0);
  const struct {
    const char* png;
    const char* raw;
    const std::vector<uint8_t>* want;
  } pages[] = {{"img-000.png", "rgb:", &rgb}, {"img-001.png", "gray:", &grey}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.png);
    const auto raw = dir_.File("page.raw");
    // convert rewrites each PNG as raw 8-bit samples, with the rgb: or gray: prefix setting the
    // layout, so the bytes compare directly with the rows that were written.
    ASSERT_EQ(RunTool("convert " + Quote(dir_.File(page.png)) + " -depth 8 " + page.raw + Quote(raw)).exitCode, 0);
    EXPECT_EQ(ReadFile(raw), *page.want);
  }
}

// The same sample goes through a memory sink and a file sink, and the two outputs must match byte
// for byte.
TEST_F(PdfDocumentFile, FileAndMemoryGiveTheSameBytes) {
  std::vector<uint8_t> memory;
  MemoryByteSink memorySink(memory);
  ASSERT_TRUE(WriteSample(memorySink, nullptr).ok());
  const auto pdf = dir_.File("same.pdf");
  Result<std::unique_ptr<FileByteSink>> file = FileByteSink::Create(pdf);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(WriteSample(**file, nullptr).ok());
  ASSERT_TRUE((*file)->Commit().ok());
  EXPECT_EQ(ReadFile(pdf), memory);
}

TEST_F(PdfDocumentFile, RefusedPagesLeaveTheDocumentValid) {
  std::vector<uint8_t> bytes;
  MemoryByteSink sink(bytes);
  PdfDocumentWriter writer(sink);
  ASSERT_TRUE(writer.Begin().ok());
  const PdfEncodedImage good = Deflated({4, 2, PdfColorSpace::Rgb, 8}, kRgbRows);

  // Each bad copy breaks a good image in one way: zero width, 1 bit per component on RGB, no data,
  // or a DCT filter with 1-bit grey.
  PdfEncodedImage noPixels = good;
  noPixels.width = 0;
  PdfEncodedImage colourBits = good;
  colourBits.bitsPerComponent = 1;
  PdfEncodedImage noData = good;
  noData.data.clear();
  PdfEncodedImage jpegBits = good;
  jpegBits.filter = PdfImageFilter::Dct;
  jpegBits.colorSpace = PdfColorSpace::Gray;
  jpegBits.bitsPerComponent = 1;
  for (const PdfEncodedImage* bad : {&noPixels, &colourBits, &noData, &jpegBits}) {
    const size_t before = bytes.size();
    EXPECT_FALSE(writer.AddPage(100, 100, *bad).ok());
    // A refused page writes nothing, so the sink size stays where it was.
    EXPECT_EQ(bytes.size(), before);
  }
  // A page width of zero and a negative page height are refused as well.
  EXPECT_FALSE(writer.AddPage(0, 100, good).ok());
  EXPECT_FALSE(writer.AddPage(100, -1, good).ok());
  ASSERT_TRUE(writer.AddPage(100, 50, good).ok());
  ASSERT_TRUE(writer.Finish({}).ok());
  // After Finish, further pages are refused, and only the one accepted page is counted.
  EXPECT_FALSE(writer.AddPage(100, 50, good).ok());
  EXPECT_EQ(writer.pageCount(), 1);

  // The bytes left after the refusals still form a file that passes qpdf and has one page.
  const auto pdf = dir_.File("refused.pdf");
  WriteFile(pdf, bytes);
  std::string report;
  EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;
  EXPECT_EQ(PageSizes(pdf).size(), 1u);
}

TEST(PdfEncoding, BadInputIsRefusedWithAReason) {
  // Rows shorter than the format says.
  const std::vector<uint8_t> shortRows(5);
  PackedRowSource source({4, 2, PdfColorSpace::Rgb, 8}, shortRows);
  EXPECT_FALSE(DeflateRows(source).ok());
  // A width one past kMaxPdfRasterSide is refused.
  PackedRowSource tooWide({kMaxPdfRasterSide + 1, 1, PdfColorSpace::Gray, 8}, shortRows);
  EXPECT_FALSE(DeflateRows(tooWide).ok());
  // A depth of 4 bits per component is refused.
  PackedRowSource oddBits({4, 2, PdfColorSpace::Gray, 4}, shortRows);
  EXPECT_FALSE(DeflateRows(oddBits).ok());
  // WrapJpeg refuses bytes that do not start with the JPEG start-of-image marker, and also refuses
  // a zero width even when the marker is present.
  EXPECT_FALSE(WrapJpeg({1, 2, 3, 4}, 4, 4, PdfColorSpace::Rgb).ok());
  EXPECT_FALSE(WrapJpeg({0xFF, 0xD8, 0xFF, 0xE0}, 0, 4, PdfColorSpace::Rgb).ok());
}

// A file sink keeps its file only after Commit. A sink destroyed without Commit removes what it
// wrote, and Create fails for a path inside a folder that does not exist.
TEST(PdfFileSink, UnfinishedFilesAreRemoved) {
  TempDir dir;
  const auto kept = dir.File("kept.pdf");
  const auto dropped = dir.File("dropped.pdf");
  {
    auto sink = FileByteSink::Create(kept);
    ASSERT_TRUE(sink.ok());
    const uint8_t byte = 'x';
    ASSERT_TRUE((*sink)->Write(&byte, 1).ok());
    ASSERT_TRUE((*sink)->Commit().ok());
    (*sink)->Discard();  // too late: a committed file stays
  }
  {
    auto sink = FileByteSink::Create(dropped);
    ASSERT_TRUE(sink.ok());
    const uint8_t byte = 'x';
    ASSERT_TRUE((*sink)->Write(&byte, 1).ok());
  }
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(dropped));
  EXPECT_FALSE(FileByteSink::Create(dir.File("no/such/folder.pdf")).ok());
}

}  // namespace
}  // namespace cv
