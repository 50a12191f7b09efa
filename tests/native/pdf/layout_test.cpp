/*
 * Checks the page-layout arithmetic used before PDF writing: converting paper and margins to
 * points, reading out-of-range options, placing an image on one page or splitting it into strips,
 * moving strip breaks to calm rows, and placing footers. The Options helper sets equal margins in
 * thousandths of an inch. The Layout helper calls LayoutPdfPages and turns a failure into a test
 * failure plus an empty list. Each case fixes its inputs and compares against exact point or pixel
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/pdf/page_layout.h"
#include "core/pdf/page_options.h"
#include "test_pixels.h"

namespace cv {
namespace {

using pdftest::Bgr;
using pdftest::TestPixels;

// A margin of 300 thousandths of an inch becomes 22 points (0.3 * 72 = 21.6, rounded).
PdfPageOptions Options(PdfPageSize size, bool landscape, bool centred = true, int margin = 300) {
  PdfPageOptions o;
  o.pageSize = static_cast<int>(size);
  o.landscape = landscape;
  o.centred = centred;
  o.top = o.bottom = o.left = o.right = margin;
  return o;
}

// monitor is passed as the monitor height. pixels, when given, lets the layout move strip breaks
// to calm rows.
std::vector<PdfPageLayout> Layout(int w, int h, const PdfPageOptions& o, int monitor = 1200,
                                  const PdfPixelView* pixels = nullptr) {
  // On failure the error text is printed and an empty vector returned, so the callers' size
  // assertions fail before any page is read.
  Result<std::vector<PdfPageLayout>> pages = LayoutPdfPages({w, h, monitor, pixels}, o);
  EXPECT_TRUE(pages.ok()) << (pages.ok() ? "" : pages.error());
  return pages.ok() ? *pages : std::vector<PdfPageLayout>{};
}

TEST(PdfPageGeometry, PaperSizesAndMarginsInPoints) {
  struct Case {
    PdfPageSize size;
    bool landscape;
    int top, bottom, left, right;  // thousandths of an inch
    int widthPt, heightPt, topPt, bottomPt, leftPt, rightPt;
  };
  // Landscape swaps the page width and height, and the margins keep their own sides.
  const Case cases[] = {
      {PdfPageSize::Letter, false, 300, 300, 300, 300, 612, 792, 22, 22, 22, 22},
      {PdfPageSize::Letter, true, 300, 300, 300, 300, 792, 612, 22, 22, 22, 22},
      {PdfPageSize::A4, false, 300, 300, 300, 300, 596, 842, 22, 22, 22, 22},
      {PdfPageSize::A4, true, 300, 300, 300, 300, 842, 596, 22, 22, 22, 22},
      // Converted through the nominal inch sizes, not through 72 points per inch.
      {PdfPageSize::A4, false, 1000, 500, 250, 0, 596, 842, 72, 36, 18, 0},
      {PdfPageSize::Letter, true, 1000, 500, 250, 0, 792, 612, 72, 36, 18, 0},
      // Held to a third of the page.
      {PdfPageSize::A4, false, 5000, 5000, 5000, 5000, 596, 842, 280, 280, 198, 198},
      // A negative margin (a damaged setting) counts as none.
      {PdfPageSize::Letter, false, -100, 300, -5, 300, 612, 792, 0, 22, 0, 22},
  };
  // Margins over a third of the page are capped: 842 / 3 gives 280 and 596 / 3 gives 198 for A4
  // portrait, with the fraction dropped.
  for (const Case& c : cases) {
    PdfPageOptions o = Options(c.size, c.landscape);
    o.top = c.top;
    o.bottom = c.bottom;
    o.left = c.left;
    o.right = c.right;
    const PdfPageGeometry g = ComputePageGeometry(o, 800, 600);
    SCOPED_TRACE(testing::Message() << "size " << int(c.size) << " landscape " << c.landscape
                                    << " margins " << c.top << "/" << c.left);
    EXPECT_EQ(g.widthPt, c.widthPt);
    EXPECT_EQ(g.heightPt, c.heightPt);
    EXPECT_EQ(g.top, c.topPt);
    EXPECT_EQ(g.bottom, c.bottomPt);
    EXPECT_EQ(g.left, c.leftPt);
    EXPECT_EQ(g.right, c.rightPt);
  }
}

// Quality 7 is out of range and reads as Flate, so no JPEG. Qualities 1, 2 and 3 give JPEG 95, 90
// and 80, with 3 also using high subsampling. Page size 9 reads as the image-size page.
TEST(PdfPageGeometry, OutOfRangeSettingsReadAsDefaults) {
  PdfPageOptions o;
  o.quality = 7;
  EXPECT_EQ(o.EffectiveQuality(), PdfQuality::Flate);
  EXPECT_FALSE(CompressionFor(o).jpeg);
  o.quality = 3;
  const PdfCompression lower = CompressionFor(o);
  EXPECT_TRUE(lower.jpeg);
  EXPECT_EQ(lower.jpegQuality, 80);
  EXPECT_EQ(lower.subsampling, PdfChromaSubsampling::High);
  o.quality = 1;
  EXPECT_EQ(CompressionFor(o).jpegQuality, 95);
  o.quality = 2;
  EXPECT_EQ(CompressionFor(o).jpegQuality, 90);
  o.pageSize = 9;
  EXPECT_EQ(o.EffectivePageSize(), PdfPageSize::ImageSize);
}

TEST(PdfLayout, ImageSizePageIsTheImageAlone) {
  PdfPageOptions o = Options(PdfPageSize::ImageSize, true);
  o.pageNumber = true;
  // 800 x 600 pixels at 0.75 point each is a 600 x 450 point page. The image-size page has no
  // footers even though page numbers are requested.
  const auto pages = Layout(800, 600, o);
  ASSERT_EQ(pages.size(), 1u);
  const PdfPageLayout& p = pages[0];
  EXPECT_EQ(p.kind, PdfPageKind::ImageSize);
  EXPECT_EQ(p.widthPt, 600);
  EXPECT_EQ(p.heightPt, 450);
  EXPECT_EQ(p.bitmapWidth, 800);
  EXPECT_EQ(p.bitmapHeight, 600);
  EXPECT_EQ(p.imageLeft, 0);
  EXPECT_EQ(p.imageTop, 0);
  EXPECT_FALSE(p.footers);
  // Odd sizes round to whole points; very tall images are never split.
  const auto tall = Layout(801, 9001, o, 100);
  ASSERT_EQ(tall.size(), 1u);
  EXPECT_EQ(tall[0].widthPt, 601);
  EXPECT_EQ(tall[0].heightPt, 6751);
}

TEST(PdfLayout, FittedImageSitsAtTheMarginsOrCentred) {
  struct Case {
    const char* name;
    PdfPageSize size;
    bool landscape, centred;
    int w, h, topMargin;
    int bitmapW, bitmapH, left, top;
  };
  // Fitted pages are sized at 96 pixels per inch, so Letter landscape is 1056 x 816. Centred, an
  // 800 x 600 image sits at ((1056 - 800) / 2, (816 - 600) / 2) = (128, 108). Otherwise it sits at
  // the 0.3-inch margin, 28.8 rounded to 29.
  const Case cases[] = {
      {"letter landscape centred", PdfPageSize::Letter, true, true, 800, 600, 300, 1056, 816, 128,
       108},
      {"letter landscape at margins", PdfPageSize::Letter, true, false, 800, 600, 300, 1056, 816,
       29, 29},
      {"a4 portrait centred", PdfPageSize::A4, false, true, 400, 300, 300, 797, 1123, 198, 411},
      // Vertical centring uses the top margin twice; the bottom margin does not enter.
      {"deep top margin", PdfPageSize::Letter, false, true, 400, 300, 1000, 816, 1056, 208, 378},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfPageOptions o = Options(c.size, c.landscape, c.centred);
    o.top = c.topMargin;
    o.bottom = 0;
    // The bottom margin stays 0 except in the cases with the usual 300, so the deep-top case shows
    // that the bottom margin plays no part.
    if (c.topMargin == 300) o.bottom = 300;
    // In the deep-top case the 1000 margin is 96 pixels, so the image top is 96 + (1056 - 2 * 96 -
    // 300) / 2 = 378.
    const auto pages = Layout(c.w, c.h, o);
    ASSERT_EQ(pages.size(), 1u);
    const PdfPageLayout& p = pages[0];
    EXPECT_EQ(p.kind, PdfPageKind::Fitted);
    EXPECT_EQ(p.bitmapWidth, c.bitmapW);
    EXPECT_EQ(p.bitmapHeight, c.bitmapH);
    EXPECT_EQ(p.imageLeft, c.left);
    EXPECT_EQ(p.imageTop, c.top);
    // A fitted page carries the whole image, so its row count is the image height.
    EXPECT_EQ(p.rowCount, c.h);
    EXPECT_TRUE(p.footers);
  }
}

TEST(PdfLayout, LargeImageScalesThePageAroundIt) {
  struct Case {
    const char* name;
    PdfPageSize size;
    bool landscape, centred;
    int w, h, monitor;
    int bitmapW, bitmapH, left, top, right, bottom;
  };
  // Tall case: 6000 rows over the page's 1 - 44 / 842 share give 6330 pixels, 165 of them per
  // 22-point margin. The width follows the paper: 6330 * 596 / 842 = 4481. The 3481 spare columns
  // split 1740 left and 1741 right. The wide Letter case works the same way across: 3232 wide, 116
  // per margin, 4183 high, and the 3183 spare rows split 1591 above and 1592 below.
  const Case cases[] = {
      // Height limits: exactly the two vertical margins, the free width shared.
      {"tall centred", PdfPageSize::A4, false, true, 1000, 6000, 7000, 4481, 6330, 1740, 165, 1741,
       165},
      {"tall at left", PdfPageSize::A4, false, false, 1000, 6000, 7000, 4481, 6330, 165, 165, 3316,
       165},
      // Width limits: the free height is shared between top and bottom.
      {"wide centred", PdfPageSize::Letter, false, true, 3000, 1000, 1080, 3232, 4183, 116, 1591,
       116, 1592},
      {"wide at top", PdfPageSize::Letter, false, false, 3000, 1000, 1080, 3232, 4183, 116, 116, 116,
       3067},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pages = Layout(c.w, c.h, Options(c.size, c.landscape, c.centred), c.monitor);
    ASSERT_EQ(pages.size(), 1u);
    const PdfPageLayout& p = pages[0];
    EXPECT_EQ(p.kind, PdfPageKind::Scaled);
    EXPECT_EQ(p.bitmapWidth, c.bitmapW);
    EXPECT_EQ(p.bitmapHeight, c.bitmapH);
    EXPECT_EQ(p.imageLeft, c.left);
    EXPECT_EQ(p.imageTop, c.top);
    EXPECT_EQ(p.marginRight, c.right);
    EXPECT_EQ(p.marginBottom, c.bottom);
    // The bitmap is exactly the margins plus the image on each axis.
    EXPECT_EQ(p.bitmapWidth, p.marginLeft + c.w + p.marginRight);
    EXPECT_EQ(p.bitmapHeight, p.marginTop + c.h + p.marginBottom);
  }
}

TEST(PdfLayout, SplitOnlyWhenTallerThanMonitorPortraitAndPaper) {
  struct Case {
    const char* name;
    int w, h, monitor;
    PdfPageOptions options;
    int pages;
  };
  PdfPageOptions narrowColumn = Options(PdfPageSize::Letter, false, true, 0);
  narrowColumn.left = narrowColumn.right = 3000;  // printable column far taller than wide
  const Case cases[] = {
      {"scrolling capture", 1000, 6000, 1200, Options(PdfPageSize::A4, false), 5},
      {"fits the monitor", 1000, 6000, 6000, Options(PdfPageSize::A4, false), 1},
      {"not portrait enough", 1000, 1600, 1200, Options(PdfPageSize::A4, false), 1},
      {"shorter than the paper", 600, 1100, 1000, Options(PdfPageSize::A4, false), 1},
      {"narrow image", 700, 1201, 1200, Options(PdfPageSize::A4, false), 2},
      {"landscape paper", 1000, 6000, 1200, Options(PdfPageSize::Letter, true), 8},
      {"split gives one page", 2000, 4000, 1200, narrowColumn, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CountPdfPages and LayoutPdfPages must agree on the page count.
    EXPECT_EQ(CountPdfPages(c.w, c.h, c.options, c.monitor), c.pages);
    const auto pages = Layout(c.w, c.h, c.options, c.monitor);
    EXPECT_EQ(static_cast<int>(pages.size()), c.pages);
    // A single page is never a strip.
    if (c.pages == 1 && !pages.empty()) {
      EXPECT_NE(pages[0].kind, PdfPageKind::Strip);
    }
  }
}

TEST(PdfLayout, StripsOfAWideImageKeepThePaperProportions) {
  // 1000 x 6000 on A4 portrait, 22-point margins: 1445 rows per page, 5 pages.
  const auto pages = Layout(1000, 6000, Options(PdfPageSize::A4, false));
  ASSERT_EQ(pages.size(), 5u);
  // Each strip is 1000 + 2 * 40 = 1080 pixels wide, where 40 pixels correspond to 22 of 596
  // points. The paper ratio makes the page 1525 high, leaving 1525 - 80 = 1445 rows. The fifth
  // page takes the remaining 6000 - 4 * 1445 = 220 rows.
  const int firstRows[] = {0, 1445, 2890, 4335, 5780};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const PdfPageLayout& p = pages[size_t(k)];
    EXPECT_EQ(p.kind, PdfPageKind::Strip);
    EXPECT_EQ(p.widthPt, 596);
    EXPECT_EQ(p.heightPt, 842);
    EXPECT_EQ(p.firstRow, firstRows[k]);
    EXPECT_EQ(p.rowCount, k < 4 ? 1445 : 220);
    EXPECT_EQ(p.bitmapWidth, 1080);
    EXPECT_EQ(p.bitmapHeight, 1525);
    EXPECT_EQ(p.imageLeft, 40);
    EXPECT_EQ(p.imageTop, 40);
  }
}

TEST(PdfLayout, StripsOfANarrowImageArePaddedToThePrintableWidth) {
  // 500 x 6000 on Letter portrait: strips of 997 rows widened to 757 pixels.
  for (bool centred : {true, false}) {
    SCOPED_TRACE(centred);
    // Narrow strips are padded to the 757-pixel printable width. A centred strip starts 128 pixels
    // further in, which is (757 - 500) / 2 with the half dropped.
    const auto pages = Layout(500, 6000, Options(PdfPageSize::Letter, false, centred));
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_EQ(pages[1].firstRow, 997);
    // Six full strips of 997 rows leave 6000 - 5982 = 18 rows for the seventh.
    EXPECT_EQ(pages[6].rowCount, 6000 - 6 * 997);
    for (const PdfPageLayout& p : pages) {
      EXPECT_EQ(p.bitmapWidth, 815);
      EXPECT_EQ(p.bitmapHeight, 1056);
      EXPECT_EQ(p.imageLeft, centred ? 29 + 128 : 29);
    }
  }
}

// Busy everywhere but in the given calm rows.
TestPixels NoisyWithCalmRows(int w, int h, std::initializer_list<std::pair<int, int>> calm) {
  // Makes every row busy, then paints each (first row, count) band in one flat colour across the
  // full width.
  TestPixels px(w, h);
  px.Busy(0, h);
  for (auto [first, count] : calm) px.FillRect(0, first, w, count, {90, 120, 200});
  return px;
}

TEST(PdfQuietRow, PicksTheMiddleOfTheCalmestBandAbove) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> calm;
    int boundary;
    int expected;
  };
  const Case cases[] = {
      {"calm band three bands up", {{88, 5}}, 100, 90},
      // A calm first band cannot be beaten: the boundary stays.
      {"already calm", {{90, 11}}, 100, 100},
      {"nothing calm", {}, 100, 100},
      // Of two equally calm bands the nearer one wins.
      {"two calm bands", {{80, 3}, {92, 3}}, 100, 93},
      {"calm beyond fifteen bands", {{40, 10}}, 100, 100},
      // Near the top only whole bands inside the image are measured.
      {"near the top", {{0, 3}}, 4, 4},
      {"boundary past the end", {{191, 3}}, 200, 192},
  };
  // Each case is a busy 40 x 200 image with flat bands. The result is a row no lower than the
  // boundary, or the boundary itself when nothing calmer is found.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPixels px(40, 200);
    px.Busy(0, 200);
    for (auto [first, count] : c.calm) px.FillRect(0, first, 40, count, {90, 120, 200});
    EXPECT_EQ(FindQuietRow(px.View(), c.boundary), c.expected);
  }
  // An image left entirely flat keeps the boundary.
  TestPixels flat(40, 200);
  EXPECT_EQ(FindQuietRow(flat.View(), 100), 100);
}

TEST(PdfQuietRow, StripsBreakAtCalmRowsAndStillCoverEveryRow) {
  // Calm stripes a little above each nominal break of 1445 rows.
  TestPixels px = NoisyWithCalmRows(1000, 6000, {{1420, 6}, {2870, 6}, {4320, 6}, {5760, 6}});
  const PdfPixelView view = px.View();
  const auto pages = Layout(1000, 6000, Options(PdfPageSize::A4, false), 1200, &view);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[0].firstRow, 0);
  EXPECT_EQ(pages[4].firstRow + pages[4].rowCount, 6000);
  // Each strip starts where the previous one ends, so no row is lost or repeated.
  for (size_t k = 1; k < pages.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pages[k].firstRow, pages[k - 1].firstRow + pages[k - 1].rowCount);
    // The break lands inside the calm stripe above the nominal row.
    const int nominal = int(k) * 1445;
    // The break moves up by at most 44 rows, to the row FindQuietRow gives for the nominal
    // boundary.
    EXPECT_LT(pages[k].firstRow, nominal);
    EXPECT_GE(pages[k].firstRow, nominal - 44);
    EXPECT_EQ(FindQuietRow(view, nominal), pages[k].firstRow);
  }
  // A strip longer than nominal widens its page instead of squeezing it.
  for (const PdfPageLayout& p : pages) {
    SCOPED_TRACE(p.firstRow);
    // Pages keep A4's proportions within 0.003. A strip longer than 1445 rows gets a bitmap taller
    // than 1525, with the width grown to match.
    EXPECT_NEAR(double(p.bitmapHeight) / p.bitmapWidth, 842.0 / 596.0, 0.003);
    EXPECT_EQ(p.bitmapHeight, std::max(1525, 40 + p.rowCount + 40));
    EXPECT_EQ(p.imageTop, 40);
  }
}

TEST(PdfLayout, FooterPlacement) {
  struct Case {
    const char* name;
    int w, h;
    PdfPageOptions options;
    int monitor;
    int dpi, bottom, centreX, rightX;
  };
  PdfPageOptions noRight = Options(PdfPageSize::Letter, true);
  noRight.right = 0;
  // centreX is half the bitmap width (528 of 1056, 540 of 1080), and rightX is the width less the
  // right margin (1056 - 29 = 1027, 1080 - 40 = 1040). With no right margin, rightX is 1048 in
  // this case.
  const Case cases[] = {
      {"fitted", 800, 600, Options(PdfPageSize::Letter, true), 1200, 96, 808, 528, 1027},
      {"fitted, no right margin", 800, 600, noRight, 1200, 96, 808, 528, 1048},
      {"strip", 1000, 6000, Options(PdfPageSize::A4, false), 1200, 130, 1515, 540, 1040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pages = Layout(c.w, c.h, c.options, c.monitor);
    ASSERT_FALSE(pages.empty());
    const PdfFooterPlacement f = PlaceFooters(pages[0]);
    EXPECT_EQ(f.dpi, c.dpi);
    EXPECT_EQ(f.bottom, c.bottom);
    EXPECT_EQ(f.centreX, c.centreX);
    EXPECT_EQ(f.rightX, c.rightX);
  }
}

TEST(PdfLayout, RefusesImagesWithoutPixelsOrBeyondTheLimit) {
  const PdfPageOptions o = Options(PdfPageSize::A4, false);
  // Refused inputs: zero width, negative height, a height past kMaxPdfRasterSide, and a 10 x 10
  // pixel view given for 11 rows. CountPdfPages gives 0 for an empty image.
  EXPECT_FALSE(LayoutPdfPages({0, 100, 1200, nullptr}, o).ok());
  EXPECT_FALSE(LayoutPdfPages({100, -1, 1200, nullptr}, o).ok());
  EXPECT_FALSE(LayoutPdfPages({100, kMaxPdfRasterSide + 1, 1200, nullptr}, o).ok());
  TestPixels px(10, 10);
  const PdfPixelView view = px.View();
  EXPECT_FALSE(LayoutPdfPages({10, 11, 1200, &view}, o).ok());
  EXPECT_EQ(CountPdfPages(0, 0, o, 1200), 0);
}

}  // namespace
}  // namespace cv
