/*
 * Draws the ruler's side lens into an off-screen bitmap and shows it as a topmost popup that never
 * takes focus and lets the mouse through. Ensure creates the window, memory DC and bitmap on first
 * use. Show repaints that whole bitmap from the caller's source DC, then places and shows the
 * window. OnPaint only copies the bitmap to the window, so a repaint never reads the source again.
 */
#include "tools/ruler_lens.h"

#include "core/tools/screen_ruler.h"

namespace cv::tools {
namespace {

constexpr wchar_t kLensClass[] = L"CorvaneRulerLens";
constexpr COLORREF kBackground = RGB(51, 103, 155);
// The enlarged picture: 50 x 40 screen pixels shown as 250 x 200 at (3, 3).
constexpr int kPictureX = 3, kPictureY = 3;
// The pointer's pixel is column kSourceW / 2 and row kSourceH / 2 of the source block, so the
// block is centred on it.
constexpr int kSourceW = 50, kSourceH = 40;

// The caller owns the returned font and must delete it; the negative height asks GDI for a
// character height of 11, not a cell height.
HFONT LensFont(bool bold) {
  return CreateFontW(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                     L"Tahoma");
}

}  // namespace

// The saved bitmap is selected back into the DC before it is deleted, and only then is our bitmap
// deleted, because GDI will not delete a bitmap that is still selected into a DC.
RulerLens::~RulerLens() {
  if (memory_) {
    SelectObject(memory_, old_bitmap_);
    DeleteDC(memory_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  Destroy();
}

// Returns at once once the window exists, so only the first call creates the window, memory DC and
// bitmap, all sized to kRulerLensWidth x kRulerLensHeight.
bool RulerLens::Ensure() {
  if (hwnd()) return true;
  RegisterWindowClass(kLensClass, 0, nullptr, LoadCursorW(nullptr, IDC_ARROW));
  if (!Create(kLensClass, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, 0, 0, kRulerLensWidth,
              kRulerLensHeight, nullptr)) {
    return false;
  }
  HDC screen = GetDC(nullptr);
  memory_ = CreateCompatibleDC(screen);
  bitmap_ = CreateCompatibleBitmap(screen, kRulerLensWidth, kRulerLensHeight);
  ReleaseDC(nullptr, screen);
  old_bitmap_ = SelectObject(memory_, bitmap_);
  return memory_ && bitmap_;
}

void RulerLens::Show(const RECT& monitor, POINT pointer, HDC source, POINT source_origin, const std::wstring& value,
                     const std::vector<std::wstring>& help) {
  if (!Ensure()) return;
  HDC dc = memory_;
  RECT all{0, 0, kRulerLensWidth, kRulerLensHeight};
  HBRUSH back = CreateSolidBrush(kBackground);
  FillRect(dc, &all, back);
  DeleteObject(back);
  // The picture, five times enlarged, pixel for pixel.
  SetStretchBltMode(dc, COLORONCOLOR);
  // The source origin is subtracted to turn screen coordinates into the source DC's own, then half
  // the block. Example: pointer (500, 300), origin (0, 0): the copy starts at (475, 280).
  // CAPTUREBLT also copies layered windows when the source is the live screen.
  StretchBlt(dc, kPictureX, kPictureY, kSourceW * kRulerLensZoom, kSourceH * kRulerLensZoom, source,
             pointer.x - source_origin.x - kSourceW / 2, pointer.y - source_origin.y - kSourceH / 2, kSourceW, kSourceH,
             SRCCOPY | CAPTUREBLT);
  // The cross-hair through the pointer's pixel.
  HPEN cyan = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
  HGDIOBJ old_pen = SelectObject(dc, cyan);
  // The XOR pen keeps the cross-hair visible over any colour underneath.
  const int old_rop = SetROP2(dc, R2_XORPEN);
  // The middle of the pointer's enlarged pixel: the block's column 25 starts at 3 + 25 * zoom, and
  // half a zoom step is added. With a zoom of 5: 3 + 125 + 2 = 130.
  const int cx = kPictureX + (kSourceW / 2) * kRulerLensZoom + kRulerLensZoom / 2;
  const int cy = kPictureY + (kSourceH / 2) * kRulerLensZoom + kRulerLensZoom / 2;
  MoveToEx(dc, kPictureX, cy, nullptr);
  LineTo(dc, kPictureX + kSourceW * kRulerLensZoom, cy);
  MoveToEx(dc, cx, kPictureY, nullptr);
  LineTo(dc, cx, kPictureY + kSourceH * kRulerLensZoom);
  SetROP2(dc, old_rop);
  SelectObject(dc, old_pen);
  DeleteObject(cyan);
  // The value on its grey strip, then the help in white.
  RECT strip{2, 203, 254, 222};
  HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
  FillRect(dc, &strip, grey);
  DeleteObject(grey);
  SetBkMode(dc, TRANSPARENT);
  HFONT bold = LensFont(true);
  HGDIOBJ old_font = SelectObject(dc, bold);
  SetTextColor(dc, RGB(0, 0, 128));
  DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  HFONT plain = LensFont(false);
  SelectObject(dc, plain);
  SetTextColor(dc, RGB(255, 255, 255));
  // Help lines start below the grey strip, 14 pixels apart.
  int y = 228;
  for (const std::wstring& line : help) {
    TextOutW(dc, 6, y, line.c_str(), static_cast<int>(line.size()));
    y += 14;
  }
  SelectObject(dc, old_font);
  DeleteObject(bold);
  DeleteObject(plain);

  const geo::Rect m{monitor.left, monitor.top, monitor.right, monitor.bottom};
  // RulerLensRect chooses where on the monitor the lens goes, given the pointer.
  const geo::Rect place = RulerLensRect(m, {pointer.x, pointer.y});
  SetWindowPos(hwnd(), HWND_TOPMOST, place.left, place.top, kRulerLensWidth, kRulerLensHeight,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // No erase is needed because OnPaint covers the whole window. UpdateWindow paints at once, so
  // the lens keeps up with the pointer.
  InvalidateRect(hwnd(), nullptr, FALSE);
  UpdateWindow(hwnd());
}

void RulerLens::Hide() {
  if (hwnd()) ShowWindow(hwnd(), SW_HIDE);
}

void RulerLens::OnPaint(HDC dc, const RECT&) {
  if (memory_) BitBlt(dc, 0, 0, kRulerLensWidth, kRulerLensHeight, memory_, 0, 0, SRCCOPY);
}

LRESULT RulerLens::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // HTTRANSPARENT passes mouse input to the window underneath, and MA_NOACTIVATE keeps the focus
    // where it is.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: return Window::HandleMessage(msg, wp, lp);
  }
}

}  // namespace cv::tools
