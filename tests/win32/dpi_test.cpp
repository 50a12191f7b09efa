// Sizes at the screen's DPI: fonts from points and 96-DPI pixel heights, and toolbar picture strips
// resampled to the size they are drawn at.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "common/dpi.h"
#include "common/image_strip.h"
#include "resource_ids.h"

namespace cv::win {
namespace {

// The character height (cell height less the internal leading) GDI gives the font.
int CharacterHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight - tm.tmInternalLeading;
}

TEST(Dpi, FontsHaveTheCharacterHeightOfTheirUnit) {
  const int dpi = SystemDpi();
  struct Case {
    FontSpec described;
    double pixels_per_inch;  // 0: at the system DPI
    int expected;
  };
  const Case cases[] = {
      {{L"Tahoma", 9, FontUnit::kPoints}, 0, MulDiv(9, dpi, 72)},
      {{L"Tahoma", 12, FontUnit::kPixelsAt96, true}, 0, MulDiv(12, dpi, 96)},
      {{L"Tahoma", 11, FontUnit::kScreenPixels}, 0, 11},
      {{L"Tahoma", 10, FontUnit::kPoints}, 150, 21},  // 20.8
      {{L"Tahoma", 10, FontUnit::kPoints}, 300, 42},
      {{L"Tahoma", 11, FontUnit::kScreenPixels}, 300, 11},
  };
  for (const Case& c : cases) {
    HFONT font = c.pixels_per_inch > 0 ? CreateFontForDevice(c.described, c.pixels_per_inch) : CreateUiFont(c.described);
    ASSERT_NE(font, nullptr);
    // The rasteriser may round the height by a pixel.
    EXPECT_NEAR(CharacterHeight(font), c.expected, 1) << c.described.size << " at " << c.pixels_per_inch;
    DeleteObject(font);
  }
  EXPECT_EQ(FontPixelHeight(FontSpecOf(UiFont::kOverlayTips)), 11);  // the overlays are never scaled
  EXPECT_EQ(Font(UiFont::kDialog), Font(UiFont::kDialog));         // one shared object
}

// Straight alpha of every pixel of the resource, top row first, read the system's way.
std::vector<uint8_t> ResourceAlpha(UINT id, int* width, int* height) {
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  BITMAP bm{};
  GetObjectW(bitmap, sizeof(bm), &bm);
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = bm.bmWidth;
  bi.bmiHeader.biHeight = -bm.bmHeight;  // top-down, whatever the resource's order
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint8_t> bgra(static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, bm.bmHeight, bgra.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(bitmap);
  std::vector<uint8_t> alpha(bgra.size() / 4);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = bgra[i * 4 + 3];
  return alpha;
}

// The alpha of one picture of a loaded strip, top row first.
std::vector<uint8_t> PictureAlpha(const ImageStrip& strip, int index) {
  HBITMAP bitmap = strip.CopyPicture(index);
  DIBSECTION ds{};
  GetObjectW(bitmap, sizeof(ds), &ds);
  const int size = strip.size();
  std::vector<uint8_t> alpha(static_cast<size_t>(size) * size);
  const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) alpha[static_cast<size_t>(y) * size + x] = bits[y * ds.dsBm.bmWidthBytes + x * 4 + 3];
  }
  DeleteObject(bitmap);
  return alpha;
}

TEST(ImageStrip, LoadsEveryPictureAtTheAskedSize) {
  int width = 0, height = 0;
  ResourceAlpha(IDB_TOOLBAR16, &width, &height);
  const int count = width / height;
  for (int size : {12, 16, 20, 22, 24, 33}) {
    ImageStrip strip;
    ASSERT_TRUE(strip.LoadForSize({{IDB_TOOLBAR16, 16}, {IDB_TOOLBAR22, 22}}, size)) << size;
    EXPECT_EQ(strip.size(), size);
    EXPECT_EQ(strip.count(), count) << size;
  }
}

// From the smallest source at least as big as the pictures, else from the biggest one.
TEST(ImageStrip, PicksTheSourceThatScalesBest) {
  struct Case {
    int size;
    UINT source;
  };
  for (const Case& c : {Case{12, IDB_TOOLBAR16}, Case{16, IDB_TOOLBAR16}, Case{20, IDB_TOOLBAR22},
                        Case{22, IDB_TOOLBAR22}, Case{33, IDB_TOOLBAR22}}) {
    ImageStrip chosen, expected;
    ASSERT_TRUE(chosen.LoadForSize({{IDB_TOOLBAR22, 22}, {IDB_TOOLBAR16, 16}}, c.size));
    ASSERT_TRUE(expected.Load(c.source, c.size));
    for (int i = 0; i < chosen.count(); ++i) EXPECT_EQ(PictureAlpha(chosen, i), PictureAlpha(expected, i)) << c.size;
  }
}

// At its own size a strip keeps the resource's pixels; at twice the size every picture is the same
// shape, upright and in its place (each 2 x 2 block as opaque as the pixel it came from).
TEST(ImageStrip, PicturesKeepTheirShapeWhenResampled) {
  int width = 0, height = 0;
  const std::vector<uint8_t> source = ResourceAlpha(IDB_TOOLBAR22, &width, &height);
  ImageStrip native, doubled;
  ASSERT_TRUE(native.Load(IDB_TOOLBAR22));
  ASSERT_TRUE(doubled.Load(IDB_TOOLBAR22, 2 * height));
  ASSERT_EQ(native.size(), height);
  for (int i = 0; i < native.count(); ++i) {
    const std::vector<uint8_t> same = PictureAlpha(native, i);
    const std::vector<uint8_t> big = PictureAlpha(doubled, i);
    long difference = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < height; ++x) {
        const int from = source[static_cast<size_t>(y) * width + i * height + x];
        ASSERT_EQ(same[static_cast<size_t>(y) * height + x], from) << "picture " << i << " at " << x << "," << y;
        const int n = 2 * height;
        const int block = (big[(2 * y) * n + 2 * x] + big[(2 * y) * n + 2 * x + 1] + big[(2 * y + 1) * n + 2 * x] +
                           big[(2 * y + 1) * n + 2 * x + 1]) / 4;
        difference += std::abs(block - from);
      }
    }
    EXPECT_LT(difference / (height * height), 16) << "picture " << i;
  }
}

}  // namespace
}  // namespace cv::win
