// Images written as PDF, read back with qpdf and poppler; the failure mends of the writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/base/utf.h"
#include "core/pdf/pdf_writer.h"
#include "core/pdf/simple_text_renderer.h"
#include "pdf_tools.h"
#include "test_pixels.h"

namespace cv {
namespace {

using namespace pdftest;

// Draws like the simple renderer and remembers what it was asked to draw.
class RecordingRenderer : public PdfTextRenderer {
 public:
  // Records each request before deciding whether to fail, so tests can inspect the texts and dpi
  // even when rendering is made to fail.
  Result<PdfTextMask> RenderText(std::u16string_view text, const PdfFooterFont& font) override {
    texts.push_back(Utf16ToUtf8(text));
    dpis.push_back(font.dpi);
    // With fail set, every call returns an error, which the single-image tests expect to abort the
    // whole write.
    if (fail) return Fail("no font");
    return simple_.RenderText(text, font);
  }
  std::vector<std::string> texts;
  std::vector<int> dpis;
  bool fail = false;

 private:
  SimpleTextRenderer simple_;
};

// JPEG pages through ImageMagick, an encoder independent of ours; can be told to fail.
class MagickJpegEncoder : public PdfJpegEncoder {
 public:
  // Only a reference is kept, so the TempDir must outlive the encoder.
  explicit MagickJpegEncoder(const TempDir& dir) : dir_(dir) {}
  Result<std::vector<uint8_t>> Encode(PdfRowSource& rows, int quality,
                                      PdfChromaSubsampling subsampling) override {
    // calls counts from 1, so failOnCall = n fails exactly the n-th encode, and 0 never matches.
    ++calls;
    qualities.push_back(quality);
    subsamplings.push_back(subsampling);
    if (calls == failOnCall || failAlways) return Fail("encoder broke");
    // The rows are dumped as a binary P5 (grey) or P6 (colour) file with max 255 for convert to
    // read.
    const PdfRasterFormat f = rows.Format();
    const auto pnm = dir_.File("page.pnm");
    const auto jpg = dir_.File("page.jpg");
    {
      // The inner scope closes the stream so the file is complete before convert reads it.
      std::ofstream out(pnm, std::ios::binary);
      out << (f.Channels() == 3 ? "P6\n" : "P5\n") << f.width << " " << f.height << "\n255\n";
      std::vector<uint8_t> row(f.RowBytes());
      for (int y = 0; y < f.height; ++y) {
        // A row that cannot be read ends encoding with the source's own message.
        if (Status s = rows.ReadRow(y, row); !s) return Fail(s.error());
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
      }
    }
    // High subsampling maps to 2x2, and anything else to 1x1.
    const char* sampling = subsampling == PdfChromaSubsampling::High ? "2x2" : "1x1";
    if (RunTool("convert " + Quote(pnm) + " -quality " + std::to_string(quality) +
                " -sampling-factor " + sampling + " " + Quote(jpg))
            .exitCode != 0) {
      return Fail("convert failed");
    }
    // The same two file names are reused on every call, so each call overwrites the last one's
    // files.
    return ReadFile(jpg);
  }
  int calls = 0;
  int failOnCall = 0;
  bool failAlways = false;
  std::vector<int> qualities;
  std::vector<PdfChromaSubsampling> subsamplings;

 private:
  const TempDir& dir_;
};

// Every other option keeps PdfPageOptions' defaults, not the values from ResetPdfPageOptions.
PdfPageOptions Options(PdfPageSize size, bool landscape) {
  PdfPageOptions o;
  o.pageSize = static_cast<int>(size);
  o.landscape = landscape;
  return o;
}

// Four coloured quadrants, so placement and channel order both show.
TestPixels Quadrants(int w, int h) {
  // Colours are BGR, so {0, 0, 255} is red. For odd sizes the right and bottom quadrants take the
  // extra column or row.
  TestPixels px(w, h);
  px.FillRect(0, 0, w / 2, h / 2, {0, 0, 255});           // red
  px.FillRect(w / 2, 0, w - w / 2, h / 2, {0, 255, 0});   // green
  px.FillRect(0, h / 2, w / 2, h - h / 2, {255, 0, 0});   // blue
  px.FillRect(w / 2, h / 2, w - w / 2, h - h / 2, {0, 0, 0});
  return px;
}

// Returns the pixel as r, g, b for readable comparisons.
std::vector<int> Rgb(const Rendered& r, int x, int y) {
  const uint8_t* p = r.At(x, y);
  return {p[0], p[1], p[2]};
}

class PdfWriterTools : public testing::Test {
 protected:
  // Skips every test in the fixture when any tool is missing. The fixed clock and the recording
  // renderer make footer text predictable.
  void SetUp() override {
    CV_REQUIRE_TOOLS("qpdf", "pdfinfo", "pdfimages", "pdftoppm", "convert");
    // The option cases below change the monitor height per case, and their page counts differ with
    // it.
    context_.tallestMonitorHeight = 1200;
    context_.now = {2024, 5, 1, 9, 5, 3};
    context_.textRenderer = &renderer_;
  }
  TempDir dir_;
  RecordingRenderer renderer_;
  PdfWriteContext context_;
};

TEST_F(PdfWriterTools, CentredImageOnLetterLandscape) {
  const TestPixels px = Quadrants(800, 600);
  const auto pdf = dir_.File("letter.pdf");
  ASSERT_TRUE(WriteImagePdf(pdf, px.View(), Options(PdfPageSize::Letter, true), context_).ok());
  std::string report;
  EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;
  const auto sizes = PageSizes(pdf);
  ASSERT_EQ(sizes.size(), 1u);
  // Letter landscape is 11 x 8.5 inches, which is 792 x 612 points.
  EXPECT_EQ(sizes[0].width, 792);
  EXPECT_EQ(sizes[0].height, 612);
  const auto images = ListImages(pdf);
  ASSERT_EQ(images.size(), 1u);
  // The embedded image is the whole page bitmap at 96 pixels per inch, with the picture drawn
  // inside it.
  EXPECT_EQ(images[0].width, 1056);
  EXPECT_EQ(images[0].height, 816);
  EXPECT_EQ(images[0].encoding, "image");

  // At 96 dpi one device pixel is one page bitmap pixel; the image covers (128, 108) to
  // (927, 707). The renderer blends the image's outermost device pixels with the paper.
  const Rendered page = RenderPage(pdf, 1, 96);
  ASSERT_EQ(page.width, 1056);
  ASSERT_EQ(page.height, 816);
  const std::vector<int> white{255, 255, 255};
  // The image's offsets are (1056 - 800) / 2 = 128 and (816 - 600) / 2 = 108. Each sample sits one
  // pixel inside a corner to avoid the blended edge.
  EXPECT_EQ(Rgb(page, 129, 109), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(Rgb(page, 926, 109), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(Rgb(page, 129, 706), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(Rgb(page, 926, 706), (std::vector<int>{0, 0, 0}));
  // Each of these points lies just outside one side of the image.
  EXPECT_EQ(Rgb(page, 127, 300), white);
  EXPECT_EQ(Rgb(page, 929, 300), white);
  EXPECT_EQ(Rgb(page, 500, 107), white);
  EXPECT_EQ(Rgb(page, 500, 709), white);
}

// Each case sets image size, monitor height and options. It then checks the page count, the size
// of every page in points, and the size and colour space of the first embedded image.
TEST_F(PdfWriterTools, PageSizesAndImagesPerOption) {
  struct Case {
    const char* name;
    int w, h, monitor;
    PdfPageOptions options;
    int pages, widthPt, heightPt, imageW, imageH;
    const char* color;
  };
  PdfPageOptions grey = Options(PdfPageSize::A4, false);
  grey.grey = true;
  PdfPageOptions imageSizeGrey = Options(PdfPageSize::ImageSize, false);
  imageSizeGrey.grey = true;
  // Page sizes are whole points: 801 x 601 pixels at 72/96 would be 600.75 x 450.75, and the page
  // is 601 x 451. The last two cases differ mainly in monitor height. With 1200 the 6000-row image
  // splits into five pages; with 7000 a single larger bitmap holds the 3000-row one.
  const Case cases[] = {
      {"image size", 800, 600, 1200, Options(PdfPageSize::ImageSize, true), 1, 600, 450, 800, 600,
       "rgb"},
      {"image size grey", 801, 601, 1200, imageSizeGrey, 1, 601, 451, 801, 601, "gray"},
      {"grey on A4", 600, 400, 1200, grey, 1, 596, 842, 797, 1123, "gray"},
      {"split", 1000, 6000, 1200, Options(PdfPageSize::A4, false), 5, 596, 842, 1080, 1525, "rgb"},
      {"scaled", 500, 3000, 7000, Options(PdfPageSize::A4, false), 1, 596, 842, 2241, 3166, "rgb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPixels px = Quadrants(c.w, c.h);
    // The monitor height lives in the shared context, so each case must set its own.
    context_.tallestMonitorHeight = c.monitor;
    // Every case writes the same file name, replacing the previous case's output.
    const auto pdf = dir_.File("case.pdf");
    ASSERT_TRUE(WriteImagePdf(pdf, px.View(), c.options, context_).ok());
    std::string report;
    EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;
    const auto sizes = PageSizes(pdf);
    ASSERT_EQ(int(sizes.size()), c.pages);
    for (const PageSize& s : sizes) {
      EXPECT_EQ(s.width, c.widthPt);
      EXPECT_EQ(s.height, c.heightPt);
    }
    const auto images = ListImages(pdf);
    ASSERT_EQ(int(images.size()), c.pages);
    EXPECT_EQ(images[0].width, c.imageW);
    EXPECT_EQ(images[0].height, c.imageH);
    EXPECT_EQ(images[0].color, c.color);
  }
}

TEST_F(PdfWriterTools, GreyPagesUseTheProgramsGreyLevels) {
  TestPixels px(40, 40, {60, 120, 200});  // b, g, r
  const auto pdf = dir_.File("grey.pdf");
  PdfPageOptions o = Options(PdfPageSize::ImageSize, false);
  o.grey = true;
  ASSERT_TRUE(WriteImagePdf(pdf, px.View(), o, context_).ok());
  const Rendered page = RenderPage(pdf, 1, 96);
  ASSERT_GT(page.width, 0);
  // The weights are 30/59/11 percent with integer division: (6000 + 7080 + 660) / 100 = 137.
  const int level = (30 * 200 + 59 * 120 + 11 * 60) / 100;
  EXPECT_EQ(Rgb(page, 20, 20), (std::vector<int>{level, level, level}));
}

TEST_F(PdfWriterTools, FootersShowPageNumberAndDateInTheBottomMargin) {
  const TestPixels px = Quadrants(800, 600);
  PdfPageOptions o = Options(PdfPageSize::Letter, true);
  o.pageNumber = o.date = o.time = true;
  // The formatter ignores the timestamp and returns the fixed text only when both date and time
  // are requested, so a wrong flag combination shows as "?".
  context_.formatDate = [](const PdfTimestamp& t, bool date, bool time) {
    return std::u16string(date && time ? u"2024/5/1 9:05:03" : u"?");
  };
  const auto pdf = dir_.File("footers.pdf");
  ASSERT_TRUE(WriteImagePdf(pdf, px.View(), o, context_).ok());
  // The page number is rendered before the date line, and both at 96 dpi, the page bitmap's
  // resolution.
  EXPECT_EQ(renderer_.texts, (std::vector<std::string>{"1 / 1", "2024/5/1 9:05:03"}));
  EXPECT_EQ(renderer_.dpis, (std::vector<int>{96, 96}));

  // Ink only in the footer line (cell bottom at 816 - 8), centred and right-aligned at 1056 - 29.
  const Rendered page = RenderPage(pdf, 1, 96);
  ASSERT_EQ(page.height, 816);
  int inkLeft = page.width, inkRight = -1, inkTop = page.height, inkBottom = -1;
  int centreInk = 0;
  // Scanning starts two rows below the image's last row, 707, to skip its blended edge.
  for (int y = 108 + 600 + 2; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      // A red value of 128 or less counts as ink; paper and the image-free margin have none.
      if (page.At(x, y)[0] > 128) continue;
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y);
      inkBottom = std::max(inkBottom, y);
      // Columns 481 to 575 straddle the page centre, 1056 / 2 = 528, to catch the centred page
      // number.
      if (x > 480 && x < 576) ++centreInk;
    }
  }
  EXPECT_GT(centreInk, 0);
  EXPECT_GE(inkTop, 808 - 13);  // a 13-pixel cell (10 points at 96 dpi)
  EXPECT_LT(inkBottom, 808);
  EXPECT_GT(inkRight, 1000);
  // The right-aligned date must end before column 1027 (1056 - 29).
  EXPECT_LE(inkRight, 1026);
}

TEST_F(PdfWriterTools, SplitImageNumbersItsOwnPages) {
  // Busy fills every row with alternating black and white pixels. At 1000 x 6000 on A4 with
  // 1200-pixel monitors, the image splits into five pages.
  TestPixels px(1000, 6000);
  px.Busy(0, 6000);
  PdfPageOptions o = Options(PdfPageSize::A4, false);
  o.pageNumber = true;
  // The in-memory path numbers split pages against the image's own total of five.
  Result<std::vector<uint8_t>> bytes = WriteImagePdfToMemory(px.View(), o, context_);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(renderer_.texts,
            (std::vector<std::string>{"1 / 5", "2 / 5", "3 / 5", "4 / 5", "5 / 5"}));
  const auto pdf = dir_.File("memory.pdf");
  // The bytes are written out only so the external tools can read them.
  WriteFile(pdf, *bytes);
  EXPECT_TRUE(QpdfAccepts(pdf));
  EXPECT_EQ(PageSizes(pdf).size(), 5u);
}

TEST_F(PdfWriterTools, JpegQualitiesReachTheEncoder) {
  MagickJpegEncoder encoder(dir_);
  context_.jpegEncoder = &encoder;
  const TestPixels px = Quadrants(200, 100);
  // Qualities 1 to 3 reach the encoder as 95, 90 and 80.
  for (int quality : {1, 2, 3}) {
    PdfPageOptions o = Options(PdfPageSize::ImageSize, false);
    o.quality = quality;
    // The middle case is grey, checking that a JPEG page keeps the grey colour space.
    o.grey = quality == 2;
    const auto pdf = dir_.File("jpeg.pdf");
    ASSERT_TRUE(WriteImagePdf(pdf, px.View(), o, context_).ok());
    EXPECT_TRUE(QpdfAccepts(pdf));
    const auto images = ListImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].encoding, "jpeg");
    EXPECT_EQ(images[0].color, quality == 2 ? "gray" : "rgb");
  }
  EXPECT_EQ(encoder.qualities, (std::vector<int>{95, 90, 80}));
  // Only the last call, at quality 3, is checked for 2x2 chroma subsampling.
  EXPECT_EQ(encoder.subsamplings.back(), PdfChromaSubsampling::High);
}

TEST_F(PdfWriterTools, SingleImageThatFailsLeavesNoFile) {
  const TestPixels px = Quadrants(80, 60);
  MagickJpegEncoder brokenEncoder(dir_);
  brokenEncoder.failAlways = true;
  struct Case {
    const char* name;
    int quality;
    bool footers;
    PdfJpegEncoder* encoder;
    bool rendererFails;
  };
  // Each case breaks one path. Quality 1 asks for JPEG with no encoder set; the encoder always
  // fails; or footer rendering fails.
  const Case cases[] = {
      {"JPEG without an encoder", 1, false, nullptr, false},
      {"encoder fails", 3, false, &brokenEncoder, false},
      {"footer text fails", 0, true, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfPageOptions o = Options(PdfPageSize::Letter, false);
    o.quality = c.quality;
    o.pageNumber = c.footers;
    context_.jpegEncoder = c.encoder;
    renderer_.fail = c.rendererFails;
    const auto fresh = dir_.File("fresh.pdf");
    // A failed write creates no file, and the in-memory write fails the same way.
    EXPECT_FALSE(WriteImagePdf(fresh, px.View(), o, context_).ok());
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_FALSE(WriteImagePdfToMemory(px.View(), o, context_).ok());
    // A file that was there before is left as it was.
    const auto old = dir_.File("old.pdf");
    WriteFile(old, {'o', 'l', 'd'});
    EXPECT_FALSE(WriteImagePdf(old, px.View(), o, context_).ok());
    EXPECT_EQ(ReadFile(old), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
  // Restoring the renderer and encoder means the last checks fail only because of the missing
  // folder and the empty pixel view.
  renderer_.fail = false;
  context_.jpegEncoder = nullptr;
  EXPECT_FALSE(WriteImagePdf(dir_.File("missing/folder/x.pdf"), px.View(), PdfPageOptions{},
                             context_)
                   .ok());
  EXPECT_FALSE(WriteImagePdf(dir_.File("empty.pdf"), PdfPixelView{}, PdfPageOptions{}, context_)
                   .ok());
  EXPECT_FALSE(std::filesystem::exists(dir_.File("empty.pdf")));
}

class PdfDocumentMode : public PdfWriterTools {
 protected:
  // Images of 1, 4 and 1 pages on A4 portrait with 1200-pixel monitors.
  void SetUp() override {
    // The base SetUp runs first, so missing tools still skip these tests.
    PdfWriterTools::SetUp();
    options_ = Options(PdfPageSize::A4, false);
    options_.pageNumber = true;
    options_.date = true;
  }
  PdfPageOptions options_;
  TestPixels first_ = Quadrants(800, 600);
  // The 1000 x 5000 image takes four pages, so the three images make six.
  TestPixels tall_ = Quadrants(1000, 5000);
  TestPixels last_ = Quadrants(300, 200);
};

TEST_F(PdfDocumentMode, PagesAreNumberedAcrossImages) {
  const auto pdf = dir_.File("document.pdf");
  // Until Close, nothing appears at the path; the test of an unclosed document shows that
  // destruction without Close leaves no file.
  auto document = PdfImageDocument::CreateFile(pdf, context_);
  ASSERT_TRUE(document.ok());
  PdfImageDocument& doc = **document;
  // The date footers come from this stamp: 2023/12/31 rather than context_.now.
  doc.ResetNumbering({2023, 12, 31, 23, 59, 58});
  for (const TestPixels* px : {&first_, &tall_, &last_}) {
    // Every image is counted before any is added, so each footer knows the total of 6.
    doc.CountPages(px->View().width, px->View().height, options_);
  }
  EXPECT_EQ(doc.numbering().totalPages, 6);
  for (const TestPixels* px : {&first_, &tall_, &last_}) {
    ASSERT_TRUE(doc.AddImage(px->View(), options_).ok());
  }
  ASSERT_TRUE(doc.Close().ok());
  // A document closes only once; a second Close fails.
  EXPECT_FALSE(doc.Close().ok());

  std::vector<std::string> numbers;
  // The renderer texts alternate between page number and date, two per page.
  for (size_t i = 0; i < renderer_.texts.size(); i += 2) {
    numbers.push_back(renderer_.texts[i]);
    EXPECT_EQ(renderer_.texts[i + 1], "2023/12/31");  // the conversion's stamp, not the clock
  }
  EXPECT_EQ(numbers,
            (std::vector<std::string>{"1 / 6", "2 / 6", "3 / 6", "4 / 6", "5 / 6", "6 / 6"}));
  EXPECT_TRUE(QpdfAccepts(pdf));
  EXPECT_EQ(PageSizes(pdf).size(), 6u);
}

TEST_F(PdfDocumentMode, AnImageThatFailsIsSkippedWhole) {
  MagickJpegEncoder encoder(dir_);
  // The first image is call 1 and the tall image's pages are calls 2 to 5.
  encoder.failOnCall = 4;  // the third page of the tall image
  context_.jpegEncoder = &encoder;
  // Quality 2 selects JPEG, so every page goes through the counting encoder.
  options_.quality = 2;
  std::vector<uint8_t> bytes;
  MemoryByteSink sink(bytes);
  auto document = PdfImageDocument::Create(sink, context_);
  ASSERT_TRUE(document.ok());
  PdfImageDocument& doc = **document;
  for (const TestPixels* px : {&first_, &tall_, &last_}) {
    doc.CountPages(px->View().width, px->View().height, options_);
  }
  EXPECT_TRUE(doc.AddImage(first_.View(), options_).ok());
  // An empty view fails on its own without disturbing the document.
  EXPECT_FALSE(doc.AddImage(tall_.View(), options_).ok());
  EXPECT_FALSE(doc.AddImage(PdfPixelView{}, options_).ok());
  EXPECT_TRUE(doc.AddImage(last_.View(), options_).ok());
  ASSERT_TRUE(doc.Close().ok());
  // Only the first and last images' pages remain.
  EXPECT_EQ(doc.pageCount(), 2);

  // The skipped image's numbers are handed on; the count made beforehand stays.
  EXPECT_EQ(renderer_.texts.back(), "2024/5/1");
  // The last image's single page is "2 / 6": it takes the number after the first image's, and the
  // total stays 6.
  EXPECT_EQ(renderer_.texts[renderer_.texts.size() - 2], "2 / 6");
  const auto pdf = dir_.File("skipped.pdf");
  WriteFile(pdf, bytes);
  std::string report;
  EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;
  const auto images = ListImages(pdf);
  ASSERT_EQ(images.size(), 2u);
  // The last image sits on an A4 page bitmap 797 pixels wide, as in the grey A4 option case.
  EXPECT_EQ(images[1].width, 797);
}

TEST_F(PdfDocumentMode, ADocumentWithNoImagesIsStillValid) {
  const auto pdf = dir_.File("empty.pdf");
  auto document = PdfImageDocument::CreateFile(pdf, context_);
  ASSERT_TRUE(document.ok());
  // The empty view is refused, yet the document still closes to a valid PDF with no pages.
  EXPECT_FALSE((*document)->AddImage(PdfPixelView{}, options_).ok());
  ASSERT_TRUE((*document)->Close().ok());
  std::string report;
  EXPECT_TRUE(QpdfAccepts(pdf, &report)) << report;
}

TEST_F(PdfDocumentMode, AnUnclosedDocumentLeavesNoFile) {
  const auto pdf = dir_.File("unclosed.pdf");
  {
    // The document is destroyed at the end of this scope without Close.
    auto document = PdfImageDocument::CreateFile(pdf, context_);
    ASSERT_TRUE(document.ok());
    ASSERT_TRUE((*document)->AddImage(first_.View(), options_).ok());
  }
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // CreateFile fails at once when the folder does not exist.
  EXPECT_FALSE(PdfImageDocument::CreateFile(dir_.File("no/such/dir.pdf"), context_).ok());

  // Over an existing file: a document that is never finished (a failed write, a cancel) leaves
  // the old file as it was; a finished one replaces it. No temporary file stays either way.
  const auto old = dir_.File("old.pdf");
  WriteFile(old, {'o', 'l', 'd'});
  {
    auto document = PdfImageDocument::CreateFile(old, context_);
    ASSERT_TRUE(document.ok());
    ASSERT_TRUE((*document)->AddImage(first_.View(), options_).ok());
  }
  EXPECT_EQ(ReadFile(old), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // A finished write replaces the old file's contents with a valid PDF.
  ASSERT_TRUE(WriteImagePdf(old, first_.View(), options_, context_).ok());
  std::string report;
  EXPECT_TRUE(QpdfAccepts(old, &report)) << report;
  int entries = 0;
  // Each fixture has its own TempDir, so old.pdf should be the only entry.
  for (const auto& e : std::filesystem::directory_iterator(old.parent_path())) {
    ++entries;
    EXPECT_EQ(e.path().extension(), ".pdf") << e.path();
  }
  EXPECT_EQ(1, entries);
}

}  // namespace
}  // namespace cv
