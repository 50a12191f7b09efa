/*
 * Runs a modal window that shows the picked colour next to an editable new colour. The new colour
 * changes through the red, green and blue edit fields, through an owner-drawn HSV box whose mouse
 * input comes through a subclass procedure, or by clicking the old swatch to restore it. Field
 * edits and box drags only record which source changed and start a 50 ms timer; OnTimer then
 * rebuilds new_colour_ and hsv_ from that source and refills the fields, with filling_ keeping the
 * refill from queuing another change. The copy buttons put a field's text on the clipboard and
 * close; "pick again" sets again_ and closes.
 */
#include "tools/colour_result.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "common/clipboard_text.h"
#include "common/cursors.h"
#include "common/dib_section.h"
#include "common/dpi.h"
#include "common/hints.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "resources/dialog_ids.h"

namespace cv::tools {
namespace {

constexpr UINT_PTR kChangeTimer = 1;

// The strip width and the gap are scaled for DPI, and DrawBox, BoxAt and BoxProc all use them, so
// hit-testing matches what is drawn.
int HueStripWidth() { return win::Scale(20); }
int StripGap() { return win::Scale(6); }

std::wstring Number(int v) { return std::to_wstring(v); }

}  // namespace

void TColorPickerShow::ShowModal(HWND owner) { RunModal(owner, IDD_COLOUR_RESULT); }

// Seeds hsv_ from the picked colour before Fill and the first paint of the box.
bool TColorPickerShow::OnInit() {
  hsv_ = ColourToHsv(new_colour_);
  // The spin controls cover 0..255, and the edit fields take at most 3 characters, which is the
  // range ColourFromFields reads.
  for (int spin : {IDC_PICK_RED_SPIN, IDC_PICK_GREEN_SPIN, IDC_PICK_BLUE_SPIN}) {
    SendDlgItemMessageW(hwnd(), spin, UDM_SETRANGE32, 0, 255);
  }
  for (int id : {IDC_PICK_RED, IDC_PICK_GREEN, IDC_PICK_BLUE}) SendDlgItemMessageW(hwnd(), id, EM_LIMITTEXT, 3, 0);
  // `this` goes in as the subclass data, so the static BoxProc can reach the dialog.
  SetWindowSubclass(Item(IDC_PICK_HSV), BoxProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // Hints of the copy buttons.
  HWND hints = win::CreateHintWindow(hwnd());
  win::AddHint(hints, hwnd(), IDC_PICK_COPY_RGB, win::UiText(TextId::kPickerCopyRgb));
  win::AddHint(hints, hwnd(), IDC_PICK_COPY_DECIMAL, win::UiText(TextId::kPickerCopyDecimal));
  win::AddHint(hints, hwnd(), IDC_PICK_COPY_HEX, win::UiText(TextId::kPickerCopyHex));
  Fill();
  // Centred on the monitor the colour was picked on.
  RECT w;
  GetWindowRect(hwnd(), &w);
  const int width = w.right - w.left, height = w.bottom - w.top;
  // Centres the window on the monitor. For example, a monitor 0..1920 wide and a window 400 wide
  // give left = 760.
  SetWindowPos(hwnd(), HWND_TOP, monitor_.left + (monitor_.right - monitor_.left - width) / 2,
               monitor_.top + (monitor_.bottom - monitor_.top - height) / 2, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(hwnd());
  // Returns false after setting the focus itself.
  SetFocus(Item(mark_pick_ ? IDC_PICK_AGAIN : IDCANCEL));
  return false;
}

// filling_ makes the EN_CHANGE notifications raised by these SetText calls a no-op in Changed, so
// a refill never schedules another recalculation.
void TColorPickerShow::Fill() {
  filling_ = true;
  const int r = static_cast<int>(new_colour_ & 0xFF), g = static_cast<int>((new_colour_ >> 8) & 0xFF),
            b = static_cast<int>((new_colour_ >> 16) & 0xFF);
  SetText(IDC_PICK_RED, Number(r));
  SetText(IDC_PICK_GREEN, Number(g));
  SetText(IDC_PICK_BLUE, Number(b));
  SetText(IDC_PICK_RGB, Number(r) + L"," + Number(g) + L"," + Number(b));
  SetText(IDC_PICK_DECIMAL, win::ToWide(ColourDecimalText(new_colour_)));
  SetText(IDC_PICK_HEX, win::ToWide(ColourHexText(new_colour_)));
  filling_ = false;
}

void TColorPickerShow::ShowNewColour() {
  InvalidateRect(Item(IDC_PICK_NEW), nullptr, FALSE);
  InvalidateRect(Item(IDC_PICK_HSV), nullptr, FALSE);
}

// While a change is pending, later calls are dropped, so the first source within the 50 ms decides
// which path OnTimer takes. OnTimer still reads the values current at that time.
void TColorPickerShow::Changed(const wchar_t* source) {
  if (filling_ || !pending_.empty()) return;
  pending_ = source;
  SetTimer(hwnd(), kChangeTimer, 50, nullptr);
}

void TColorPickerShow::OnTimer(UINT_PTR id) {
  // The timer is killed at once, so it fires only once per change. in_timer_ keeps a nested timer
  // message from running this twice.
  if (id != kChangeTimer || in_timer_) return;
  in_timer_ = true;
  KillTimer(hwnd(), kChangeTimer);
  // For "HSV", the colour comes from the box values. For "TEXT", the fields are parsed and hsv_ is
  // rebuilt from the result, so the box follows the typed colour.
  if (pending_ == L"HSV") {
    new_colour_ = HsvToColour(hsv_);
    Fill();
  } else if (pending_ == L"TEXT") {
    new_colour_ = ColourFromFields(win::ToU16(Text(IDC_PICK_RED)), win::ToU16(Text(IDC_PICK_GREEN)),
                                   win::ToU16(Text(IDC_PICK_BLUE)));
    hsv_ = ColourToHsv(new_colour_);
    Fill();
  }
  ShowNewColour();
  // pending_ is cleared last, so the next Changed call can start a new timer.
  pending_.clear();
  in_timer_ = false;
}

void TColorPickerShow::Copy(int field) {
  // Copies the field's text exactly as shown, then closes the window with IDOK.
  win::SetClipboardText(hwnd(), Text(field));
  End(IDOK);
}

bool TColorPickerShow::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDC_PICK_RED:
    case IDC_PICK_GREEN:
    case IDC_PICK_BLUE:
      if (code == EN_CHANGE) Changed(L"TEXT");
      return true;
    case IDC_PICK_OLD:
      // Restores the picked colour at once, without going through the timer.
      if (code == STN_CLICKED) {
        new_colour_ = picked_;
        hsv_ = ColourToHsv(new_colour_);
        Fill();
        ShowNewColour();
      }
      return true;
    case IDC_PICK_COPY_RGB:
      Copy(IDC_PICK_RGB);
      return true;
    case IDC_PICK_COPY_DECIMAL:
      Copy(IDC_PICK_DECIMAL);
      return true;
    case IDC_PICK_COPY_HEX:
      Copy(IDC_PICK_HEX);
      return true;
    case IDC_PICK_AGAIN:
      again_ = true;
      End(IDOK);
      return true;
    default:
      return false;
  }
}

INT_PTR TColorPickerShow::OnMessage(UINT msg, WPARAM, LPARAM lp, bool& handled) {
  // Only owner-draw messages are handled here; anything else returns 0, marked unhandled.
  if (msg != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  if (item->CtlID == IDC_PICK_HSV) {
    DrawBox(item->hDC, item->rcItem);
  } else if (item->CtlID == IDC_PICK_OLD || item->CtlID == IDC_PICK_NEW) {
    // The old swatch always shows the picked colour; the new swatch shows the current edit.
    HBRUSH brush = CreateSolidBrush(item->CtlID == IDC_PICK_OLD ? picked_ : new_colour_);
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    FrameRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    return 0;
  }
  handled = true;
  return TRUE;
}

// The box: saturation across and value down for the current hue, and the hue strip on its right.
void TColorPickerShow::DrawBox(HDC dc, const RECT& r) {
  // An empty control draws nothing.
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  void* bits = nullptr;
  // Filled as 32-bit pixels from the top down, so row y starts at index y * w.
  HBITMAP dib = win::CreateTopDownDib(w, h, &bits);
  if (!dib) return;
  auto* px = static_cast<uint32_t*>(bits);
  // With w = 200 at 100 % scale, the square spans 0..173, the gap 174..179 keeps the button-face
  // colour, and the strip spans 180..199.
  const int square = std::max(1, w - HueStripWidth() - StripGap());
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < h; ++y) {
    // Value runs from 255 at the top row to 0 at the bottom row; the hue strip runs from 359 at
    // the top to 0 at the bottom.
    const int v = 255 - y * 255 / std::max(1, h - 1);
    const uint32_t hue_colour = HsvToColour({359 - y * 359 / std::max(1, h - 1), 255, 255});
    for (int x = 0; x < w; ++x) {
      uint32_t c = face;
      if (x < square) {
        // Saturation runs from 0 at the left edge to 255 at the square's right edge, at the
        // current hue.
        c = HsvToColour({hsv_.h, x * 255 / std::max(1, square - 1), v});
      } else if (x >= square + StripGap()) {
        c = hue_colour;
      }
      // COLORREF keeps red in the low byte, and a DIB pixel keeps blue there, so red and blue are
      // swapped. For example, 0x000000FF becomes 0x00FF0000.
      px[static_cast<size_t>(y) * w + x] = (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, dib);
  // Markers: a ring at the colour, a bar on the strip at the hue.
  const int mx = hsv_.s * (square - 1) / 255;
  const int my = (255 - hsv_.v) * (h - 1) / 255;
  HGDIOBJ old_brush = SelectObject(mem, GetStockObject(NULL_BRUSH));
  // A dark ring on bright colours and a light ring on dark ones keep it visible.
  HPEN ring = CreatePen(PS_SOLID, 1, hsv_.v > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  HGDIOBJ old_pen = SelectObject(mem, ring);
  // An 11-pixel circle centred on (mx, my).
  Ellipse(mem, mx - 5, my - 5, mx + 6, my + 6);
  // A 5-pixel-high bar at the hue's row, starting 2 pixels into the gap and running to the right
  // edge.
  const int hy = (359 - hsv_.h) * (h - 1) / 359;
  SelectObject(mem, GetStockObject(BLACK_PEN));
  Rectangle(mem, square + StripGap() - 2, hy - 2, w, hy + 3);
  SelectObject(mem, old_pen);
  SelectObject(mem, old_brush);
  DeleteObject(ring);
  BitBlt(dc, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
}

// Maps a point in the box's client area to HSV values. Clamping lets a drag outside the box hold
// the nearest edge. For example, with a height of 256, y = 128 gives v = 255 - 128 * 255 / 255 =
// 127.
void TColorPickerShow::BoxAt(POINT p, bool hue_strip) {
  RECT r;
  GetClientRect(Item(IDC_PICK_HSV), &r);
  const int square = std::max(1, static_cast<int>(r.right) - HueStripWidth() - StripGap());
  const int y = std::clamp(static_cast<int>(p.y), 0, static_cast<int>(r.bottom) - 1);
  // The strip changes only the hue, and the square changes only saturation and value, so each
  // keeps the other's settings.
  if (hue_strip) {
    hsv_.h = 359 - y * 359 / std::max(1, static_cast<int>(r.bottom) - 1);
  } else {
    hsv_.s = std::clamp(static_cast<int>(p.x), 0, square - 1) * 255 / std::max(1, square - 1);
    hsv_.v = 255 - y * 255 / std::max(1, static_cast<int>(r.bottom) - 1);
  }
  InvalidateRect(Item(IDC_PICK_HSV), nullptr, FALSE);
  Changed(L"HSV");
}

LRESULT CALLBACK TColorPickerShow::BoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  auto* me = reinterpret_cast<TColorPickerShow*>(self);
  // Coordinates are read as signed shorts, so a drag left of or above the box gives negative
  // values, which BoxAt clamps.
  const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (msg) {
    case WM_LBUTTONDOWN: {
      RECT r;
      GetClientRect(box, &r);
      // The press decides strip or square for the whole drag. The gap counts as strip.
      me->dragging_hue_ = p.x >= r.right - HueStripWidth() - StripGap();
      // Capture keeps moves arriving while the drag leaves the box.
      SetCapture(box);
      me->BoxAt(p, me->dragging_hue_);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == box) me->BoxAt(p, me->dragging_hue_);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == box) ReleaseCapture();
      return 0;
    case WM_SETCURSOR:
      SetCursor(win::GetProgramCursor(win::kCursorSwallow));
      return TRUE;
    case WM_NCDESTROY:
      // Removes the subclass as the control is destroyed, so BoxProc is not called with a dialog
      // pointer that is going away.
      RemoveWindowSubclass(box, BoxProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(box, msg, wp, lp);
}

}  // namespace cv::tools
