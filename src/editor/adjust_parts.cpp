/*
 * PicturePane replaces a dialog's frame control with a child window. It paints a caller-owned
 * picture over a background colour through an off-screen bitmap, then an overlay callback and an
 * optional red frame, and passes mouse, wheel and key events to callbacks. BlitZoomed scales a
 * picture by nearest pixel into the BGR pictures such a pane shows. SliderRow keeps one integer
 * value in step with its trackbar, number box and reset button, and uses updating_ to ignore
 * notifications raised by its own writes. WheelOverSlider turns a wheel notch over a dialog's
 * trackbar into a one-step scroll message.
 */
#include "editor/adjust_parts.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "editor/image_dialog_parts.h"

namespace cv::editor {

// ---- PicturePane ----

bool PicturePane::CreateOver(HWND dialog, int frame_id) {
  static const wchar_t kClass[] = L"CorvanePicturePane";
  win::Window::RegisterWindowClass(kClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr);
  HWND frame = GetDlgItem(dialog, frame_id);
  RECT r;
  GetWindowRect(frame, &r);
  // The frame's screen rectangle is converted to dialog client coordinates so the pane takes its
  // exact place.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  ShowWindow(frame, SW_HIDE);
  if (!Create(kClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE, r.left, r.top,
              r.right - r.left, r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(frame_id)))) {
    return false;
  }
  // Inserting the pane right after the hidden frame in the z-order gives it the frame's place in
  // the tab order.
  SetWindowPos(hwnd(), frame, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void PicturePane::Show(const Image* picture, POINT at) {
  picture_ = picture;
  at_ = at;
  // FALSE: the background is not erased, since OnPaint covers the whole client area.
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

// Before the window exists the size is 0 x 0.
SIZE PicturePane::client_size() const {
  RECT r{};
  if (hwnd()) GetClientRect(hwnd(), &r);
  return SIZE{r.right, r.bottom};
}

LRESULT PicturePane::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Asking for arrows and characters keeps the dialog from using those keys for navigation, so
    // they reach OnKeyDown.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Erasing is skipped, since OnPaint fills everything through the memory bitmap, which avoids
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEWHEEL:
      if (on_wheel) on_wheel(GET_WHEEL_DELTA_WPARAM(wp));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      SetFocus(hwnd());
      break;
    default: break;
  }
  return win::Window::HandleMessage(msg, wp, lp);
}

void PicturePane::OnPaint(HDC dc, const RECT&) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  HDC mem = CreateCompatibleDC(dc);
  // Painting goes to a memory bitmap and is copied in one BitBlt; max(1, ...) keeps the bitmap
  // valid for an empty client area.
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom));
  HGDIOBJ old = SelectObject(mem, bmp);
  HBRUSH bg = CreateSolidBrush(background_);
  FillRect(mem, &rc, bg);
  DeleteObject(bg);
  if (picture_ && !picture_->empty()) DrawImage(mem, *picture_, at_.x, at_.y);
  if (on_overlay) on_overlay(mem);
  // An empty or inverted frame rectangle draws nothing.
  if (frame_.right > frame_.left) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FrameRect(mem, &frame_, red);
    DeleteObject(red);
  }
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

bool PicturePane::OnMouse(UINT msg, POINT client, WPARAM keys) {
  if (on_mouse) on_mouse(msg, client, keys);
  // Every mouse message is reported as handled.
  return true;
}

bool PicturePane::OnKeyDown(WPARAM vk, LPARAM) {
  if (on_key && on_key(vk)) return true;
  // Everything else goes to the dialog (Esc, Enter).
  if (vk == VK_ESCAPE) PostMessageW(GetParent(hwnd()), WM_COMMAND, IDCANCEL, 0);
  return false;
}

void BlitZoomed(ImageView to, ConstImageView from, Rect area, POINT at, double zoom) {
  area = Intersect(area, from.bounds());
  if (area.empty() || zoom <= 0) return;
  // A 300 x 200 area at 150% fills 450 x 300 pixels. Each target pixel samples at its centre: at
  // 200%, target column 3 maps to 3.5 * 100 / 200 = 1.75, so source column 1.
  const int w = static_cast<int>(std::lround(area.width * zoom / 100.0));
  const int h = static_cast<int>(std::lround(area.height * zoom / 100.0));
  const Rect target = Intersect(Rect{static_cast<int>(at.x), static_cast<int>(at.y), w, h}, to.bounds());
  if (target.empty()) return;
  const int bpp = BytesPerPixel(from.format());
  std::vector<int> column(target.width);
  for (int x = 0; x < target.width; ++x) {
    // target.x - at.x accounts for a destination clipped on the left; source columns are worked
    // out once and reused on every row.
    const int sx = static_cast<int>((target.x - at.x + x + 0.5) * 100.0 / zoom);
    column[x] = area.x + std::clamp(sx, 0, area.width - 1);
  }
  for (int y = 0; y < target.height; ++y) {
    const int sy = area.y + std::clamp(static_cast<int>((target.y - at.y + y + 0.5) * 100.0 / zoom), 0, area.height - 1);
    const uint8_t* s = from.row(sy);
    // The destination is always 3 bytes per pixel; a 4-byte source has its alpha dropped.
    uint8_t* d = to.row(target.y + y) + target.x * 3;
    for (int x = 0; x < target.width; ++x) {
      const uint8_t* p = s + column[x] * bpp;
      d[x * 3] = p[0], d[x * 3 + 1] = p[1], d[x * 3 + 2] = p[2];
    }
  }
}

// ---- SliderRow ----

void SliderRow::Attach(HWND dialog) {
  dialog_ = dialog;
  if (ids_.slider) {
    HWND s = GetDlgItem(dialog, ids_.slider);
    SendMessageW(s, TBM_SETRANGEMIN, FALSE, 0);
    // Positions are the value minus min_, so -100..100 becomes 0..200; the page size is a tenth of
    // the range, at least 1.
    SendMessageW(s, TBM_SETRANGEMAX, TRUE, max_ - min_);
    SendMessageW(s, TBM_SETLINESIZE, 0, 1);
    SendMessageW(s, TBM_SETPAGESIZE, 0, std::max(1, (max_ - min_) / 10));
  }
  if (ids_.spin) {
    // The arrows are handled through UDN_DELTAPOS; the range only has to let them move.
    SendDlgItemMessageW(dialog, ids_.spin, UDM_SETRANGE32, static_cast<WPARAM>(-100000), 100000);
  }
  // Writes the value held so far (neutral, or what Set stored before attaching) into the controls.
  Set(value_);
}

void SliderRow::Set(int v) {
  value_ = std::clamp(v, min_, max_);
  // Before Attach only the value is stored.
  if (!dialog_) return;
  // updating_ makes OnScroll and OnCommand ignore the notifications these writes may cause.
  updating_ = true;
  if (ids_.slider) SendDlgItemMessageW(dialog_, ids_.slider, TBM_SETPOS, TRUE, value_ - min_);
  ShowText();
  ShowReset();
  updating_ = false;
}

void SliderRow::ShowText() {
  if (!ids_.edit) return;
  const std::wstring text = format ? format(value_) : std::to_wstring(value_);
  wchar_t now[64] = {};
  GetDlgItemTextW(dialog_, ids_.edit, now, 64);
  // The text is replaced only when it differs, which avoids raising another EN_CHANGE with the
  // box's own text.
  if (text != now) SetDlgItemTextW(dialog_, ids_.edit, text.c_str());
}

void SliderRow::ShowReset() {
  if (ids_.reset) ShowWindow(GetDlgItem(dialog_, ids_.reset), value_ != neutral_ ? SW_SHOW : SW_HIDE);
}

bool SliderRow::Owns(HWND control) const { return ids_.slider && control == GetDlgItem(dialog_, ids_.slider); }

bool SliderRow::OnScroll(HWND control) {
  if (updating_ || !Owns(control)) return false;
  // The trackbar position is converted back: position 150 on a -100..100 row is value 50.
  const int v = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0)) + min_;
  if (v == value_) return false;
  value_ = v;
  updating_ = true;
  ShowText();
  ShowReset();
  updating_ = false;
  return true;
}

bool SliderRow::OnCommand(int id, int code) {
  if (id == ids_.reset && ids_.reset && code == BN_CLICKED) {
    // A reset click at neutral reports no change.
    if (value_ == neutral_) return false;
    Set(neutral_);
    return true;
  }
  if (id != ids_.edit || !ids_.edit || updating_) return false;
  // When the box loses the focus, its text is rewritten from the value, so unparsable or
  // out-of-range typing is replaced by what the row holds.
  if (code == EN_KILLFOCUS) {
    updating_ = true;
    ShowText();
    updating_ = false;
    return false;
  }
  if (code != EN_CHANGE) return false;
  wchar_t text[64] = {};
  GetDlgItemTextW(dialog_, ids_.edit, text, 64);
  int v = 0;
  bool ok = false;
  if (parse) {
    ok = parse(text, v);
  } else {
    wchar_t* end = nullptr;
    const long n = std::wcstol(text, &end, 10);
    // Default parsing needs the whole text to be a decimal integer; numbers out of range are
    // clamped, so 300 in a -255..255 row gives 255.
    ok = end != text && *end == 0;
    v = static_cast<int>(std::clamp<long>(n, min_, max_));
  }
  if (!ok) return false;
  v = std::clamp(v, min_, max_);
  if (v == value_) return false;
  value_ = v;
  updating_ = true;
  // The box is not rewritten while the user is typing in it; only the slider and reset button
  // follow.
  if (ids_.slider) SendDlgItemMessageW(dialog_, ids_.slider, TBM_SETPOS, TRUE, value_ - min_);
  ShowReset();
  updating_ = false;
  return true;
}

bool SliderRow::OnSpin(const NMUPDOWN& n) {
  if (!ids_.spin || static_cast<int>(n.hdr.idFrom) != ids_.spin) return false;
  // The arrows step by spin_step and stop at the range ends; a step past an end reports no change.
  const int v = std::clamp(value_ + (n.iDelta > 0 ? spin_step : -spin_step), min_, max_);
  if (v == value_) return false;
  Set(v);
  return true;
}

bool WheelOverSlider(HWND dialog, int delta, POINT at) {
  HWND under = WindowFromPoint(at);
  // Only a direct child of the dialog under the cursor counts.
  if (!under || GetParent(under) != dialog) return false;
  wchar_t cls[32] = {};
  GetClassNameW(under, cls, 32);
  if (_wcsicmp(cls, TRACKBAR_CLASSW) != 0) return false;
  if (GetFocus() != under) SetFocus(under);
  const int step = delta > 0 ? 1 : -1;
  const int pos = static_cast<int>(SendMessageW(under, TBM_GETPOS, 0, 0));
  // The raw trackbar position moves by one, and the WM_HSCROLL sent afterwards lets the owning row
  // pick up the change through OnScroll, as for a real scroll.
  SendMessageW(under, TBM_SETPOS, TRUE, pos + step);
  SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos + step), reinterpret_cast<LPARAM>(under));
  return true;
}

}  // namespace cv::editor
