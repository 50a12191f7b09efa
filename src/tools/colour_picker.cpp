/*
 * Runs a full-screen overlay over a frozen copy of the desktop and reports the colour under the
 * pointer. On each pointer move the overlay reads that pixel from the frozen image, moves the
 * readout panel to another corner when needed, and has the panel repaint a zoomed loupe and the
 * colour's text forms. A left click, Enter or Space picks the colour. Escape or the release of any
 * button other than the left one cancels. After a pick, dialog use ends at once; the tool either
 * copies a text form to the clipboard or opens the result window, whose "pick again" answer makes
 * RunColourPickerTool run another pass over the same grab.
 */
#include "tools/colour_picker.h"

#include <string>

#include "capture/screen_grab.h"
#include "common/clipboard_text.h"
#include "common/cursors.h"
#include "common/dpi.h"
#include "common/message_pump.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/capture/desktop.h"
#include "tools/colour_result.h"

namespace cv::tools {
namespace {

constexpr wchar_t kPanelClass[] = L"CorvanePickerPanel";
// The readout panel: a 280 x 224 loupe over a 280 x 100 box of readouts, in a 2-pixel black frame.
constexpr int kPanelWidth = 284;
// 2 + 224 loupe + 100 readouts + 2 = 328, so the 2-pixel frame shows above, between nothing and
// below.
constexpr int kPanelHeight = 328;
// An exact multiple of the source block, so StretchBlt in DrawLoupe draws every source pixel as an
// equal square.
constexpr int kLoupeWidth = kLoupeBlockWidth * kLoupeZoom;    // 280
constexpr int kLoupeHeight = kLoupeBlockHeight * kLoupeZoom;  // 224
const COLORREF kReadoutBack = RGB(51, 103, 155);

// The core colour helpers return UTF-16 strings, and GDI's wide-character calls need std::wstring.
std::wstring Wide(const std::u16string& s) { return win::ToWide(s); }

}  // namespace

// The panel paints itself from the overlay's frozen screen and the colour under the pointer; the
// pointer passes through it to the overlay.
class TColorPicker::Panel final : public win::Window {
 public:
  // The owner holds the panel in a unique_ptr, so the panel never outlives the reference it keeps.
  explicit Panel(TColorPicker& owner) : owner_(owner) {}

  // The window is created without WS_VISIBLE and at the origin; PlacePanel positions it and shows
  // it on the first pointer move.
  bool Create(HWND parent) {
    RegisterWindowClass(kPanelClass, 0, nullptr, nullptr, nullptr);
    return Window::Create(kPanelClass, L"", WS_CHILD, 0, 0, 0, kPanelWidth, kPanelHeight, parent);
  }
  // Only stores the state and invalidates; the repaint happens at the next WM_PAINT. `pointer` is
  // in overlay client coordinates.
  void Show(geo::Point pointer, uint32_t colour) {
    pointer_ = pointer;
    colour_ = colour;
    InvalidateRect(hwnd(), nullptr, FALSE);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // HTTRANSPARENT sends mouse input to the overlay underneath, so clicks and moves over the
    // panel still reach the overlay and can pick. Skipping the erase avoids flicker, because
    // OnPaint covers every pixel.
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    if (msg == WM_ERASEBKGND) return 1;
    return Window::HandleMessage(msg, wp, lp);
  }

  // Composes the whole panel in a memory bitmap and copies it in one BitBlt. painting_ stops a
  // nested paint from reusing the buffer while it is being drawn.
  void OnPaint(HDC screen, const RECT&) override {
    if (painting_) return;
    painting_ = true;
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP buffer = CreateCompatibleBitmap(screen, kPanelWidth, kPanelHeight);
    HGDIOBJ old_buffer = SelectObject(dc, buffer);
    RECT all{0, 0, kPanelWidth, kPanelHeight};
    // The black fill is what stays visible as the frame around the loupe and the readout box.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawLoupe(dc);
    DrawReadouts(dc);
    BitBlt(screen, 0, 0, kPanelWidth, kPanelHeight, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old_buffer);
    DeleteObject(buffer);
    DeleteDC(dc);
    painting_ = false;
  }

 private:
  void DrawLoupe(HDC dc) {
    // LoupeSource gives the top-left corner, in frozen-image coordinates, of the block that the
    // loupe shows around the pointer.
    const geo::Point source = LoupeSource(pointer_);
    // COLORONCOLOR drops pixels instead of blending them, so each enlarged pixel keeps a hard
    // edge.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 2, 2, kLoupeWidth, kLoupeHeight, owner_.frozen_dc(), source.x, source.y, kLoupeBlockWidth,
               kLoupeBlockHeight, SRCCOPY);
    // The crosshair's arms and the square round the pixel under the pointer, XOR in cyan.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int old_rop = SetROP2(dc, R2_XORPEN);
    // The +2 moves the loupe's own coordinates inside the frame.
    const auto line = [&](int x0, int y0, int x1, int y1) {
      MoveToEx(dc, x0 + 2, y0 + 2, nullptr);
      LineTo(dc, x1 + 2, y1 + 2);
    };
    // The four 17-pixel arms end at the edges of the square at 140..154 by 112..126, leaving the
    // pixel under the pointer uncovered. XOR keeps them visible over any colour.
    line(123, 118, 140, 118);
    line(154, 118, 171, 118);
    line(147, 95, 147, 112);
    line(147, 126, 147, 143);
    Rectangle(dc, 140 + 2, 112 + 2, 154 + 2, 126 + 2);
    // The old raster mode, brush and pen go back before the pen is deleted, because GDI will not
    // delete a pen that is still selected.
    SetROP2(dc, old_rop);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
  }

  void DrawReadouts(HDC dc) {
    // The readouts start right under the loupe, at y = 226.
    const int top = 2 + kLoupeHeight;
    // This covers 2..282 by 226..326: 100 rows, stopping 2 pixels above the bottom edge for the
    // frame.
    RECT box{2, top, 2 + kLoupeWidth, kPanelHeight - 2};
    HBRUSH back = CreateSolidBrush(kReadoutBack);
    FillRect(dc, &box, back);
    DeleteObject(back);
    HGDIOBJ old_font = SelectObject(dc, win::Font(win::UiFont::kDialog));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT hint{2, top + 3, 2 + kLoupeWidth, top + 21};
    const std::wstring hint_text = win::UiText(TextId::kPickerHint);
    DrawTextW(dc, hint_text.c_str(), -1, &hint, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The swatch.
    RECT swatch{10, top + 26, 10 + 51, top + 26 + 50};
    // colour_ uses COLORREF layout, so it can be passed straight to CreateSolidBrush.
    HBRUSH fill = CreateSolidBrush(colour_);
    FillRect(dc, &swatch, fill);
    DeleteObject(fill);
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The fields: red, green, blue in a column; decimal and hexadecimal beside them.
    const auto field = [&](int x, int y, int label_w, int field_w, TextId label, const std::wstring& value) {
      RECT l{x, y, x + label_w, y + 18};
      const std::wstring label_text = win::UiText(label);
      SetTextColor(dc, RGB(255, 255, 255));
      DrawTextW(dc, label_text.c_str(), -1, &l, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      RECT f{x + label_w + 2, y + 1, x + label_w + 2 + field_w, y + 17};
      FillRect(dc, &f, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      SetTextColor(dc, RGB(0, 0, 0));
      RECT t{f.left + 3, f.top, f.right - 2, f.bottom};
      DrawTextW(dc, value.c_str(), -1, &t, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    };
    // COLORREF keeps red in the low byte, green next and blue third. For example, 0x00336699 gives
    // r = 153, g = 102 and b = 51.
    const int r = static_cast<int>(colour_ & 0xFF), g = static_cast<int>((colour_ >> 8) & 0xFF),
              b = static_cast<int>((colour_ >> 16) & 0xFF);
    // The red, green and blue rows sit 19 pixels apart, starting 24 pixels below the top of the
    // box.
    field(64, top + 24, 40, 34, TextId::kPickerRed, std::to_wstring(r));
    field(64, top + 43, 40, 34, TextId::kPickerGreen, std::to_wstring(g));
    field(64, top + 62, 40, 34, TextId::kPickerBlue, std::to_wstring(b));
    // The second column starts at x = 144, with wider labels and fields for the longer decimal and
    // hexadecimal texts.
    field(144, top + 24, 62, 68, TextId::kPickerDecimal, Wide(ColourDecimalText(colour_)));
    field(144, top + 43, 62, 68, TextId::kPickerHex, Wide(ColourHexText(colour_)));
    SetTextColor(dc, RGB(255, 255, 255));
    // pointer_ is relative to the overlay, which starts at the desktop origin; adding the origin
    // gives screen coordinates. For example, origin (-1920, 0) and pointer (100, 50) give (-1820,
    // 50).
    const geo::Point screen{pointer_.x + owner_.desktop().origin().x, pointer_.y + owner_.desktop().origin().y};
    const std::wstring xy = L"X,Y=(" + std::to_wstring(screen.x) + L"," + std::to_wstring(screen.y) + L")";
    // The coordinate text shares the blue row, in the second column.
    RECT xy_box{146, top + 62, 2 + kLoupeWidth - 4, top + 80};
    DrawTextW(dc, xy.c_str(), -1, &xy_box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old_font);
  }

  TColorPicker& owner_;
  geo::Point pointer_{};
  uint32_t colour_ = 0;
  bool painting_ = false;
};

// `settings` may be null, and Pick then ends without any result step. `pick_again` only chooses
// which button of the result window gets the focus.
TColorPicker::TColorPicker(const Image& frozen, const DesktopLayout& desktop, TProgramSettings* settings,
                           bool show_results, bool pick_again)
    : CaptureOverlay(frozen, desktop), settings_(settings), show_results_(show_results), pick_again_(pick_again) {}

TColorPicker::~TColorPicker() = default;

// A panel that cannot be created fails the overlay's creation.
bool TColorPicker::OnCreate() {
  panel_ = std::make_unique<Panel>(*this);
  if (!panel_->Create(hwnd())) return false;
  return true;
}

// Returns the first monitor that contains the point. A point outside every monitor falls back to
// the first monitor, or to the whole virtual desktop when there are no monitors.
geo::Rect TColorPicker::MonitorAt(geo::Point screen) const {
  for (const auto& m : desktop().monitors) {
    if (m.bounds.Contains(screen)) return m.bounds;
  }
  return desktop().monitors.empty() ? desktop().virtual_desktop : desktop().monitors.front().bounds;
}

// Decides where the panel goes, in screen coordinates, and moves it only when the corner or the
// monitor changes.
void TColorPicker::PlacePanel(geo::Point screen) {
  const geo::Rect monitor = MonitorAt(screen);
  const bool visible = IsWindowVisible(panel_->hwnd()) != FALSE;
  const geo::Size size{kPanelWidth, kPanelHeight};
  PanelPlace place;
  // panel_monitor_ starts as an empty rectangle, so the first move normally takes this branch,
  // which also shows the panel for the first time.
  if (!(monitor == panel_monitor_)) {
    // Another monitor: the panel starts again at its bottom-right corner.
    panel_monitor_ = monitor;
    place.corner = PanelCorner::kBottomRight;
    place.moved = true;
    const geo::Rect at = PanelRectAt(monitor, size, place.corner);
    // If the pointer is within 50 pixels of the bottom-right spot, the panel starts at the
    // top-left instead, so it does not cover the pointer.
    if (at.Inflate(50, 50).Contains(screen)) place.corner = PanelCorner::kTopLeft;
  } else {
    place = NextPanelPlace(PanelRectAt(monitor, size, corner_), corner_, visible, screen);
  }
  // When nothing moved, the panel stays put, and OverlayMouseMove still refreshes its contents.
  if (!place.moved) return;
  corner_ = place.corner;
  // The panel is hidden and the overlay repainted before the move, so no copy of the panel is left
  // behind on the frozen screen.
  ShowWindow(panel_->hwnd(), SW_HIDE);
  UpdateWindow(hwnd());  // the frozen screen where the panel stood
  // The panel is a child window, so its position must be relative to the overlay's client area,
  // not the screen.
  const geo::Rect at = ToDesktopRelative(desktop(), PanelRectAt(monitor, size, corner_));
  SetWindowPos(panel_->hwnd(), HWND_TOP, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // SW_SHOWNA leaves the overlay active, which the active() checks in the input handlers need.
  ShowWindow(panel_->hwnd(), SW_SHOWNA);
}

// Does nothing until the overlay is in the foreground.
void TColorPicker::OverlayMouseMove(geo::Point p) {
  if (!active()) return;
  const geo::Point screen{p.x + desktop().origin().x, p.y + desktop().origin().y};
  PlacePanel(screen);
  const ConstImageView view = frozen().view();
  // Outside the frozen image, colour_ keeps the last colour read, and the panel still follows the
  // pointer.
  if (p.x >= 0 && p.y >= 0 && p.x < view.width() && p.y < view.height()) {
    // Pixels are 3 bytes each in blue, green, red order, so px[2] is red. For example, bytes 10,
    // 20, 30 give RGB(30, 20, 10).
    const uint8_t* px = view.row(p.y) + static_cast<size_t>(p.x) * 3;
    colour_ = RGB(px[2], px[1], px[0]);
  }
  panel_->Show(p, colour_);
}

// picked_ is set before any branch, so callers see the pick even when the overlay ends at once.
void TColorPicker::Pick() {
  ShowWindow(panel_->hwnd(), SW_HIDE);
  picked_ = true;
  // Dialog use, or use without settings, hands the colour back with no clipboard step and no
  // result window.
  if (!show_results_ || !settings_) {
    EndOverlay(true);
    return;
  }
  // The overlay is hidden first, so the result window or the clipboard step does not run over the
  // frozen screen.
  ShowWindow(hwnd(), SW_HIDE);
  const int destination = settings_->Get(prog::PickerDest);
  // A non-zero setting copies the text form it selects. Zero opens the result window on the
  // monitor under the pointer.
  if (destination != 0) {
    win::SetClipboardText(hwnd(), win::ToWide(ColourTextForDestination(colour_, destination)));
  } else {
    // The pointer position is converted to screen coordinates by adding the desktop origin, as for
    // the panel's X,Y readout.
    const geo::Rect monitor = MonitorAt(PointerPosition() + desktop().origin());
    TColorPickerShow result(colour_, RECT{monitor.left, monitor.top, monitor.right, monitor.bottom}, pick_again_);
    result.ShowModal(nullptr);
    // Read after the modal window closes; RunColourPickerTool uses it to decide whether to run
    // another pass.
    again_ = result.pick_again();
  }
  EndOverlay(true);
}

// Only a left press picks, and only while the overlay is active.
void TColorPicker::OverlayButtonDown(UINT button_msg, geo::Point) {
  if (active() && button_msg == WM_LBUTTONDOWN) Pick();
}

void TColorPicker::OverlayButtonUp(UINT button_msg, geo::Point) {
  // Any button release except the left one cancels.
  if (button_msg != WM_LBUTTONUP) EndOverlay(false);
}

bool TColorPicker::OverlayKey(WPARAM vk) {
  // Enter and Space count as handled even when the overlay is inactive, so they never reach the
  // base handling.
  if (vk == VK_RETURN || vk == VK_SPACE) {
    if (active()) Pick();
    return true;
  }
  if (vk == VK_ESCAPE) {
    EndOverlay(false);
    return true;
  }
  // Other keys go to the base overlay's arrow-key nudging, which reports whether it used them.
  return NudgeByArrowKey(vk);
}

HCURSOR TColorPicker::OverlayCursor() { return win::GetProgramCursor(win::kCursorSwallow); }

LRESULT TColorPicker::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The wheel turned down is swallowed; nothing else of it matters here.
  if (msg == WM_MOUSEWHEEL && GET_WHEEL_DELTA_WPARAM(wp) < 0) return 0;
  // An upward wheel turn and every other message go to the base overlay.
  return CaptureOverlay::HandleMessage(msg, wp, lp);
}

// Grabs once, so every "pick again" pass samples the same frozen screen. Each pass passes on the
// previous answer, so the next result window focuses the same button.
void RunColourPickerTool(TProgramSettings& settings) {
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabFrozenDesktop(desktop, false);
  if (!grab) return;
  bool again = false;
  do {
    TColorPicker picker(grab->image, desktop, &settings, true, again);
    picker.RunModal();
    again = picker.picked() && picker.again();
  } while (again);
}

// Runs a single pass without results. It returns nothing when the grab fails or the pass is
// cancelled.
std::optional<COLORREF> PickScreenColour(TProgramSettings& settings) {
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabFrozenDesktop(desktop, false);
  if (!grab) return std::nullopt;
  TColorPicker picker(grab->image, desktop, &settings, false, false);
  picker.RunModal();
  if (!picker.picked()) return std::nullopt;
  return static_cast<COLORREF>(picker.colour());
}

}  // namespace cv::tools
