// PDF footers drawn with the system's fonts.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/gdi_text_renderer.h"

namespace cv::output {
namespace {

TEST(GdiTextRenderer, FooterTextBecomesInk) {
  GdiTextRenderer renderer;
  PdfFooterFont font;
  font.dpi = 150;
  const auto mask = renderer.RenderText(u"第 1 页 / 共 3 页  2026-12-12", font);
  ASSERT_TRUE(mask.ok()) << mask.error();
  EXPECT_GE(mask->height, font.PixelHeight());
  EXPECT_GT(mask->width, 100);
  const auto ink = std::count(mask->ink.begin(), mask->ink.end(), 255);
  EXPECT_GT(ink, 50);
  EXPECT_LT(ink, static_cast<long>(mask->ink.size()) / 2);  // text, not a filled box
  // Only the two levels: the footer is drawn without smoothing.
  EXPECT_TRUE(std::all_of(mask->ink.begin(), mask->ink.end(), [](uint8_t v) { return v == 0 || v == 255; }));
}

TEST(GdiTextRenderer, EmptyTextAndAbsurdSizes) {
  GdiTextRenderer renderer;
  EXPECT_TRUE(renderer.RenderText(u"", PdfFooterFont{}).ok());
  PdfFooterFont huge;
  huge.pointSize = 100000;
  EXPECT_FALSE(renderer.RenderText(u"x", huge).ok());
}

}  // namespace
}  // namespace cv::output
