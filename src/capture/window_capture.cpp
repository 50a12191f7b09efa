/*
 * Implements the window-picking overlay around a WindowPicker that decides what is hovered, marked
 * and chosen. Each mouse move asks the picker; when the hovered object changes, the old red
 * outline is painted over with frozen-screen pixels and the new one is drawn. Clicks and keys are
 * turned into picker outcomes, and Act records the chosen windows in the repeat record before
 * ending the overlay. Full paints follow the picker's paint plan: the frozen screen or white, then
 * each listed window through its own region, inverted when the plan says so, then the outline. In
 * multiple-selection mode, paint requests wait on a 100 ms timer that repaints once.
 */
#include "capture/window_capture.h"

#include <vector>

#include "core/capture/desktop.h"
#include "core/capture/shape_cut.h"

namespace cv::capture {

namespace {

// OnTimer checks this id, so timers with other ids never trigger a repaint.
constexpr UINT_PTR kRefreshTimerId = 1;

// A system region of the same pixels; none for an empty region.
HRGN ToHrgn(const geo::Region& region) {
  const std::vector<geo::Rect> rects = region.Rects();
  if (rects.empty()) return nullptr;
  // The rectangles follow the header directly in one block, so three rectangles need
  // sizeof(RGNDATAHEADER) plus 3 × 16 bytes.
  std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  const geo::Rect box = region.Box();
  data->rdh.rcBound = RECT{box.left, box.top, box.right, box.bottom};
  auto* out = reinterpret_cast<RECT*>(data->Buffer);
  for (size_t i = 0; i < rects.size(); ++i) out[i] = RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
  // The caller owns the returned region and must delete it, as DrawOutline, EraseOutline and
  // PaintAll do.
  return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

PickModifiers CurrentModifiers() {
  // The high bit of GetKeyState means the key is down at the time of the message being handled;
  // the order is Shift, Ctrl, Alt.
  return PickModifiers{(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                       (GetKeyState(VK_MENU) & 0x8000) != 0};
}

}  // namespace

TWindowCapture::TWindowCapture(const Image& frozen, const DesktopLayout& desktop, WindowMap& map,
                               TProgramSettings& settings, RepeatRecord& repeat)
    : CaptureOverlay(frozen, desktop),
      settings_(settings),
      repeat_(repeat),
      picker_(map),
      tips_(WindowTipsLook()),
      refresh_timer_(*this, kRefreshTimerId) {}

bool TWindowCapture::OnCreate() {
  // With WS_CLIPCHILDREN the overlay's device contexts leave out child window areas, which
  // PaintAll's clip combining relies on.
  SetWindowLongPtrW(hwnd(), GWL_STYLE, GetWindowLongPtrW(hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);
  POINT pt{0, 0};
  GetCursorPos(&pt);
  // The tips start on the monitor that holds the cursor when the overlay is created.
  tips_.Create(hwnd(), desktop(), CurrentMonitorIndex(desktop(), {pt.x, pt.y}, 0));
  return true;
}

HCURSOR TWindowCapture::OverlayCursor() { return LoadCursorW(nullptr, IDC_HAND); }

LRESULT TWindowCapture::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Key-ups are taken here only while the overlay is active; otherwise they go to the base
  // handler.
  if ((msg == WM_KEYUP || msg == WM_SYSKEYUP) && active()) {
    // When the picker reports that the key-up changed its view, the whole overlay is redrawn and
    // the move handler is replayed, so the outline and tips match the pointer again.
    if (picker_.KeyUp(tips_.panels())) {
      Repaint();
      tips_.Sync();
      OverlayMouseMove(PointerPosition());
    }
    // While active, every key-up is consumed, including those the picker ignores.
    return 0;
  }
  return CaptureOverlay::HandleMessage(msg, wp, lp);
}

void TWindowCapture::DrawOutline(HDC dc, const WinObject& object) {
  // An empty outline region gives no system region, so nothing is drawn.
  HRGN outline = ToHrgn(OutlineRegion(object));
  if (!outline) return;
  // The brush and region are created on each call and freed right after filling.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRgn(dc, outline, red);
  DeleteObject(red);
  DeleteObject(outline);
}

// Puts back the four bands the outline lies in, as the screen showed them before: the frozen screen,
// with the marked windows inverted on it in multiple-selection mode.
void TWindowCapture::EraseOutline(HDC dc, const WinObject& object) {
  // In single-selection mode the list stays empty, so only plain frozen pixels are copied back.
  const std::vector<const WinObject*> marked =
      picker_.multi_select() ? picker_.Marked() : std::vector<const WinObject*>{};
  for (const geo::Rect& band : OutlineBands(object.bounds)) {
    BitBlt(dc, band.left, band.top, band.Width(), band.Height(), frozen_dc(), band.left, band.top, SRCCOPY);
    for (const WinObject* m : marked) {
      const geo::Region part = m->region.ClipTo(band);
      HRGN clip = ToHrgn(part);
      if (!clip) continue;
      // Clipping to the marked window's part of the band inverts only its true shape, not its
      // whole bounding box.
      SelectClipRgn(dc, clip);
      const geo::Rect r = part.Box();
      BitBlt(dc, r.left, r.top, r.Width(), r.Height(), frozen_dc(), r.left, r.top, NOTSRCCOPY);
      SelectClipRgn(dc, nullptr);
      DeleteObject(clip);
    }
  }
}

void TWindowCapture::PaintAll(HDC dc) {
  // The plan decides the background, which windows show through, whether they are inverted, and
  // which outline is drawn.
  const WindowPicker::PaintPlan plan = picker_.Paint();
  const int w = desktop().width();
  const int h = desktop().height();
  if (plan.white_background) {
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  } else {
    BitBlt(dc, 0, 0, w, h, frozen_dc(), 0, 0, SRCCOPY);
  }
  for (const WinObject* o : plan.through) {
    HRGN clip = ToHrgn(o->region);
    if (!clip) continue;
    // Combined with the DC's own clip (the dirty area, the tips panels left out).
    ExtSelectClipRgn(dc, clip, RGN_AND);
    const geo::Rect r = o->region.Box();
    BitBlt(dc, r.left, r.top, r.Width(), r.Height(), frozen_dc(), r.left, r.top, plan.inverted ? NOTSRCCOPY : SRCCOPY);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
  }
  // The outline is drawn last, so it lies above the windows drawn through.
  if (plan.outline) DrawOutline(dc, *plan.outline);
}

void TWindowCapture::Repaint() {
  // Draws outside WM_PAINT through a fresh window DC, covering the whole desktop area.
  HDC dc = GetDC(hwnd());
  PaintAll(dc);
  ReleaseDC(hwnd(), dc);
}

void TWindowCapture::OnPaint(HDC dc, const RECT&) {
  // With marked windows a full repaint draws each through its shape; the system's requests come in
  // bursts (a tips panel moving), so they are gathered into one.
  if (picker_.multi_select()) {
    refresh_timer_.Start(100);
    return;
  }
  PaintAll(dc);
}

void TWindowCapture::OnTimer(UINT_PTR id) {
  if (id != kRefreshTimerId) return;
  // The timer is stopped first, so a burst of paint requests leads to a single repaint.
  refresh_timer_.Stop();
  // In the highlight view the Shift handler has already painted, so nothing is redrawn.
  if (!picker_.highlight_view()) Repaint();
}

void TWindowCapture::OverlayMouseMove(geo::Point p) {
  // The first mouse move activates the picker.
  if (!picker_.active()) picker_.Activate();
  // While the highlight view is shown, neither the tips nor the outline follow the pointer.
  if (picker_.highlight_view()) return;
  tips_.Update(desktop(), p, settings_.Get(prog::TipsOnWindows));
  const WinObject* before = picker_.current();
  // When Hover reports no change, the outline already drawn stays as it is.
  if (!picker_.Hover(p)) return;
  HDC dc = GetDC(hwnd());
  // `before` is null on the first hover. After Hover reports a change, current() is expected to be
  // set.
  if (before) EraseOutline(dc, *before);
  DrawOutline(dc, *picker_.current());
  ReleaseDC(hwnd(), dc);
}

void TWindowCapture::OverlayButtonUp(UINT button_msg, geo::Point) {
  // Any button message other than left or right counts as middle.
  const PickButton button = button_msg == WM_LBUTTONUP   ? PickButton::kLeft
                            : button_msg == WM_RBUTTONUP ? PickButton::kRight
                                                         : PickButton::kMiddle;
  // These are taken before Release, so the code can tell whether the release turned on marking or
  // changed the marked count.
  const bool was_multi = picker_.multi_select();
  const size_t marked_before = picker_.Marked().size();
  const WindowPicker::Outcome outcome = picker_.Release(button, CurrentModifiers());
  if (outcome == WindowPicker::Outcome::kNone) {
    // A Ctrl-click marked a window: show it inverted.
    if (picker_.multi_select() && (!was_multi || picker_.Marked().size() != marked_before)) Repaint();
    return;
  }
  Act(outcome);
}

void TWindowCapture::Act(WindowPicker::Outcome outcome) {
  switch (outcome) {
    case WindowPicker::Outcome::kFinishWindow:
      // A single window is taken as the one under the pointer, and its handle is kept for a repeat
      // capture.
      chosen_ = {picker_.current()};
      several_ = false;
      repeat_.SetWindow(desktop(), picker_.current()->handle);
      break;
    case WindowPicker::Outcome::kFinishMarked: {
      chosen_ = picker_.Marked();
      several_ = true;
      // The repeat record gets the handles CutWindows reports for the chosen set.
      repeat_.SetWindows(desktop(), CutWindows(chosen_).handles);
      break;
    }
    case WindowPicker::Outcome::kCancel:
    case WindowPicker::Outcome::kNone:
      // A cancel or no outcome ends the overlay as failed, without hiding the tips or recording a
      // repeat.
      EndOverlay(false);
      return;
  }
  tips_.HideAll();
  // Success needs at least one chosen window; for example, kFinishMarked with nothing marked ends
  // like a cancel.
  EndOverlay(!chosen_.empty());
}

bool TWindowCapture::OverlayKey(WPARAM vk) {
  switch (vk) {
    case VK_RETURN:
    case VK_SPACE:
      // In the Shift highlight view too: it shows what Enter will take.
      Act(picker_.Confirm());
      return true;
    case VK_SHIFT:
      // Repeated Shift key-downs while the highlight view is up are consumed without redrawing.
      if (!picker_.highlight_view()) {
        picker_.ShiftDown(tips_.panels());
        tips_.Sync();
        Repaint();
      }
      return true;
    case VK_F1:
      // F1 flips the stored setting and applies it at once at the pointer.
      settings_.Set(prog::TipsOnWindows, !settings_.Get(prog::TipsOnWindows));
      tips_.Update(desktop(), PointerPosition(), settings_.Get(prog::TipsOnWindows));
      return true;
    default:
      // Returning false leaves the key to the overlay's default handling.
      return false;
  }
}

}  // namespace cv::capture
