/*
 * Tests the status bar and title strings: file sizes in KB, the size, zoom, selection and page
 * panels, window titles, folder extraction, and panel widths scaled by DPI.
 */
#include "core/view/status_text.h"

#include <gtest/gtest.h>

namespace cv::view {
namespace {

TEST(StatusText, FileSizes) {
  struct Case {
    int64_t bytes;
    const char16_t* text;
  } cases[] = {
      {1, u"0.00 KB"},        {1000, u"0.97 KB"},     {1024, u"1.00 KB"},       {5000, u"4.88 KB"},
      {10239, u"9.99 KB"},    {10240, u"10.0 KB"},    {102399, u"99.9 KB"},     {102400, u"100 KB"},
      {102401, u"101 KB"},    {1048576, u"1,024 KB"}, {1048577, u"1,025 KB"},   {5000000000, u"4,882,813 KB"},
  };
  // Sizes divide by 1024. Below 10 KB two decimals are kept, below 100 KB one. Digits are cut off
  // (10239 is 9.999 KB, shown as 9.99), but from 100 KB up the value rounds up: 102401 gives 101.
  for (const auto& c : cases) EXPECT_EQ(std::u16string(c.text), FileSizeText(c.bytes)) << c.bytes;
}

TEST(StatusText, Panels) {
  EXPECT_EQ(u"大小: 1920 x 1080", ImageSizeText(1920, 1080, 0));
  EXPECT_EQ(u"大小: 640 x 480        4.88 KB", ImageSizeText(640, 480, 5000));
  EXPECT_EQ(u"缩放：100%", ZoomText(100));
  // Zoom is rounded to a whole percent: 37.5 to 38 and 37.28 to 37.
  EXPECT_EQ(u"缩放：38%", ZoomText(37.5));
  EXPECT_EQ(u"缩放：37%", ZoomText(37.28));
  EXPECT_EQ(u"选择区域：30 x 20", SelectionText(IntRect{10, 10, 40, 30}));
  // No selection gives a single space.
  EXPECT_EQ(u" ", SelectionText(std::nullopt));
  // The page index is zero-based, so 1 of 3 reads as 2 / 3.
  EXPECT_EQ(u"页码：2 / 3", PageLabel(1, 3));
}

TEST(StatusText, TitlesAndPaths) {
  EXPECT_EQ(u"Corvane 编辑器", WindowTitle(u"", false, u"Corvane 编辑器"));
  // Only the file name is shown unless the second argument asks for the full path.
  EXPECT_EQ(u"a.png - Corvane 编辑器", WindowTitle(u"C:\\pics\\a.png", false, u"Corvane 编辑器"));
  EXPECT_EQ(u"C:\\pics\\a.png - Corvane 编辑器", WindowTitle(u"C:\\pics\\a.png", true, u"Corvane 编辑器"));
  EXPECT_EQ(u"C:\\pics\\", FolderPart(u"C:\\pics\\a.png"));
  EXPECT_EQ(u"", FolderPart(u"a.png"));
}

TEST(StatusText, PanelWidths) {
  struct Case {
    int dpi, text, bar;
    StatusWidths expected;
  };
  const Case cases[] = {
      {96, 50, 1000, {{100, 100, 130, 1000 - 100 - 100 - 130 - 17}}},  // panel 0 at least 80 + 20
      {96, 200, 300, {{220, 100, 130, 10}}},                           // panel 3 never below 10
      {144, 50, 1500, {{150, 150, 195, 1500 - 150 - 150 - 195 - 26}}},
      {144, 200, 300, {{230, 150, 195, 15}}},  // the measured text is in pixels already
  };
  for (const Case& c : cases) {
    // At 96 dpi, panels 1 and 2 are 100 and 130, and panel 0 is text + 20 but at least 100. Panel
    // 3 takes the rest minus 17, never under 10. At 144 dpi every constant scales by 1.5 (150,
    // 195, 30, 26, 15), while the text width is used as given.
    const StatusWidths w = StatusPanelWidths(c.text, c.bar, geo::DpiScale(c.dpi));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.expected.panel[i], w.panel[i]) << c.dpi << " dpi, panel " << i;
  }
}

}  // namespace
}  // namespace cv::view
