#include "capture/freehand_capture.h"

#include <windowsx.h>

#include "capture/xor_pen.h"
#include "common/cursors.h"
#include "common/text.h"
#include "core/capture/desktop.h"

namespace cv::capture {

namespace {

constexpr UINT_PTR kCloseTimerId = 1;
constexpr UINT kMsgGesture = 0x0119;        // WM_GESTURE
constexpr UINT kMsgGestureNotify = 0x011A;  // WM_GESTURENOTIFY

// Touch input arrives as mouse input only when the window refuses gestures. The entry point exists
// from Windows 7 on, so it is looked up rather than linked.
void BlockGestures(HWND hwnd) {
  struct GestureConfig {
    DWORD id, want, block;
  };
  using SetGestureConfigFn = BOOL(WINAPI*)(HWND, DWORD, UINT, GestureConfig*, UINT);
  static const auto set_config = reinterpret_cast<SetGestureConfigFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetGestureConfig")));
  if (!set_config) return;
  GestureConfig config{0, 0, 1};  // every gesture: none wanted, all blocked
  set_config(hwnd, 0, 1, &config, sizeof(config));
}

}  // namespace

TFreehandCapture::TFreehandCapture(const Image& frozen, const DesktopLayout& desktop, TProgramSettings& settings,
                                   RepeatRecord& repeat)
    : CaptureOverlay(frozen, desktop),
      settings_(settings),
      repeat_(repeat),
      tips_(FreehandTipsLook()),
      close_timer_(*this, kCloseTimerId) {}

bool TFreehandCapture::OnCreate() {
  SetWindowLongPtrW(hwnd(), GWL_STYLE, GetWindowLongPtrW(hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);
  POINT pt{0, 0};
  GetCursorPos(&pt);
  tips_.Create(hwnd(), desktop(), CurrentMonitorIndex(desktop(), {pt.x, pt.y}, 0));
  return true;
}

LRESULT TFreehandCapture::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kMsgGestureNotify:
      BlockGestures(hwnd());
      last_gesture_ms_ = GetTickCount64();
      return DefaultHandling(msg, wp, lp);
    case kMsgGesture:
      last_gesture_ms_ = GetTickCount64();
      return DefaultHandling(msg, wp, lp);
    case WM_LBUTTONDBLCLK:
      if (active() && !closing_) DoubleClick();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (closing_) return 0;  // the picture is taken; Esc must not throw it away now
      break;
    default:
      break;
  }
  return CaptureOverlay::HandleMessage(msg, wp, lp);
}

HCURSOR TFreehandCapture::OverlayCursor() {
  // The zoom cursor says that a click here closes the outline.
  return win::GetProgramCursor(outline_.WouldClose(pointer_) ? win::kCursorZoom : win::kCursorFreeHand);
}

bool TFreehandCapture::TipsOn() const {
  return (settings_.Get(prog::TipsOnFreehand) && settings_.Get(prog::MagnifierHelper)) || show_tips_;
}

void TFreehandCapture::UpdateTips(geo::Point p) { tips_.Update(desktop(), p, TipsOn()); }

bool TFreehandCapture::GestureRecent() const {
  return last_gesture_ms_ != 0 && GetTickCount64() - last_gesture_ms_ < FreehandOutline::kGestureWindowMs;
}

// Every pixel of the outline is inverted exactly once: the line covers `from` but not `to`, so `to`
// is inverted alone, and a `from` that already ended the previous segment is put back once more.
void TFreehandCapture::DrawSegment(HDC screen, geo::Point from, geo::Point to) {
  if (from == to) return;
  const bool from_is_first = !outline_.vertices().empty() && from == outline_.vertices().front() &&
                             outline_.vertices().size() == 1;
  for (HDC dc : {screen, frozen_dc()}) {
    XorPen pen(dc);
    pen.Line(from, to);
    pen.Pixel(to);
    if (!from_is_first) pen.Pixel(from);
  }
}

void TFreehandCapture::EraseRubber(HDC screen) {
  if (rubber_) DrawSegment(screen, rubber_->first, rubber_->second);
  rubber_.reset();
}

// The small cross goes into the working copy only, so that the loupe shows which pixel the pointer
// is on before the outline starts; the centre pixel, crossed twice, keeps its colour.
void TFreehandCapture::DrawMarker(geo::Point p) {
  XorPen pen(frozen_dc());
  pen.Line({p.x - 4, p.y}, {p.x + 5, p.y});
  pen.Line({p.x, p.y - 4}, {p.x, p.y + 5});
}

void TFreehandCapture::OnPaint(HDC dc, const RECT& dirty) {
  if (marker_) DrawMarker(*marker_);
  CaptureOverlay::OnPaint(dc, dirty);
  if (marker_) DrawMarker(*marker_);
}

void TFreehandCapture::OverlayMouseMove(geo::Point p) {
  if (closing_) return;
  UpdateTips(p);
  HDC dc = GetDC(hwnd());
  EraseRubber(dc);
  tips_.SetReadout(win::ToWide(PointerReadout(p)));
  pointer_ = PointerPosition();
  if (!outline_.vertices().empty() && pointer_ != outline_.vertices().back()) {
    DrawSegment(dc, outline_.vertices().back(), pointer_);
    rubber_ = std::make_pair(outline_.vertices().back(), pointer_);
  }
  const size_t before = outline_.vertices().size();
  outline_.Move(pointer_);
  if (outline_.vertices().size() != before) rubber_.reset();  // the rubber segment became outline
  ReleaseDC(hwnd(), dc);
  SetCursor(OverlayCursor());
  if (marker_) DrawMarker(*marker_);
  marker_.reset();
  if (outline_.vertices().empty()) {
    marker_ = pointer_;
    DrawMarker(pointer_);
  }
  tips_.SetLoupe(frozen_dc(), {desktop().width(), desktop().height()}, p);
}

void TFreehandCapture::PrepareVertex(geo::Point p) {
  const auto& v = outline_.vertices();
  if (!v.empty() && v.back() == p) return;
  HDC dc = GetDC(hwnd());
  EraseRubber(dc);
  if (!v.empty()) DrawSegment(dc, v.back(), p);
  ReleaseDC(hwnd(), dc);
  if (marker_) DrawMarker(*marker_);
  marker_.reset();
}

void TFreehandCapture::OverlayButtonDown(UINT button_msg, geo::Point) {
  if (closing_ || button_msg != WM_LBUTTONDOWN) return;
  const geo::Point p = PointerPosition();
  PrepareVertex(p);
  outline_.LeftDown(p);
}

void TFreehandCapture::OverlayButtonUp(UINT button_msg, geo::Point) {
  if (closing_) return;
  if (button_msg != WM_LBUTTONUP) {
    EndOverlay(false);
    return;
  }
  if (outline_.LeftUp(GestureRecent())) Finish();
}

void TFreehandCapture::DoubleClick() {
  if (outline_.DoubleClick()) {
    Finish();
    return;
  }
  // Too few vertices to close: the second click still counts as a click.
  OverlayButtonDown(WM_LBUTTONDOWN, PointerPosition());
}

bool TFreehandCapture::OverlayKey(WPARAM vk) {
  if (closing_) return true;
  switch (vk) {
    case VK_SPACE:
    case VK_RETURN: {
      const geo::Point p = PointerPosition();
      PrepareVertex(p);
      const bool finish = vk == VK_SPACE ? outline_.Space(p) : outline_.Enter(p);
      if (finish) Finish();
      return true;
    }
    case VK_F1:
      settings_.Set(prog::TipsOnFreehand, !settings_.Get(prog::TipsOnFreehand));
      if (!settings_.Get(prog::MagnifierHelper)) show_tips_ = !show_tips_;
      UpdateTips(PointerPosition());
      return true;
    default:
      return NudgeByArrowKey(vk);
  }
}

void TFreehandCapture::Finish() {
  closing_ = true;
  result_ = outline_.vertices();
  repeat_.SetFreehand(desktop(), result_);
  tips_.HideAll();
  // Closing a moment later lets the click that finished end on the overlay, not on what lies below.
  close_timer_.Start(100);
}

void TFreehandCapture::OnTimer(UINT_PTR id) {
  if (id != kCloseTimerId) return;
  close_timer_.Stop();
  EndOverlay(true);
}

}  // namespace cv::capture
