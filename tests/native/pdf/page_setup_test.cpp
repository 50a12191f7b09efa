// The page setup dialog's rules: margins shown and read leniently, the size line, Reset, and what
// the preview outlines.
#include "core/pdf/page_setup.h"

#include <gtest/gtest.h>

#include <string>

namespace cv {
namespace {

// Copies each UTF-16 unit into one byte, so comparisons and failure messages only read correctly
// for ASCII text.
std::string U8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Margins are held as thousandths of an inch and shown with two decimals in the locale's
// separator, so 300 shows as "0.30".
TEST(PdfPageSetup, MarginsShownWithTwoDecimalsAndReadLeniently) {
  EXPECT_EQ("0.30", U8(FormatMarginInches(300, u'.')));
  EXPECT_EQ("1,25", U8(FormatMarginInches(1250, u',')));
  // A negative margin, here -40, is shown as zero rather than with a minus sign.
  EXPECT_EQ("0.00", U8(FormatMarginInches(-40, u'.')));
  struct Case {
    const char16_t* text;
    char16_t separator;
    int thousandths;
  };
  // Each case pairs the typed text and the locale separator with the expected thousandths. Either
  // separator is accepted in any locale and surrounding spaces are ignored. Malformed or negative
  // text reads as 0, and "0.004" gives 4, so the resolution is one thousandth.
  const Case cases[] = {
      {u"0.5", u'.', 500},   {u"0,5", u'.', 500},  // typed with the other separator
      {u"0.5", u',', 500},   {u"0,5", u',', 500},   {u" 1.25 ", u'.', 1250}, {u"2", u'.', 2000},
      {u"abc", u'.', 0},     {u"", u'.', 0},        {u"1.2.3", u'.', 0},     {u"-1", u'.', 0},
      {u"0.004", u'.', 4},
  };
  for (const Case& c : cases) {
    // Streaming the text names the failing case in the report.
    EXPECT_EQ(c.thousandths, ParseMarginInches(c.text, c.separator)) << U8(c.text);
  }
  // One step moves the margin by 10 thousandths (0.01 inch): 300 + 10 = 310.
  EXPECT_EQ(310, StepMargin(300, 1));
  // Stepping 5 down by 10 would give -5, which is clamped.
  EXPECT_EQ(0, StepMargin(5, -1));  // never below 0
}

TEST(PdfPageSetup, PageSizeLineAndReset) {
  // Reset gives Letter, landscape, centred, colour, no footers and a 0.3-inch (300) left margin.
  PdfPageOptions o = ResetPdfPageOptions();
  EXPECT_EQ(static_cast<int>(PdfPageSize::Letter), o.pageSize);
  EXPECT_TRUE(o.landscape && o.centred);
  EXPECT_FALSE(o.grey || o.AnyFooter());
  EXPECT_EQ(300, o.left);
  // Landscape swaps Letter's 8.5 x 11 to 11.0 x 8.5, with one decimal and the unit suffix. The two
  // image-size arguments don't matter for a fixed paper size.
  EXPECT_EQ(u"11.0 x 8.5 英寸", PageSizeLabel(o, 0, 0));
  o.pageSize = static_cast<int>(PdfPageSize::A4);
  o.landscape = false;
  // A4 portrait, 210 x 297 mm, rounds to 8.3 x 11.7 inches.
  EXPECT_EQ(u"8.3 x 11.7 英寸", PageSizeLabel(o, 0, 0));
  o.pageSize = static_cast<int>(PdfPageSize::ImageSize);
  // On an image-size page the pixels are read at 96 per inch, so 768 x 576 gives 8.0 x 6.0.
  EXPECT_EQ(u"8.0 x 6.0 英寸", PageSizeLabel(o, 768, 576));
  EXPECT_EQ(u"", PageSizeLabel(o, 0, 0));  // no image to preview
}

TEST(PdfPageSetup, PreviewOutlinesThePrintableAreaOrTheImage) {
  PdfPageOptions o = ResetPdfPageOptions();
  PdfLayoutInput input;
  input.imageWidth = 800;
  input.imageHeight = 600;
  input.tallestMonitorHeight = 1080;
  // An 800 x 600 image fits on one Letter page with a 1080-pixel monitor.
  auto pages = LayoutPdfPages(input, o);
  ASSERT_TRUE(pages.ok());
  ASSERT_EQ(1u, pages->size());
  // Letter landscape at 96 per inch with 0.3-inch margins.
  PdfPreviewFrame f = PreviewFrame(pages->front(), o, 800);
  // The frame is in page pixels. 11 x 8.5 inches at 96 per inch is 1056 x 816, so the right and
  // bottom edges are measured back from those sizes.
  EXPECT_EQ(f.left, pages->front().marginLeft);
  EXPECT_EQ(f.right, 1056 - pages->front().marginRight);
  EXPECT_EQ(f.bottom, 816 - pages->front().marginBottom);
  // With zero margins the frame outlines the image at its own 800 x 600 size rather than the whole
  // page.
  o.top = o.bottom = o.left = o.right = 0;
  pages = LayoutPdfPages(input, o);
  ASSERT_TRUE(pages.ok());
  f = PreviewFrame(pages->front(), o, 800);
  EXPECT_EQ(800, f.right - f.left);
  EXPECT_EQ(600, f.bottom - f.top);
  // On an image-size page the frame starts at 0 and spans the page bitmap's width.
  o.pageSize = static_cast<int>(PdfPageSize::ImageSize);
  pages = LayoutPdfPages(input, o);
  ASSERT_TRUE(pages.ok());
  f = PreviewFrame(pages->front(), o, 800);
  EXPECT_EQ(0, f.left);
  EXPECT_EQ(pages->front().bitmapWidth, f.right);
  // The preview footer for "1 / 3" is five K characters, as many as the text has.
  EXPECT_EQ(u"KKKKK", PreviewFooterText(u"1 / 3"));
}

}  // namespace
}  // namespace cv
