/*
 * Runs the rectangle selection on top of a frozen screen: a full-desktop crosshair follows the
 * pointer until the first corner is set, then a rubber band and its size label do. The crosshair
 * and the band are drawn with an XOR pen on both the screen and the working copy, so drawing the
 * same figure again removes it from both. The label goes to the screen only and is erased by
 * copying working-copy pixels back. RubberBand decides when a selection is finished, and Finish
 * then stores it and ends the overlay.
 */
#include "capture/rect_capture.h"

#include <windowsx.h>

#include <string>

#include "capture/xor_pen.h"
#include "common/cursors.h"
#include "common/dpi.h"
#include "common/text.h"
#include "core/capture/desktop.h"

namespace cv::capture {

TRectCapture::TRectCapture(const Image& frozen, const DesktopLayout& desktop, TProgramSettings& settings,
                           RepeatRecord& repeat)
    : CaptureOverlay(frozen, desktop), settings_(settings), repeat_(repeat), tips_(RectangleTipsLook()) {}

bool TRectCapture::OnCreate() {
  // The tips panels are child windows; the crosshair and the band must not be drawn over them.
  SetWindowLongPtrW(hwnd(), GWL_STYLE, GetWindowLongPtrW(hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);
  POINT pt{0, 0};
  GetCursorPos(&pt);
  tips_.Create(hwnd(), desktop(), CurrentMonitorIndex(desktop(), {pt.x, pt.y}, 0));
  return true;
}

LRESULT TRectCapture::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The second click of the two-click method may come as a double click.
  if (msg == WM_LBUTTONDBLCLK) {
    // A double click is handled as a plain left press, and only while the overlay is active; the
    // message is consumed either way.
    if (active()) OverlayButtonDown(WM_LBUTTONDOWN, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    return 0;
  }
  return CaptureOverlay::HandleMessage(msg, wp, lp);
}

HCURSOR TRectCapture::OverlayCursor() { return win::GetProgramCursor(win::kCursorCross); }

bool TRectCapture::TipsOn() const {
  return (settings_.Get(prog::TipsOnRectangle) && settings_.Get(prog::MagnifierHelper)) || show_tips_;
}

void TRectCapture::UpdateTips(geo::Point p) { tips_.Update(desktop(), p, TipsOn()); }

void TRectCapture::DrawCrosshair(HDC screen, geo::Point p) {
  // Because an XOR line drawn twice at the same place restores the pixels, drawing the last
  // crosshair again is how it gets removed.
  for (HDC dc : {screen, frozen_dc()}) {
    XorPen pen(dc);
    pen.Line({0, p.y}, {desktop().width(), p.y});
    pen.Line({p.x, 0}, {p.x, desktop().height()});
  }
}

void TRectCapture::DrawBand(HDC screen, const Band& band) {
  const geo::Point a = band.from, b = band.to;
  for (HDC dc : {screen, frozen_dc()}) {
    XorPen pen(dc);
    pen.MoveTo(a);
    pen.LineTo({b.x, a.y});
    pen.LineTo(b);
    pen.LineTo({a.x, b.y});
    pen.LineTo(a);
  }
}

// The size label is drawn on the screen only; the working copy never holds it.
void TRectCapture::DrawLabel(HDC dc) {
  if (!drawn_) return;
  const std::wstring text = win::ToWide(SizeLabelText(SelectionSize(drawn_->from, drawn_->to)));
  HGDIOBJ old_font = SelectObject(dc, win::Font(win::UiFont::kOverlayLabel));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  const geo::Point at =
      PlaceSizeLabel(drawn_->from, drawn_->to, {extent.cx, extent.cy}, {desktop().width(), desktop().height()});
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old_font);
  // A grey line runs along the bottom and right edges up to one pixel above the box; R2_COPYPEN
  // makes it a plain copy whatever mix mode the DC holds.
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(150, 150, 150));
  HGDIOBJ old_pen = SelectObject(dc, grey);
  const int old_rop = SetROP2(dc, R2_COPYPEN);
  MoveToEx(dc, at.x, at.y + extent.cy, nullptr);
  LineTo(dc, at.x + extent.cx, at.y + extent.cy);
  LineTo(dc, at.x + extent.cx, at.y - 1);
  SetROP2(dc, old_rop);
  SelectObject(dc, old_pen);
  DeleteObject(grey);
  label_box_ = RECT{at.x, at.y, at.x + extent.cx, at.y + extent.cy};
}

void TRectCapture::EraseLabel(HDC screen) {
  if (!label_box_) return;
  const RECT r = *label_box_;
  // The copy takes 4 extra pixels on each side, which includes the grey line one pixel above the
  // box.
  BitBlt(screen, r.left - 4, r.top - 4, r.right - r.left + 8, r.bottom - r.top + 8, frozen_dc(), r.left - 4,
         r.top - 4, SRCCOPY);
  label_box_.reset();
}

void TRectCapture::OverlayMouseMove(geo::Point p) {
  UpdateTips(p);
  HDC dc = GetDC(hwnd());
  if (!band_.has_anchor()) {
    if (crosshair_) DrawCrosshair(dc, *crosshair_);
    crosshair_ = p;
    DrawCrosshair(dc, p);
  } else {
    // The old band is removed from both DCs before the label is erased, so the pixels copied back
    // come from a working copy without that band.
    if (drawn_) DrawBand(dc, *drawn_);
    drawn_.reset();
    EraseLabel(dc);
    band_.Move(PointerPosition());
    drawn_ = Band{band_.anchor(), band_.corner()};
    DrawBand(dc, *drawn_);
    DrawLabel(dc);
  }
  ReleaseDC(hwnd(), dc);
  std::optional<geo::Size> size;
  if (band_.has_anchor()) size = SelectionSize(band_.anchor(), band_.corner());
  tips_.SetReadout(win::ToWide(RectangleReadout(p, size)));
  // The loupe reads the working copy, so the crosshair and the band show enlarged in it.
  tips_.SetLoupe(frozen_dc(), {desktop().width(), desktop().height()}, p);
}

void TRectCapture::OverlayButtonDown(UINT button_msg, geo::Point) {
  if (button_msg != WM_LBUTTONDOWN) return;
  // Once a press arrives, the crosshair is removed for good and the band takes its place.
  if (crosshair_) {
    HDC dc = GetDC(hwnd());
    DrawCrosshair(dc, *crosshair_);
    ReleaseDC(hwnd(), dc);
    crosshair_.reset();
  }
  band_.LeftDown(PointerPosition());
}

void TRectCapture::OverlayButtonUp(UINT button_msg, geo::Point) {
  // Releasing any button other than the left one cancels the overlay.
  if (button_msg != WM_LBUTTONUP) {
    EndOverlay(false);
    return;
  }
  // Any outcome other than kFinished keeps the overlay open, as after the first click of the
  // two-click method.
  if (band_.LeftUp(PointerPosition()) == RubberBand::Outcome::kFinished) Finish();
}

void TRectCapture::Finish() {
  selection_ = band_.Selection();
  repeat_.SetRectangle(desktop(), *selection_);
  tips_.HideAll();
  // The picture is cut from the untouched frozen screen, so the band needs no erasing first.
  EndOverlay(true);
}

bool TRectCapture::OverlayKey(WPARAM vk) {
  switch (vk) {
    case VK_RETURN:
    case VK_SPACE:
      // Enter and Space stand in for the left button: the first press anchors a corner at the
      // pointer, and the next acts as the release.
      if (!band_.has_anchor()) {
        OverlayButtonDown(WM_LBUTTONDOWN, PointerPosition());
      } else {
        OverlayButtonUp(WM_LBUTTONUP, PointerPosition());
      }
      return true;
    case VK_F1:
      settings_.Set(prog::TipsOnRectangle, !settings_.Get(prog::TipsOnRectangle));
      // With MagnifierHelper off, the setting alone cannot show the tips, so the session flag
      // flips too. For example, with the helper off, the setting on and the flag off there are no
      // tips; after F1 the setting is off and the flag on, so the tips show.
      if (!settings_.Get(prog::MagnifierHelper)) show_tips_ = !show_tips_;
      UpdateTips(PointerPosition());
      return true;
    default:
      return NudgeByArrowKey(vk);
  }
}

void TRectCapture::OverlayPaint(HDC dc) {
  // The working copy holds the crosshair and the band already; only the label is screen-only.
  if (label_box_) DrawLabel(dc);
}

}  // namespace cv::capture
