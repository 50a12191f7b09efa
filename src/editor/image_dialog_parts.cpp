#include "editor/image_dialog_parts.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdint>

namespace cv::editor {

void DrawColourSwatch(const DRAWITEMSTRUCT& d, COLORREF colour) {
  RECT r = d.rcItem;
  const bool pressed = (d.itemState & ODS_SELECTED) != 0;
  DrawEdge(d.hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  InflateRect(&r, -2, -2);
  HBRUSH brush = CreateSolidBrush(colour & 0xFFFFFF);
  FillRect(d.hDC, &r, brush);
  DeleteObject(brush);
  FrameRect(d.hDC, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  if (d.itemState & ODS_FOCUS) {
    RECT f = d.rcItem;
    InflateRect(&f, -1, -1);
    DrawFocusRect(d.hDC, &f);
  }
  if (d.itemState & ODS_DISABLED) {
    HBRUSH grey = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNFACE));
    FillRect(d.hDC, &r, grey);
    DeleteObject(grey);
  }
}

std::optional<COLORREF> ChooseColour(HWND owner, COLORREF colour) {
  static COLORREF custom[16] = {};  // kept for the run, as the colour dialog's own custom row
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = owner;
  cc.rgbResult = colour & 0xFFFFFF;
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  if (!ChooseColorW(&cc)) return std::nullopt;
  return cc.rgbResult & 0xFFFFFF;
}

std::optional<int> FieldNumber(const std::wstring& text, std::optional<int> empty_value) {
  size_t a = text.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return empty_value;
  const size_t b = text.find_last_not_of(L" \t");
  int64_t n = 0;
  for (size_t i = a; i <= b; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    n = n * 10 + (text[i] - L'0');
    if (n > INT32_MAX) return std::nullopt;
  }
  return static_cast<int>(n);
}

void DrawImage(HDC dc, const Image& image, int x, int y) {
  if (image.empty()) return;
  const bool four = image.format() == PixelFormat::kBgra32;
  if (!four && image.format() != PixelFormat::kBgr24) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = image.width();
  bi.bmiHeader.biHeight = -image.height();  // top-down, as the buffer is
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = four ? 32 : 24;
  bi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(image.width()), static_cast<DWORD>(image.height()), 0, 0, 0,
                    static_cast<UINT>(image.height()), image.pixels(), &bi, DIB_RGB_COLORS);
}

}  // namespace cv::editor
