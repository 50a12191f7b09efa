/*
 * Draws and runs the owner-drawn toolbar button. Mouse messages set the hot, pressed and
 * arrow-clicked state, and each change invalidates the window. Paint then redraws the whole face
 * into an off-screen bitmap laid over the parent's own background. A release inside the enabled
 * button sends WM_COMMAND with BN_CLICKED and the command id to the parent. There are three faces:
 * a captioned image for large buttons, a bare image with an optional arrow, and the white minimize
 * or close strokes of title buttons.
 */
#include "common/tool_button.h"

#include <commctrl.h>

#include <algorithm>

#include "common/dpi.h"

namespace cv::win {

namespace {

constexpr wchar_t kClassName[] = L"CorvaneToolButton";
constexpr int kCaptionArrowWidth = 12;  // the drop-down part of a captioned button, at 96 DPI

// The small downward triangle of a drop-down button, its top-left at (x, y): rows of 5, 3 and 1
// pixels at 96 DPI.
void DrawDropArrow(HDC dc, int x, int y, bool enabled) {
  HPEN pen = CreatePen(PS_SOLID, 1, enabled ? RGB(40, 50, 70) : RGB(160, 160, 160));
  HGDIOBJ op = SelectObject(dc, pen);
  const int rows = Scale(3);
  for (int i = 0; i < rows; ++i) {
    MoveToEx(dc, x + i, y + i, nullptr);
    // LineTo leaves out its end point, so at 96 DPI row 0 covers x to x+4 (5 pixels), row 1 covers
    // x+1 to x+3, and row 2 covers only x+2.
    LineTo(dc, x + 2 * rows - 1 - i, y + i);
  }
  SelectObject(dc, op);
  DeleteObject(pen);
}

}  // namespace

bool ToolButton::Create(HWND parent, int command_id, const RECT& rect, const ImageStrip* images, int image_index,
                        const Look* look, Glyph glyph, bool drop_down) {
  // This runs for every button; RegisterWindowClass returns at once when the class already exists.
  RegisterWindowClass(kClassName, CS_DBLCLKS);
  command_id_ = command_id;
  images_ = images;
  image_index_ = image_index;
  look_ = look;
  glyph_ = glyph;
  drop_down_ = drop_down;
  // The command id is also passed as the child window's id, through the HMENU slot that child
  // windows use for it.
  return Window::Create(kClassName, L"", WS_CHILD | WS_VISIBLE, 0, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(command_id)));
}

void ToolButton::SetTooltip(HWND tooltip, const std::wstring& text) {
  if (!tooltip || !hwnd()) return;
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  // TTF_IDISHWND makes uId the button's handle, and TTF_SUBCLASS lets the tooltip watch the
  // button's mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = GetParent(hwnd());
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd());
  ti.lpszText = const_cast<wchar_t*>(text.c_str());
  // Deleting before adding lets a second call change the text without leaving two entries for the
  // same button.
  SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void ToolButton::SetChecked(bool checked) {
  // Repaints only when the state actually changes.
  if (checked_ == checked) return;
  checked_ = checked;
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void ToolButton::SetImage(int index) {
  image_index_ = index;
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void ToolButton::SetImage(const ImageStrip* images, int index) {
  images_ = images;
  SetImage(index);
}

void ToolButton::SetCaption(const std::wstring& caption, bool bold) {
  caption_ = caption;
  bold_ = bold;
  if (hwnd()) {
    SetWindowTextW(hwnd(), caption.c_str());  // lets tests and screen readers find the button by text
    InvalidateRect(hwnd(), nullptr, FALSE);
  }
}

void ToolButton::SetLook(const Look* look) {
  look_ = look;
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

HFONT ToolbarCaptionFont(bool bold) {
  return Font(bold ? UiFont::kToolbarCaptionBold : UiFont::kToolbarCaption);
}

int ToolButton::CaptionedWidth(const std::wstring& caption, bool bold, int image_size, bool drop_down) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ToolbarCaptionFont(bold));
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int arrow = drop_down ? Scale(kCaptionArrowWidth) : 0;
  // Takes the larger of the image plus 16 pixels and the caption plus 14 pixels plus the arrow
  // part, all scaled. At 96 DPI a 32-pixel image and a 60-pixel caption with an arrow give max(48,
  // 60+14+12) = 86.
  return std::max(image_size + Scale(16), static_cast<int>(size.cx) + Scale(14) + arrow);
}

LRESULT ToolButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Returning 1 marks the background as erased; Paint covers every pixel from its buffer anyway.
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      // Tracking is requested once per entry so that WM_MOUSELEAVE arrives. If the request fails,
      // tracking_ stays false and it is tried again on the next move.
      if (!tracking_) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd(), 0};
        tracking_ = TrackMouseEvent(&tme);
      }
      if (!hot_) {
        hot_ = true;
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      // The leave message ends tracking, so the flag is cleared for the next entry, and a press in
      // progress loses its pressed look.
      tracking_ = false;
      hot_ = false;
      pressed_ = false;
      InvalidateRect(hwnd(), nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    // A double click is handled as a second press, so two quick clicks send two commands.
    case WM_LBUTTONDBLCLK: {
      RECT rc;
      GetClientRect(hwnd(), &rc);
      // Only a captioned drop-down button has a separate arrow part, which is a press in the right
      // kCaptionArrowWidth scaled pixels; on an 80-pixel button at 96 DPI, that is x >= 68.
      arrow_clicked_ =
          drop_down_ && !caption_.empty() && static_cast<short>(LOWORD(lp)) >= rc.right - Scale(kCaptionArrowWidth);
      pressed_ = true;
      // Capture keeps WM_LBUTTONUP coming here even when the mouse is released outside, so
      // pressed_ is always cleared.
      SetCapture(hwnd());
      InvalidateRect(hwnd(), nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONUP: {
      const bool was_pressed = pressed_;
      pressed_ = false;
      ReleaseCapture();
      RECT rc;
      GetClientRect(hwnd(), &rc);
      const POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      InvalidateRect(hwnd(), nullptr, FALSE);
      // A click counts only if the press started here, the release is inside the client area and
      // the button is enabled; releasing outside cancels it.
      if (was_pressed && PtInRect(&rc, pt) && IsWindowEnabled(hwnd())) {
        SendMessageW(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(command_id_, BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd()));
      }
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd(), nullptr, FALSE);
      return 0;
    default:
      return Window::HandleMessage(msg, wp, lp);
  }
}

void ToolButton::OnPaint(HDC dc, const RECT&) { Paint(dc); }

void ToolButton::Paint(HDC target) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const int w = rc.right;
  const int h = rc.bottom;
  // Everything is drawn into a memory bitmap the size of the client area and copied to the screen
  // in one BitBlt at the end.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ old_bmp = SelectObject(dc, bmp);

  // The parent's background shows through: ask it to paint it into our buffer.
  POINT origin{0, 0};
  MapWindowPoints(hwnd(), GetParent(hwnd()), &origin, 1);
  // The button's origin in parent coordinates becomes a negative viewport offset, so the parent's
  // WM_PRINTCLIENT painting lands shifted and fills the buffer with just the part behind the
  // button. For a button at (100, 8), parent pixel (100, 8) lands at buffer (0, 0).
  SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  SendMessageW(GetParent(hwnd()), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, 0, 0, nullptr);

  const bool enabled = IsWindowEnabled(hwnd());
  // Create or SetLook must have supplied a Look before the first WM_PAINT.
  const Look& look = *look_;
  const bool title_glyph = glyph_ != Glyph::kImage;
  // A disabled button never shows a hot, pressed or checked face, and checked draws like pressed.
  // Title-glyph buttons ignore the Look and use fixed blue fills and a pale border.
  if (enabled && (hot_ || pressed_ || checked_)) {
    COLORREF fill = (pressed_ || checked_) ? look.pressed_fill : look.hot_fill;
    COLORREF border = (pressed_ || checked_) ? look.pressed_border : look.hot_border;
    if (title_glyph) {
      fill = pressed_ ? RGB(20, 50, 110) : RGB(90, 140, 215);
      border = RGB(200, 220, 250);
    }
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, border);
    HGDIOBJ ob = SelectObject(dc, brush);
    HGDIOBJ op = SelectObject(dc, pen);
    RoundRect(dc, 0, 0, w, h, Scale(4), Scale(4));
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  if (glyph_ == Glyph::kImage && !caption_.empty()) {
    // Large toolbar button: the picture on top, the caption under it, the arrow beside the caption.
    const int arrow_space = drop_down_ ? Scale(kCaptionArrowWidth) : 0;
    if (images_) {
      const int s = images_->size();
      // The image is centred horizontally, 4 scaled pixels from the top; when pressed, both image
      // and caption shift one pixel right and down.
      images_->Draw(dc, image_index_, (w - s) / 2 + (pressed_ ? 1 : 0), Scale(4) + (pressed_ ? 1 : 0), !enabled);
    }
    HGDIOBJ old_font = SelectObject(dc, ToolbarCaptionFont(bold_));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? RGB(20, 30, 45) : RGB(150, 155, 160));
    // The caption band runs from 20 to 3 scaled pixels above the bottom. It is narrowed on the
    // right by the arrow part, so long text ends in an ellipsis before the arrow.
    RECT text{Scale(2), h - Scale(20), w - Scale(2) - arrow_space, h - Scale(3)};
    if (pressed_) OffsetRect(&text, 1, 1);
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old_font);
    if (drop_down_) DrawDropArrow(dc, w - Scale(13), h - Scale(12), enabled);
  } else if (glyph_ == Glyph::kImage && images_) {
    // Without a caption the arrow needs only 9 scaled pixels, and the image is centred in the
    // width to its left; a 32-pixel button with a 16-pixel image gets x = (32-9-16)/2 = 3.
    const int arrow_space = drop_down_ ? Scale(9) : 0;
    const int s = images_->size();
    const int x = (w - arrow_space - s) / 2 + (pressed_ ? 1 : 0);
    const int y = (h - s) / 2 + (pressed_ ? 1 : 0);
    images_->Draw(dc, image_index_, x, y, !enabled);
    if (drop_down_) DrawDropArrow(dc, w - Scale(8), h / 2 - Scale(1), enabled);
  } else if (title_glyph) {
    HPEN pen = CreatePen(PS_SOLID, Scale(2), RGB(255, 255, 255));
    HGDIOBJ op = SelectObject(dc, pen);
    const int cx = w / 2;
    const int cy = h / 2;
    const int arm = Scale(4);
    // Minimize is a bar 3 scaled pixels below the centre; any other title glyph is an X of two
    // diagonals with arms of 4 scaled pixels.
    if (glyph_ == Glyph::kMinimize) {
      MoveToEx(dc, cx - arm, cy + Scale(3), nullptr);
      LineTo(dc, cx + arm, cy + Scale(3));
    } else {
      MoveToEx(dc, cx - arm, cy - arm, nullptr);
      LineTo(dc, cx + arm, cy + arm);
      MoveToEx(dc, cx + arm, cy - arm, nullptr);
      LineTo(dc, cx - arm, cy + arm);
    }
    SelectObject(dc, op);
    DeleteObject(pen);
  }

  // The parent background copied in first stays visible wherever nothing was drawn over it.
  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old_bmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace cv::win
