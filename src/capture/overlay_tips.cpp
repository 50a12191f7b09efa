/*
 * Builds the tip content for the rectangle, freehand and window overlays and draws it in two child
 * panels, one for each screen corner. OverlayTips owns a TipsLook, a TipsPanels rule object and
 * one TipsPanelWindow per corner, and both windows keep a reference to the owner's look. Create,
 * Update, HideAll and Show first update the rule and then run Apply, which moves the windows when
 * the rule's monitor changes and swaps which one is shown. Readout and loupe updates go to both
 * windows; each one invalidates only the changed part and repaints through an off-screen bitmap.
 */
#include "capture/overlay_tips.h"

#include "common/dpi.h"
#include "core/capture/desktop.h"
#include "common/ui_text.h"

namespace cv::capture {

namespace {

constexpr wchar_t kTipsClass[] = L"CorvaneOverlayTips";
constexpr COLORREF kTipsBlue = RGB(51, 103, 155);
constexpr COLORREF kReadoutGrey = RGB(200, 200, 200);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr int kLineStep = 18;   // from one tip line to the next
constexpr int kWrapStep = 15;   // from a wrapped row to its continuation
constexpr int kTextLeft = 8;

// Long tip lines wrap; the continuation lines start under the text after the leading "- ".
std::vector<std::wstring> WrapLine(HDC dc, const std::wstring& line, int width) {
  std::vector<std::wstring> rows;
  std::wstring rest = line;
  std::wstring indent;
  // Only lines that begin with a dash and a space get the two-space indent on their continuation
  // rows; other lines wrap flush left.
  if (rest.rfind(L"- ", 0) == 0) indent = L"  ";
  bool first = true;
  while (!rest.empty()) {
    const std::wstring text = first ? rest : indent + rest;
    int fit = 0;
    SIZE extent{};
    GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), width, &fit, nullptr, &extent);
    // The row is emitted whole when it fits, or when nothing beyond the indent fits; in the second
    // case it is not split further.
    if (fit >= static_cast<int>(text.size()) || fit <= static_cast<int>(first ? 0 : indent.size())) {
      rows.push_back(text);
      break;
    }
    // Break after a comma or a space near the end of what fits, else where the width ends.
    int cut = fit;
    // Looks back from the fit point no further than a third of it: with fit 30 it checks
    // characters 29 down to 10, so the break character ends the row it closes.
    for (int i = fit; i > fit / 3; --i) {
      const wchar_t c = text[static_cast<size_t>(i - 1)];
      // A row may end after a space, an ASCII comma or one of three further punctuation
      // characters.
      if (c == L' ' || c == L'\x3001' || c == L'\xFF0C' || c == L'\xFF1A' || c == L',') {
        cut = i;
        break;
      }
    }
    rows.push_back(text.substr(0, static_cast<size_t>(cut)));
    // The remainder loses its leading spaces, and the next pass puts the indent back in front of
    // it.
    rest = text.substr(static_cast<size_t>(cut));
    while (!rest.empty() && rest.front() == L' ') rest.erase(rest.begin());
    first = false;
  }
  return rows;
}

}  // namespace

TipsLook RectangleTipsLook() {
  TipsLook look{kRectangleTips, true, 155, {}, {}};
  look.top_left_lines = {win::UiText(TextId::kTipF1), win::UiText(TextId::kTipDrag),
                         win::UiText(TextId::kTipCornersTopLeft), win::UiText(TextId::kTipConfirmCorner),
                         win::UiText(TextId::kTipArrowKeys), win::UiText(TextId::kTipEscCancels)};
  // The bottom-right copy differs only in its third line, the corners tip, which relies on the six
  // lines set just above.
  look.bottom_right_lines = look.top_left_lines;
  look.bottom_right_lines[2] = win::UiText(TextId::kTipCornersBottomRight);
  return look;
}

TipsLook FreehandTipsLook() {
  TipsLook look{kFreehandTips, true, 156, {}, {}};
  look.top_left_lines = {win::UiText(TextId::kTipF1Compact), win::UiText(TextId::kTipFreehandDrag),
                         win::UiText(TextId::kTipFreehandPoint), win::UiText(TextId::kTipFreehandClose),
                         win::UiText(TextId::kTipArrowKeys), win::UiText(TextId::kTipEscCancels)};
  look.bottom_right_lines = look.top_left_lines;
  return look;
}

TipsLook WindowTipsLook() {
  // No loupe and no tip-area height: PaintTips then gives the whole window to the tip lines.
  TipsLook look{kWindowTips, false, 0, {}, {}};
  look.top_left_lines = {win::UiText(TextId::kTipF1Compact), win::UiText(TextId::kTipWindowClick),
                         win::UiText(TextId::kTipWindowMulti), win::UiText(TextId::kTipWindowShift),
                         win::UiText(TextId::kTipWindowConfirm)};
  look.bottom_right_lines = look.top_left_lines;
  return look;
}

// ---- One panel ----

bool TipsPanelWindow::Make(HWND parent) {
  // The window starts at 0,0 with the size from the layout; Apply moves it into its corner later.
  RegisterWindowClass(kTipsClass, 0, nullptr, nullptr, nullptr, nullptr);
  // Disabled, so that it never takes the mouse from the overlay.
  return Create(kTipsClass, L"", WS_CHILD | WS_DISABLED | WS_CLIPSIBLINGS, 0, 0, 0, look_.layout.size.width,
                look_.layout.size.height, parent);
}

RECT TipsPanelWindow::ReadoutRect() const {
  // The bar starts 2 pixels below the loupe's bottom edge, 4 pixels in from the left, and is 236
  // wide and 18 tall.
  const int top = 2 + kLoupeView.height;
  return RECT{4, top + 2, 4 + 236, top + 2 + 18};
}

void TipsPanelWindow::SetReadout(const std::wstring& text) {
  // Pointer moves that leave the readout unchanged cause no repaint.
  if (text == readout_) return;
  readout_ = text;
  // A hidden panel is not invalidated; it paints in full once Apply shows it.
  if (hwnd() && IsWindowVisible(hwnd())) {
    const RECT r = ReadoutRect();
    InvalidateRect(hwnd(), &r, FALSE);
  }
}

void TipsPanelWindow::SetLoupe(HDC source, geo::Size size, geo::Point centre) {
  // Only the handle is stored, and PaintLoupe reads it on each paint, so the source must stay
  // valid while the panel can paint.
  source_ = source;
  source_size_ = size;
  centre_ = centre;
  if (hwnd() && IsWindowVisible(hwnd())) {
    const RECT r = LoupeRect();
    InvalidateRect(hwnd(), &r, FALSE);
  }
}

LRESULT TipsPanelWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The background is reported as erased because OnPaint covers every pixel from its off-screen
  // copy.
  if (msg == WM_ERASEBKGND) return 1;
  return Window::HandleMessage(msg, wp, lp);
}

void TipsPanelWindow::PaintLoupe(HDC dc) {
  const RECT r = LoupeRect();
  // The loupe is blackened first, so it stays black when there is no source or no pointer position
  // yet, and wherever the plan copies nothing.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!source_ || centre_.x < 0) return;
  const LoupeCopy plan = PlanLoupe(centre_, source_size_);
  if (!plan.copies) return;
  // COLORONCOLOR copies whole source pixels instead of blending them; the previous mode is
  // restored afterwards.
  const int old_mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, r.left + plan.dest.left, r.top + plan.dest.top, plan.dest.Width(), plan.dest.Height(), source_,
             plan.source.left, plan.source.top, plan.source.Width(), plan.source.Height(), SRCCOPY);
  SetStretchBltMode(dc, old_mode);
}

void TipsPanelWindow::PaintTips(HDC dc, const RECT& area) {
  HBRUSH blue = CreateSolidBrush(kTipsBlue);
  FillRect(dc, &area, blue);
  DeleteObject(blue);
  RECT edge = area;
  // Loupe panels frame the tip area with a raised inner edge, plain panels with a sunken outer
  // one.
  DrawEdge(dc, &edge, look_.loupe ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  int y = area.top + 6;
  HGDIOBJ old_font = SelectObject(dc, win::Font(win::UiFont::kOverlayTips));
  SetBkMode(dc, TRANSPARENT);
  if (look_.loupe) {
    const RECT bar = ReadoutRect();
    HBRUSH grey = CreateSolidBrush(kReadoutGrey);
    FillRect(dc, &bar, grey);
    DeleteObject(grey);
    SelectObject(dc, win::Font(win::UiFont::kOverlayTipsBold));
    SetTextColor(dc, kNavy);
    RECT text = bar;
    text.left += 4;
    DrawTextW(dc, readout_.c_str(), static_cast<int>(readout_.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, win::Font(win::UiFont::kOverlayTips));
    // With the readout present, the tip lines begin 6 pixels below the bar instead of 6 below the
    // area top.
    y = bar.bottom + 6;
  }
  SetTextColor(dc, RGB(255, 255, 255));
  // The 8-pixel left margin and 4 pixels at the right are taken off, so a 240-wide area wraps at
  // 228.
  const int width = (area.right - area.left) - kTextLeft - 4;
  for (const std::wstring& line : lines_) {
    const std::vector<std::wstring> rows = WrapLine(dc, line, width);
    for (size_t i = 0; i < rows.size(); ++i) {
      TextOutW(dc, area.left + kTextLeft, y, rows[i].c_str(), static_cast<int>(rows[i].size()));
      // Rows of one wrapped line are 15 apart, and the step to the next line is 18: a two-row line
      // starting at y 6 puts its rows at 6 and 21 and the next line at 39.
      y += i + 1 < rows.size() ? kWrapStep : kLineStep;
    }
  }
  SelectObject(dc, old_font);
}

void TipsPanelWindow::OnPaint(HDC dc, const RECT&) {
  // A paint that starts while this panel is already painting returns at once.
  if (painting_) return;
  painting_ = true;
  const int w = look_.layout.size.width;
  const int h = look_.layout.size.height;
  // Drawn off screen first: the loupe repaints on every pointer move and must not flicker.
  HDC mem = CreateCompatibleDC(dc);
  // The bitmap is made compatible with the window DC, because a bitmap compatible with a fresh
  // memory DC would be monochrome.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT all{0, 0, w, h};
  if (look_.loupe) {
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawEdge(mem, &all, BDR_SUNKENOUTER, BF_RECT);
    PaintLoupe(mem);
    // The tip area sits just below the loupe, as wide as the loupe and tips_height tall.
    const RECT tips{2, 2 + kLoupeView.height, 2 + kLoupeView.width, 2 + kLoupeView.height + look_.tips_height};
    PaintTips(mem, tips);
  } else {
    PaintTips(mem, all);
  }
  BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  painting_ = false;
}

// ---- Both panels ----

OverlayTips::OverlayTips(TipsLook look)
    : look_(std::move(look)),
      tips_(look_.layout),
      top_left_(look_, look_.top_left_lines),
      bottom_right_(look_, look_.bottom_right_lines) {}

void OverlayTips::Create(HWND overlay, const DesktopLayout& desktop, int monitor) {
  top_left_.Make(overlay);
  bottom_right_.Make(overlay);
  tips_.Place(desktop, monitor);
  Apply();
}

void OverlayTips::Update(const DesktopLayout& desktop, geo::Point pointer, bool tips_on) {
  tips_.Update(desktop, pointer, tips_on);
  Apply();
}

void OverlayTips::HideAll() {
  tips_.HideAll();
  Apply();
}

void OverlayTips::Show(TipsPanel panel) {
  tips_.Show(panel);
  Apply();
}

void OverlayTips::Apply() {
  if (!top_left_.hwnd() || !bottom_right_.hwnd()) return;
  const TipsPanel want = tips_.visible();
  // placed_monitor_ starts at -1, so a monitor index reported by the rule causes both windows to
  // be hidden and moved into that monitor's corners.
  if (placed_monitor_ != tips_.monitor()) {
    // Another monitor: both go away first and come back in that monitor's corners.
    for (TipsPanel p : {TipsPanel::kTopLeft, TipsPanel::kBottomRight}) {
      ShowWindow(Window(p).hwnd(), SW_HIDE);
      const geo::Rect r = tips_.rect(p);
      SetWindowPos(Window(p).hwnd(), HWND_TOP, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
    }
    placed_monitor_ = tips_.monitor();
    // Both windows are hidden at this point, so shown_ is reset and the wanted panel is shown
    // below even if it is the same corner as before.
    shown_ = TipsPanel::kNone;
  }
  if (want == shown_) return;
  if (shown_ != TipsPanel::kNone) ShowWindow(Window(shown_).hwnd(), SW_HIDE);
  if (want != TipsPanel::kNone) {
    // Raises the panel above the overlay's other children and shows it in one call, without
    // moving, resizing or activating it.
    SetWindowPos(Window(want).hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  shown_ = want;
}

void OverlayTips::SetReadout(const std::wstring& text) {
  top_left_.SetReadout(text);
  bottom_right_.SetReadout(text);
}

void OverlayTips::SetLoupe(HDC source, geo::Size size, geo::Point centre) {
  top_left_.SetLoupe(source, size, centre);
  bottom_right_.SetLoupe(source, size, centre);
}

}  // namespace cv::capture
