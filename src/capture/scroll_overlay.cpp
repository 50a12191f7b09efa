/*
 * Runs the scrolling capture's overlay on the frozen screen in three stages: picking a window,
 * drawing a region, then clicking the scroll arrow. In the window stage the picker's current
 * window is outlined in red and erased by copying the frozen image back over its outline bands.
 * Ctrl switches to the region stage, where the crosshair and then the rubber band are drawn with
 * an XOR pen on both the screen and the frozen image, so drawing the same shape again removes it.
 * An accepted region leads to the arrow stage, where a yellow hint follows the pointer. A left
 * release that completes a choice fills choice_ and ends the overlay with success, and any other
 * button release ends it without.
 */
#include "capture/scroll_overlay.h"

#include <algorithm>
#include <vector>

#include "capture/xor_pen.h"
#include "common/cursors.h"
#include "common/dpi.h"
#include "common/ui_text.h"
#include "core/capture/desktop.h"
#include "core/scroll/scroll_rules.h"

namespace cv::capture {

namespace {

// Fill of the arrow hint box; the shadow colour is used for the one-pixel line along the box's
// bottom and right edges.
constexpr COLORREF kHintYellow = RGB(255, 255, 128);
constexpr COLORREF kHintShadow = RGB(150, 150, 150);
// The click on the arrow counts only once the stage has been shown for a moment: the release of
// the region's second click must not count.
constexpr auto kArrowClickDelay = std::chrono::milliseconds(300);

// Each line joins two texts, one per method, and the same lines are shown in both corners.
TipsLook ScrollWindowTipsLook() {
  TipsLook look{kWindowTips, false, 0, {}, {}};
  look.top_left_lines = {std::wstring(win::UiText(TextId::kScrollTipAutomatic)) + win::UiText(TextId::kScrollTipClick),
                         std::wstring(win::UiText(TextId::kScrollTipCustom)) + win::UiText(TextId::kScrollTipHoldCtrl)};
  look.bottom_right_lines = look.top_left_lines;
  return look;
}

// Starts from the rectangle overlay's look and keeps its settings, replacing only the lines with
// the custom method's steps.
TipsLook ScrollRegionTipsLook() {
  TipsLook look = RectangleTipsLook();
  look.top_left_lines = {win::UiText(TextId::kScrollTipCustom), win::UiText(TextId::kScrollTipSteps),
                         win::UiText(TextId::kScrollTipSelectRegion), win::UiText(TextId::kScrollTipClickArrow)};
  look.bottom_right_lines = look.top_left_lines;
  return look;
}

// ORs one rectangle region per part into a GDI region; an empty region gives an empty HRGN, and
// the caller must delete the result.
HRGN ToHrgn(const geo::Region& region) {
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  for (const geo::Rect& r : region.Rects()) {
    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(out, out, part, RGN_OR);
    DeleteObject(part);
  }
  return out;
}

}  // namespace

TScrollCapture::TScrollCapture(const Image& frozen, const DesktopLayout& desktop, WindowMap& map,
                               TProgramSettings& settings)
    : CaptureOverlay(frozen, desktop),
      settings_(settings),
      picker_(map),
      window_tips_(ScrollWindowTipsLook()),
      region_tips_(ScrollRegionTipsLook()) {}

// The monitor under the pointer is the one the tips of both stages start on.
bool TScrollCapture::OnCreate() {
  SetWindowLongPtrW(hwnd(), GWL_STYLE, GetWindowLongPtrW(hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);
  POINT pt{0, 0};
  GetCursorPos(&pt);
  const int monitor = CurrentMonitorIndex(desktop(), {pt.x, pt.y}, 0);
  window_tips_.Create(hwnd(), desktop(), monitor);
  region_tips_.Create(hwnd(), desktop(), monitor);
  return true;
}

HCURSOR TScrollCapture::OverlayCursor() {
  switch (stage_) {
    case Stage::kWindow: return LoadCursorW(nullptr, IDC_HAND);
    case Stage::kRegion: return win::GetProgramCursor(win::kCursorCross);
    // The arrow cursor changes with the side of the pointer the hint sits on, so DrawHint resets
    // the cursor when that side changes.
    case Stage::kArrow: return win::GetProgramCursor(hint_right_ ? win::kCursorDownArrow2 : win::kCursorDownArrow1);
  }
  // Reached only if stage_ holds a value outside the three stages.
  return LoadCursorW(nullptr, IDC_ARROW);
}

LRESULT TScrollCapture::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Every Ctrl release is swallowed here; only in the region stage, before a corner is set, does
  // it return to the automatic method, so once a corner exists the custom method stays.
  if ((msg == WM_KEYUP || msg == WM_SYSKEYUP) && active() && wp == VK_CONTROL) {
    // Ctrl let go before a corner was set: back to the automatic method.
    if (stage_ == Stage::kRegion && !band_.has_anchor()) LeaveCustom();
    return 0;
  }
  // The second press of a quick double click arrives as WM_LBUTTONDBLCLK, so it is handled as a
  // plain left press at the pointer and is not lost.
  if (msg == WM_LBUTTONDBLCLK) {
    if (active()) OverlayButtonDown(WM_LBUTTONDOWN, PointerPosition());
    return 0;
  }
  return CaptureOverlay::HandleMessage(msg, wp, lp);
}

// ---- The automatic method ----

void TScrollCapture::DrawOutline(HDC dc, const WinObject& object) {
  HRGN outline = ToHrgn(OutlineRegion(object));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRgn(dc, outline, red);
  DeleteObject(red);
  DeleteObject(outline);
}

// Must be given the same object that was outlined, since only that object's bands are copied back
// from the frozen image.
void TScrollCapture::EraseOutline(HDC dc, const WinObject& object) {
  for (const geo::Rect& band : OutlineBands(object.bounds))
    BitBlt(dc, band.left, band.top, band.Width(), band.Height(), frozen_dc(), band.left, band.top, SRCCOPY);
}

void TScrollCapture::OverlayMouseMove(geo::Point p) {
  if (stage_ == Stage::kWindow) {
    // The picker is activated on the first move in the window stage rather than at creation.
    if (!picker_.active()) picker_.Activate();
    window_tips_.Update(desktop(), p, true);
    const WinObject* before = picker_.current();
    // Hover returning false means nothing to redraw; otherwise the old outline is erased before
    // the new one is drawn.
    if (!picker_.Hover(p)) return;
    HDC dc = GetDC(hwnd());
    if (before) EraseOutline(dc, *before);
    DrawOutline(dc, *picker_.current());
    ReleaseDC(hwnd(), dc);
    return;
  }
  HDC dc = GetDC(hwnd());
  if (stage_ == Stage::kRegion) {
    region_tips_.Update(desktop(), p, settings_.Get(prog::TipsOnRectangle));
    if (!band_.has_anchor()) {
      // Before a corner is set the crosshair follows the pointer: the previous one is XORed away,
      // then the new one is drawn.
      if (crosshair_) DrawCrosshair(dc, *crosshair_);
      crosshair_ = p;
      DrawCrosshair(dc, p);
    } else {
      // The band last drawn is XORed off using the stored corners, since band_ has already moved
      // by the time it would be read.
      if (drawn_band_) DrawBand(dc, drawn_band_->first, drawn_band_->second);
      band_.Move(p);
      drawn_band_ = std::make_pair(band_.anchor(), band_.corner());
      DrawBand(dc, drawn_band_->first, drawn_band_->second);
    }
    // The loupe reads the frozen image, which also carries the XOR marks, so it shows the
    // crosshair and band too.
    region_tips_.SetLoupe(frozen_dc(), {desktop().width(), desktop().height()}, p);
  } else {
    EraseHint(dc);
    DrawHint(dc, p);
  }
  ReleaseDC(hwnd(), dc);
}

void TScrollCapture::OverlayButtonDown(UINT button_msg, geo::Point p) {
  // Only left presses in the region stage start anything; the crosshair is removed because the
  // band takes its place.
  if (button_msg != WM_LBUTTONDOWN || stage_ != Stage::kRegion) return;
  if (crosshair_) {
    HDC dc = GetDC(hwnd());
    DrawCrosshair(dc, *crosshair_);
    ReleaseDC(hwnd(), dc);
    crosshair_.reset();
  }
  band_.LeftDown(p);
}

void TScrollCapture::OverlayButtonUp(UINT button_msg, geo::Point p) {
  if (button_msg != WM_LBUTTONUP) {
    EndOverlay(false);
    return;
  }
  switch (stage_) {
    case Stage::kWindow:
      // A click with no window under the pointer does nothing and the overlay stays.
      if (picker_.current()) {
        choice_.window = picker_.current();
        window_tips_.HideAll();
        EndOverlay(true);
      }
      return;
    case Stage::kRegion: {
      if (band_.LeftUp(p) == RubberBand::Outcome::kFinished) RegionButtonUp();
      return;
    }
    case Stage::kArrow:
      // Releases within 300 ms of entering the arrow stage are ignored.
      if (std::chrono::steady_clock::now() - arrow_stage_start_ < kArrowClickDelay) return;
      choice_.custom = true;
      // Keeps the point at least one pixel off each desktop edge; with a width of 1920, x 0
      // becomes 1 and x 1919 becomes 1918.
      choice_.arrow = {std::clamp(p.x, 1, desktop().width() - 2), std::clamp(p.y, 1, desktop().height() - 2)};
      EndOverlay(true);
      return;
  }
}

// ---- The custom method ----

void TScrollCapture::EnterCustom() {
  // Ctrl's key repeat keeps calling this, so it acts only from the window stage.
  if (stage_ != Stage::kWindow) return;
  HDC dc = GetDC(hwnd());
  if (picker_.current()) EraseOutline(dc, *picker_.current());
  stage_ = Stage::kRegion;
  window_tips_.HideAll();
  const geo::Point p = PointerPosition();
  crosshair_ = p;
  DrawCrosshair(dc, p);
  ReleaseDC(hwnd(), dc);
  region_tips_.Update(desktop(), p, settings_.Get(prog::TipsOnRectangle));
  region_tips_.SetLoupe(frozen_dc(), {desktop().width(), desktop().height()}, p);
  SetCursor(OverlayCursor());
}

void TScrollCapture::LeaveCustom() {
  HDC dc = GetDC(hwnd());
  ClearCustomMarks(dc);
  ReleaseDC(hwnd(), dc);
  region_tips_.HideAll();
  stage_ = Stage::kWindow;
  band_ = RubberBand();
  if (picker_.current()) {
    dc = GetDC(hwnd());
    DrawOutline(dc, *picker_.current());
    ReleaseDC(hwnd(), dc);
  }
  // Refreshes the tips and the hovered window for where the pointer is now.
  OverlayMouseMove(PointerPosition());
  SetCursor(OverlayCursor());
}

void TScrollCapture::RegionButtonUp() {
  const geo::Rect region = band_.Selection();
  if (!scroll::CustomRegionAccepted(region)) {
    // Too small: the release counts as the first click of the two-click method.
    band_.LeftUp(band_.anchor());
    return;
  }
  choice_.region = region;
  EnterArrowStage();
}

void TScrollCapture::EnterArrowStage() {
  HDC dc = GetDC(hwnd());
  ClearCustomMarks(dc);
  stage_ = Stage::kArrow;
  region_tips_.HideAll();
  // Start time for the delay that ignores the region's own release.
  arrow_stage_start_ = std::chrono::steady_clock::now();
  DrawHint(dc, PointerPosition());
  ReleaseDC(hwnd(), dc);
  SetCursor(OverlayCursor());
}

// Each mark is XORed once more to remove it and then forgotten, so a later clear does not draw it
// back.
void TScrollCapture::ClearCustomMarks(HDC dc) {
  if (crosshair_) DrawCrosshair(dc, *crosshair_);
  crosshair_.reset();
  if (drawn_band_) DrawBand(dc, drawn_band_->first, drawn_band_->second);
  drawn_band_.reset();
}

void TScrollCapture::DrawCrosshair(HDC screen, geo::Point p) {
  // Drawn on the frozen image as well, so copies from it keep the marks and a second XOR restores
  // both.
  for (HDC dc : {screen, frozen_dc()}) {
    XorPen pen(dc);
    pen.Line({0, p.y}, {desktop().width(), p.y});
    pen.Line({p.x, 0}, {p.x, desktop().height()});
  }
}

void TScrollCapture::DrawBand(HDC screen, geo::Point a, geo::Point b) {
  for (HDC dc : {screen, frozen_dc()}) {
    XorPen pen(dc);
    pen.MoveTo(a);
    pen.LineTo({b.x, a.y});
    pen.LineTo(b);
    pen.LineTo({a.x, b.y});
    pen.LineTo(a);
  }
}

// The hint is drawn on the screen only and put back from the frozen screen.
void TScrollCapture::DrawHint(HDC dc, geo::Point p) {
  const wchar_t* text = win::UiText(TextId::kScrollArrowHint);
  HGDIOBJ old_font = SelectObject(dc, win::Font(win::UiFont::kOverlayTips));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
  // Three pixels of padding on each side: text of 100 x 16 gives a 106 x 22 box.
  const geo::Size box{extent.cx + 6, extent.cy + 6};
  const scroll::HintPlace place = scroll::HintPosition(p, box, {0, 0, desktop().width(), desktop().height()});
  const bool side_changed = place.right_side != hint_right_;
  hint_right_ = place.right_side;
  RECT r{place.at.x, place.at.y, place.at.x + box.width, place.at.y + box.height};
  HBRUSH yellow = CreateSolidBrush(kHintYellow);
  FillRect(dc, &r, yellow);
  DeleteObject(yellow);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  HPEN grey = CreatePen(PS_SOLID, 1, kHintShadow);
  HGDIOBJ old_pen = SelectObject(dc, grey);
  // The shadow runs one pixel outside the box along the bottom and up the right side.
  MoveToEx(dc, r.left + 1, r.bottom, nullptr);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, old_pen);
  DeleteObject(grey);
  // One pixel wider and taller than the box to cover the shadow, so EraseHint removes it too; the
  // 106 x 22 box gives 107 x 23.
  hint_box_ = RECT{r.left, r.top, r.right + 1, r.bottom + 1};
  if (side_changed) SetCursor(OverlayCursor());
}

void TScrollCapture::EraseHint(HDC dc) {
  // Does nothing when no hint is showing.
  if (!hint_box_) return;
  const RECT r = *hint_box_;
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, frozen_dc(), r.left, r.top, SRCCOPY);
  hint_box_.reset();
}

void TScrollCapture::OverlayPaint(HDC dc) {
  if (stage_ == Stage::kWindow && picker_.current()) DrawOutline(dc, *picker_.current());
  if (stage_ == Stage::kArrow && hint_box_) {
    // On repaint the box is forgotten without copying from the frozen image, then the hint is
    // drawn again at the pointer.
    hint_box_.reset();
    DrawHint(dc, PointerPosition());
  }
}

bool TScrollCapture::OverlayKey(WPARAM vk) {
  switch (vk) {
    case VK_CONTROL:
      EnterCustom();
      return true;
    // Return and Space act as a click at the pointer; in the region stage the first sets a corner
    // and a later one confirms the band. In the arrow stage they are consumed and do nothing.
    case VK_RETURN:
    case VK_SPACE:
      if (stage_ == Stage::kWindow) {
        OverlayButtonUp(WM_LBUTTONUP, PointerPosition());
      } else if (stage_ == Stage::kRegion) {
        if (!band_.has_anchor()) {
          OverlayButtonDown(WM_LBUTTONDOWN, PointerPosition());
        } else if (band_.Confirm(PointerPosition()) == RubberBand::Outcome::kFinished) {
          RegionButtonUp();
        }
      }
      return true;
    default:
      // Other keys nudge only in the region stage; elsewhere they are left unhandled.
      return stage_ == Stage::kRegion && NudgeByArrowKey(vk);
  }
}

}  // namespace cv::capture
