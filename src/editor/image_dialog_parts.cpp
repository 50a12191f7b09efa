/*
 * Small helpers for the editor's image dialogs. DrawColourSwatch and ChooseColour serve a colour
 * button. FieldNumber reads a field's number. DrawImage copies a BGR or BGRA image 1:1 onto a
 * device context. ShowFullScreenPicture scales a picture down to its monitor, converts it to
 * 24-bit, and runs a private topmost window with its own message loop until a click or key closes
 * it.
 */
#include "editor/image_dialog_parts.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdint>

#include "common/window.h"

namespace cv::editor {

void DrawColourSwatch(const DRAWITEMSTRUCT& d, COLORREF colour) {
  RECT r = d.rcItem;
  const bool pressed = (d.itemState & ODS_SELECTED) != 0;
  // BF_ADJUST shrinks r to the area inside the edge, and the inset of 2 then leaves a gap for the
  // focus rectangle, which is drawn one pixel inside the item's own rectangle.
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
  // The hatch is drawn over the swatch's own fill, so a disabled button still shows its colour
  // through the stripes.
  if (d.itemState & ODS_DISABLED) {
    HBRUSH grey = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNFACE));
    FillRect(d.hDC, &r, grey);
    DeleteObject(grey);
  }
}

std::optional<COLORREF> ChooseColour(HWND owner, COLORREF colour) {
  // Static, so custom colours the user adds stay in the dialog's row for every later call in the
  // same process.
  static COLORREF custom[16] = {};  // kept for the run, as the colour dialog's own custom row
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = owner;
  cc.rgbResult = colour & 0xFFFFFF;
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  // A cancel or a dialog failure both come back as nothing, so the caller keeps its old colour.
  if (!ChooseColorW(&cc)) return std::nullopt;
  return cc.rgbResult & 0xFFFFFF;
}

// Blanks are trimmed only at the ends, so " 42 " gives 42 but "4 2" and "-3" give nothing. Blanks
// alone give empty_value.
std::optional<int> FieldNumber(const std::wstring& text, std::optional<int> empty_value) {
  size_t a = text.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return empty_value;
  const size_t b = text.find_last_not_of(L" \t");
  int64_t n = 0;
  for (size_t i = a; i <= b; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    n = n * 10 + (text[i] - L'0');
    // The check runs after each digit, so an overlong field stops at the first value over
    // INT32_MAX and the 64-bit sum cannot overflow.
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
  // A negative height makes the DIB top-down, so row 0 of the buffer lands at y.
  bi.bmiHeader.biHeight = -image.height();  // top-down, as the buffer is
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = four ? 32 : 24;
  bi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(image.width()), static_cast<DWORD>(image.height()), 0, 0, 0,
                    static_cast<UINT>(image.height()), image.pixels(), &bi, DIB_RGB_COLORS);
}

namespace {

// A window over the whole monitor showing one picture; a click or a key closes it.
class FullScreenPicture final : public win::Window {
 public:
  explicit FullScreenPicture(Image picture) : picture_(std::move(picture)) {}
  void Run(HWND beside, const RECT& m) {
    static const wchar_t kClass[] = L"CorvaneFullScreenPicture";
    win::Window::RegisterWindowClass(kClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW),
                                     static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (!Create(kClass, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, m.left, m.top, m.right - m.left, m.bottom - m.top,
                beside)) {
      return;
    }
    SetForegroundWindow(hwnd());
    MSG msg;
    // Close sets closed_ before destroying the window, so the loop ends with this picture without
    // posting WM_QUIT. A WM_QUIT or an error from GetMessageW ends it too.
    while (!closed_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

 protected:
  void OnPaint(HDC dc, const RECT&) override {
    RECT rc;
    GetClientRect(hwnd(), &rc);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The picture never exceeds the monitor, so both offsets are zero or more and the picture is
    // centred on the black fill.
    DrawImage(dc, picture_, (rc.right - picture_.width()) / 2, (rc.bottom - picture_.height()) / 2);
  }
  bool OnMouse(UINT msg, POINT, WPARAM) override {
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONDOWN) Close();
    return true;
  }
  bool OnKeyDown(WPARAM, LPARAM) override {
    Close();
    return true;
  }

 private:
  void Close() {
    closed_ = true;
    Destroy();
  }
  Image picture_;
  bool closed_ = false;
};

}  // namespace

void ShowFullScreenPicture(HWND beside, ConstImageView picture, ResampleFilter filter) {
  if (picture.width() <= 0 || picture.height() <= 0) return;
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(MonitorFromWindow(beside, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT m = mi.rcMonitor;
  const int w = m.right - m.left, h = m.bottom - m.top;
  // The scale never exceeds 1, so small pictures keep their size. For example, on a 1920×1080
  // monitor a 3840×1000 picture gets min(1, 0.5, 1.08) = 0.5, which makes it 1920×500.
  const double scale = std::min({1.0, double(w) / picture.width(), double(h) / picture.height()});
  // The minimum of 1 keeps an extremely thin picture at least one pixel wide or tall after
  // scaling.
  const int sw = std::max(1, static_cast<int>(picture.width() * scale));
  const int sh = std::max(1, static_cast<int>(picture.height() * scale));
  auto fitted = sw == picture.width() && sh == picture.height() ? Image::CopyOf(picture)
                                                                : Resample(picture, sw, sh, filter);
  if (!fitted) return;
  // A kBgra32 result is converted to kBgr24, so the window draws it opaque over black.
  if (fitted->format() != PixelFormat::kBgr24) {
    auto opaque = ConvertFormat(fitted->view(), PixelFormat::kBgr24);
    if (!opaque) return;
    fitted = std::move(opaque);
  }
  FullScreenPicture view(std::move(*fitted));
  view.Run(beside, m);
}

}  // namespace cv::editor
