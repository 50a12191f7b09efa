// Pictures read from the clipboard in each form other programs put there.
#include <gtest/gtest.h>
#include <windows.h>

#include "common/clipboard_picture.h"

namespace cv::win {
namespace {

// A metafile 40 x 20 mm: white, with a red block over its left half.
HENHMETAFILE RedBlockMetafile() {
  RECT frame{0, 0, 4000, 2000};  // hundredths of a millimetre
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HDC screen = GetDC(nullptr);
  // Device units of the reference device: the screen's pixels.
  const int w = MulDiv(4000, GetDeviceCaps(screen, LOGPIXELSX), 2540);
  const int h = MulDiv(2000, GetDeviceCaps(screen, LOGPIXELSY), 2540);
  ReleaseDC(nullptr, screen);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT block{0, 0, w / 2, h};
  FillRect(dc, &block, red);
  DeleteObject(red);
  return CloseEnhMetaFile(dc);
}

Bgra At(const Image& img, int x, int y) { return PixelAt(img.view(), x, y); }

TEST(ClipboardPicture, AMetafileIsDrawnAtItsPhysicalSize) {
  HENHMETAFILE metafile = RedBlockMetafile();
  ASSERT_NE(metafile, nullptr);
  auto image = RenderEnhancedMetafile(metafile);
  DeleteEnhMetaFile(metafile);
  ASSERT_TRUE(image.has_value());
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  EXPECT_NEAR(40.0 / 25.4 * dpi, image->width(), 2.0);
  EXPECT_NEAR(20.0 / 25.4 * dpi, image->height(), 2.0);
  EXPECT_EQ(Rgb(255, 0, 0), At(*image, 5, image->height() / 2));
  EXPECT_EQ(Rgb(255, 255, 255), At(*image, image->width() - 5, image->height() / 2));
  EXPECT_FALSE(RenderEnhancedMetafile(nullptr).has_value());
}

TEST(ClipboardPicture, EveryFormOnTheClipboardIsRead) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_ENHMETAFILE, RedBlockMetafile());
  CloseClipboard();
  ASSERT_TRUE(ClipboardHasPicture());
  auto from_metafile = ReadClipboardPicture(nullptr);
  ASSERT_TRUE(from_metafile.has_value());
  EXPECT_EQ(Rgb(255, 0, 0), At(*from_metafile, 3, 3));

  // A plain bitmap: the system offers it as a DIB as well.
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 7, 5);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT all{0, 0, 7, 5};
  FillRect(dc, &all, blue);
  DeleteObject(blue);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bitmap);
  CloseClipboard();
  auto from_bitmap = ReadClipboardPicture(nullptr);
  ASSERT_TRUE(from_bitmap.has_value());
  EXPECT_EQ(7, from_bitmap->width());
  EXPECT_EQ(5, from_bitmap->height());
  EXPECT_EQ(Rgb(0, 0, 255), At(*from_bitmap, 6, 4));

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(ClipboardHasPicture());
  EXPECT_FALSE(ReadClipboardPicture(nullptr).has_value());
}

}  // namespace
}  // namespace cv::win
