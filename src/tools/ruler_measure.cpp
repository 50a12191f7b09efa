/*
 * Runs one measuring session over a frozen copy of the whole virtual desktop. Open grabs the
 * desktop into frozen_dc_ and covers it with a topmost popup the size of the virtual desktop.
 * Mouse and key input feed Press, Release and Move, which keep start_, end_ and pointer_ in
 * desktop-relative coordinates. Each paint copies frozen pixels into back_dc_, draws the line,
 * cross-hair or rectangle and the label there, and then copies the result to the window. End hides
 * everything and posts kEndMessage, and the ended callback runs from that message, outside any
 * input handler.
 */
#include "tools/ruler_measure.h"

#include <windowsx.h>

#include <algorithm>

#include "common/message_pump.h"
#include "common/text.h"
#include "common/ui_text.h"

namespace cv::tools {
namespace {

constexpr wchar_t kMeasureClass[] = L"CorvaneRulerMeasure";
// A private message of this window. The ruler window uses WM_APP + 41 for its own end notice.
constexpr UINT kEndMessage = WM_APP + 40;

// Sleeps, then dispatches only the WM_PAINT messages pending for this thread, so its windows
// uncovered by hiding the ruler redraw before the grab.
void PumpPaintsAfter(DWORD ms) {
  Sleep(ms);
  MSG m;
  while (PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&m);
}

}  // namespace

RulerMeasure::RulerMeasure(RulerMeasureKind kind, RulerUnit unit, int ppi10, bool with_lens,
                           std::function<void()> ended)
    : kind_(kind), unit_(unit), ppi10_(ppi10), with_lens_(with_lens), ended_(std::move(ended)) {}

// The lens and the window go first. Each DC then gets its original object back before it is
// deleted. frozen_'s bitmap is only selected here and is owned by frozen_; back_bitmap_ is deleted
// after it is deselected.
RulerMeasure::~RulerMeasure() {
  lens_.Destroy();
  Destroy();
  if (back_dc_) {
    SelectObject(back_dc_, back_old_);
    DeleteDC(back_dc_);
  }
  if (back_bitmap_) DeleteObject(back_bitmap_);
  if (frozen_dc_) {
    SelectObject(frozen_dc_, frozen_old_);
    DeleteDC(frozen_dc_);
  }
}

bool RulerMeasure::Open() {
  // What the hidden ruler covered paints first, then the desktop is frozen without the pointer.
  PumpPaintsAfter(50);
  PumpPaintsAfter(150);
  layout_ = capture::CurrentDesktopLayout();
  auto grab = capture::GrabFrozenDesktop(layout_, false);
  if (!grab) return false;
  frozen_ = std::move(*grab);
  HDC screen = GetDC(nullptr);
  frozen_dc_ = CreateCompatibleDC(screen);
  back_dc_ = CreateCompatibleDC(screen);
  // One back buffer the size of the whole virtual desktop, reused by every paint.
  back_bitmap_ = CreateCompatibleBitmap(screen, layout_.width(), layout_.height());
  ReleaseDC(nullptr, screen);
  // On any failure Open returns false and leaves what it created for the destructor to release.
  if (!frozen_dc_ || !back_dc_ || !back_bitmap_) return false;
  frozen_old_ = SelectObject(frozen_dc_, frozen_.bitmap.get());
  back_old_ = SelectObject(back_dc_, back_bitmap_);
  RegisterWindowClass(kMeasureClass, 0, nullptr, LoadCursorW(nullptr, IDC_CROSS));
  const geo::Rect& v = layout_.virtual_desktop;
  // The window covers the virtual desktop exactly, so its client coordinates equal the
  // desktop-relative coordinates that frozen_dc_ uses.
  if (!Create(kMeasureClass, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, v.left, v.top, v.Width(), v.Height(),
              nullptr)) {
    return false;
  }
  POINT at{};
  GetCursorPos(&at);
  // An initial pointer, so the rectangle mode's cross-hair is right before the first mouse move.
  pointer_ = ToDesktopRelative(layout_, geo::Point{at.x, at.y});
  Redraw();
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
  if (with_lens_) ShowLens(pointer_);
  return true;
}

geo::Point RulerMeasure::Snapped(geo::Point p) const {
  // Holding Ctrl snaps only in point-to-point mode, and only once a start point exists.
  if (kind_ == RulerMeasureKind::kPointToPoint && has_start_ && GetKeyState(VK_CONTROL) < 0) return SnapToAxis(start_, p);
  return p;
}

std::wstring RulerMeasure::Label() const {
  // Before the first press the label is empty, so OnPaint draws no label box and the title stays
  // empty.
  if (!has_start_) return L"";
  return win::ToWide(kind_ == RulerMeasureKind::kPointToPoint ? DistanceLabel(start_, end_, unit_, ppi10_)
                                                               : RectangleLabel(start_, end_, unit_, ppi10_));
}

// The first press puts both points at p and starts a drag. A press while following_ fixes the
// second point and ends the session.
void RulerMeasure::Press(geo::Point p) {
  if (!has_start_) {
    has_start_ = pressing_ = true;
    start_ = end_ = p;
  } else if (following_) {
    end_ = Snapped(p);
    End();
    return;
  }
  Redraw();
}

// Ignored unless a press started a drag. A release on the start pixel counts as a click. A release
// anywhere else ends the session with the dragged end point.
void RulerMeasure::Release(geo::Point p) {
  if (!pressing_) return;
  pressing_ = false;
  if (p == start_) {
    following_ = true;  // a click: the second point follows the pointer until the next click
    return;
  }
  end_ = Snapped(p);
  End();
}

// Once a start exists, the end tracks the pointer, both while dragging and after a click.
void RulerMeasure::Move(geo::Point p) {
  pointer_ = Snapped(p);
  if (has_start_) end_ = pointer_;
  Redraw();
  if (with_lens_) ShowLens(pointer_);
}

// ended_posted_ makes Escape, WM_CANCELMODE and the final click post kEndMessage at most once.
// Hiding first uncovers the desktop at once; the window itself is destroyed later by its owner.
void RulerMeasure::End() {
  if (ended_posted_) return;
  ended_posted_ = true;
  lens_.Hide();
  ShowWindow(hwnd(), SW_HIDE);
  PostMessageW(hwnd(), kEndMessage, 0, 0);
}

void RulerMeasure::ShowLens(geo::Point p) {
  // p is desktop-relative; the lens needs screen coordinates and the monitor under the pointer.
  const geo::Point screen = ToScreen(layout_, p);
  const geo::Rect m = MonitorRectAt(layout_, screen);
  std::wstring value;
  std::vector<std::wstring> help;
  if (kind_ == RulerMeasureKind::kPointToPoint) {
    // Before a start exists, the lens shows the label of a zero-length measurement at the pointer.
    value = has_start_ ? Label() : win::ToWide(DistanceLabel(p, p, unit_, ppi10_));
    help = {win::UiText(TextId::kRulerHelpDragFor), win::UiText(TextId::kRulerHelpPoints),
            win::UiText(TextId::kRulerHelpCtrl)};
  } else {
    value = win::ToWide(has_start_ ? RectangleAreaText(start_, end_, unit_, ppi10_) : RectangleAreaText(p, p, unit_, ppi10_));
    help = {win::UiText(TextId::kTipDrag), win::UiText(TextId::kRulerHelpOr), win::UiText(TextId::kRulerHelpCorner),
            win::UiText(TextId::kRulerHelpCornerClick)};
  }
  // Tells the lens that frozen_dc_'s (0, 0) lies at the virtual desktop's top-left on screen.
  const POINT origin{layout_.virtual_desktop.left, layout_.virtual_desktop.top};
  lens_.Show(RECT{m.left, m.top, m.right, m.bottom}, POINT{screen.x, screen.y}, frozen_dc_, origin, value, help);
}

void RulerMeasure::Redraw() {
  const std::wstring label = Label();
  // The title is set only when the text changes, not on every move.
  if (label != title_) {
    title_ = label;
    if (hwnd()) SetWindowTextW(hwnd(), title_.c_str());
  }
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void RulerMeasure::OnPaint(HDC dc, const RECT& dirty) {
  const int w = layout_.width(), h = layout_.height();
  HDC b = back_dc_;
  // Refreshing the dirty part from the frozen pixels also removes the XOR shapes of the last
  // paint, since shapes are always drawn onto a fresh copy.
  BitBlt(b, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, frozen_dc_, dirty.left, dirty.top,
         SRCCOPY);
  HPEN cyan = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
  HGDIOBJ old_pen = SelectObject(b, cyan);
  HGDIOBJ old_brush = SelectObject(b, GetStockObject(NULL_BRUSH));
  const int old_rop = SetROP2(b, R2_XORPEN);
  if (kind_ == RulerMeasureKind::kPointToPoint) {
    if (has_start_) {
      MoveToEx(b, start_.x, start_.y, nullptr);
      LineTo(b, end_.x, end_.y);
    }
  } else if (!has_start_) {
    // Rectangle mode with no corner yet: a full-width and full-height cross-hair through the
    // pointer.
    MoveToEx(b, 0, pointer_.y, nullptr);
    LineTo(b, w, pointer_.y);
    MoveToEx(b, pointer_.x, 0, nullptr);
    LineTo(b, pointer_.x, h);
  } else {
    // The + 1 includes the end pixel, because Rectangle leaves out the right and bottom edges.
    // Example: start (10, 10), end (12, 12) gives Rectangle(10, 10, 13, 13), outlining pixels 10
    // to 12.
    Rectangle(b, std::min(start_.x, end_.x), std::min(start_.y, end_.y), std::max(start_.x, end_.x) + 1,
              std::max(start_.y, end_.y) + 1);
  }
  SetROP2(b, old_rop);
  SelectObject(b, old_brush);
  SelectObject(b, old_pen);
  DeleteObject(cyan);
  // The label beside the pointer, on light yellow with a grey shadow line.
  const std::wstring label = Label();
  if (!label.empty()) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma");
    HGDIOBJ old_font = SelectObject(b, font);
    SIZE extent{};
    GetTextExtentPoint32W(b, label.c_str(), static_cast<int>(label.size()), &extent);
    // The box is two pixels larger than the text, which is drawn at an offset of one.
    const geo::Size size{extent.cx + 2, extent.cy + 2};
    const geo::Rect at = MeasureLabelRect(start_, end_, size, layout_.relative_bounds());
    RECT box{at.left, at.top, at.right, at.bottom};
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 128));
    FillRect(b, &box, yellow);
    DeleteObject(yellow);
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(150, 150, 150));
    SelectObject(b, grey);
    MoveToEx(b, box.left + 1, box.bottom, nullptr);
    LineTo(b, box.right, box.bottom);
    LineTo(b, box.right, box.top);
    // The old pen is put back before grey is deleted; cyan was already deleted above.
    SelectObject(b, old_pen);
    DeleteObject(grey);
    SetBkMode(b, TRANSPARENT);
    SetTextColor(b, RGB(0, 0, 0));
    TextOutW(b, box.left + 1, box.top + 1, label.c_str(), static_cast<int>(label.size()));
    SelectObject(b, old_font);
    DeleteObject(font);
  }
  // The whole buffer goes to the window, whatever the dirty rectangle was.
  BitBlt(dc, 0, 0, w, h, b, 0, 0, SRCCOPY);
}

bool RulerMeasure::OnMouse(UINT msg, POINT client, WPARAM) {
  const geo::Point p{client.x, client.y};
  switch (msg) {
    // Capture keeps the button-up coming to this window.
    case WM_LBUTTONDOWN: SetCapture(hwnd()); Press(p); return true;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd()) ReleaseCapture();
      Release(Snapped(p));
      return true;
    case WM_MOUSEMOVE: Move(p); return true;
    default: return false;
  }
}

// Arrow keys move the system pointer one pixel through NudgePointer. The mouse-move message that
// follows then updates the measurement as a mouse would.
bool RulerMeasure::OnKeyDown(WPARAM vk, LPARAM) {
  POINT at{};
  GetCursorPos(&at);
  switch (vk) {
    case VK_ESCAPE: End(); return true;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: {
      const int dx = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0;
      const int dy = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
      const geo::Point moved = NudgePointer(layout_, {at.x, at.y}, dx, dy);
      SetCursorPos(moved.x, moved.y);
      return true;
    }
    // Acts as a click at the pointer. First press: Press sets the start, and Release at the same
    // point turns following_ on. Second press: Press ends the session, and ended_posted_ stops the
    // Release.
    case VK_SPACE: case VK_RETURN: {
      const geo::Point p = ToDesktopRelative(layout_, geo::Point{at.x, at.y});
      Press(p);
      if (!ended_posted_) Release(Snapped(p));
      return true;
    }
    default: return false;
  }
}

LRESULT RulerMeasure::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    // Losing the mouse mode ends the session; default handling still runs.
    case WM_CANCELMODE: End(); break;
    case kEndMessage:
      // The callback is moved out and cleared before it runs. It therefore runs once, and nothing
      // of this object is touched after it returns.
      if (ended_) {
        auto ended = std::move(ended_);
        ended_ = nullptr;
        ended();  // may destroy this object
      }
      return 0;
    default: break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace cv::tools
