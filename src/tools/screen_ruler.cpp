/*
 * Shows the on-screen ruler, a layered popup whose place, orientation, unit, calibration, colour,
 * opacity and options are read from TProgramSettings on Open; changes are written back through
 * settings_, then store_ is called. RulerHitTest splits mouse input into scale, end and body
 * regions, which start a span measurement, a resize or a move. Painted buttons, keys and a context
 * menu reach the same actions. The two measuring modes run in a separate RulerMeasure while the
 * ruler is hidden. Its callback posts kMeasureEnded here, and EndMeasuring destroys it and brings
 * the ruler back. g_ruler holds the single ruler, through ShowScreenRuler and CloseScreenRuler.
 */
#include "tools/screen_ruler.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "common/input_box.h"
#include "common/text.h"
#include "common/ui_text.h"

namespace cv::tools {
namespace {

constexpr wchar_t kRulerClass[] = L"CorvaneScreenRuler";
// The id of the 250 ms timer that notices the pointer leaving the ruler.
constexpr UINT_PTR kLeaveTimer = 1;
// Posted by RulerMeasure's end callback; distinct from that window's own WM_APP + 40.
constexpr UINT kMeasureEnded = WM_APP + 41;
constexpr int kButtonSize = 20;
constexpr int kButtonStep = 24;
constexpr int kButtonInset = 39;  // across the ruler
// Button i covers 16 + 24 * i to 36 + 24 * i along the ruler, so there is a 4-pixel gap between
// buttons, and 39 to 59 across it.
constexpr int kButtonStart = 16;  // along it

// Command ids follow on from 7800. kMenuOpacityFirst + i stands for 100 - 5 * i percent, with i
// from 0 to 12.
enum MenuId : UINT {
  kMenuHorizontal = 7800,
  kMenuVertical,
  kMenuReset,
  kMenuPixels,
  kMenuCentimetres,
  kMenuInches,
  kMenuCalibrate,
  kMenuTopMost,
  kMenuColour,
  kMenuOpacityUp,
  kMenuOpacityDown,
  kMenuMagnifier,
  kMenuMinimize,
  kMenuClose,
  kMenuOpacityFirst = 7850,  // 100%, 95% ... 40%
};

// The one ruler. ShowScreenRuler reuses it while its window lives.
std::unique_ptr<TScreenRuler> g_ruler;

geo::Rect ToGeo(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The nearest monitor, so a point off every monitor still gets one.
geo::Rect MonitorRectOf(POINT p) {
  MONITORINFO info{sizeof info};
  GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info);
  return ToGeo(info.rcMonitor);
}

geo::Rect MonitorRectOfWindow(HWND hwnd) {
  MONITORINFO info{sizeof info};
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  return ToGeo(info.rcMonitor);
}

// In screen coordinates; left and top are negative when a monitor lies left of or above the
// primary.
geo::Rect VirtualDesktop() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return geo::Rect::FromSize(x, y, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// The negative height asks for character height. The caller deletes the font.
HFONT RulerFont(int height, bool bold) {
  return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                     NONANTIALIASED_QUALITY, 0, L"Tahoma");
}

}  // namespace

// Holds settings by reference, so they must outlive the ruler.
TScreenRuler::TScreenRuler(TProgramSettings& settings, std::function<void()> store)
    : settings_(settings), store_(std::move(store)) {}

// Does nothing when no store callback was given.
void TScreenRuler::Store() {
  if (store_) store_();
}
TScreenRuler::~TScreenRuler() { Destroy(); }

// Read from the window rectangle on each call, so it follows every move and resize without a
// stored copy.
int TScreenRuler::Length() const {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return horizontal_ ? r.right - r.left : r.bottom - r.top;
}

RulerUnit TScreenRuler::Unit() const { return RulerUnitFromSetting(settings_.Get(prog::RulerUnit)); }

bool TScreenRuler::Open(HWND home) {
  home_ = home;
  RegisterWindowClass(kRulerClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW));
  // A broken stored calibration would divide by zero: it falls back to the default here.
  const int ppi10 = ValidRulerPpi10(settings_.Get(prog::RulerPPI));
  settings_.Set(prog::RulerPPI, ppi10);
  ticks_ = BuildRulerTicks(ppi10);
  horizontal_ = settings_.Get(prog::RulerHori);
  // WS_EX_LAYERED makes the window appear only after SetLayeredWindowAttributes, so ApplyOpacity
  // runs before it is shown. The 510 x 100 size is replaced by ApplyPlace.
  if (!Create(kRulerClass, win::UiText(TextId::kScreenRuler), WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW, 0, 0, 510, 100,
              nullptr)) {
    return false;
  }
  POINT origin{0, 0};
  RECT home_rect{};
  // The home window's top-left picks the home monitor. Without a home window, it is the monitor at
  // (0, 0), which is the primary's origin.
  if (home_ && GetWindowRect(home_, &home_rect)) origin = {home_rect.left, home_rect.top};
  const geo::Rect home_monitor = MonitorRectOf(origin);
  RulerPlace place;
  place.horizontal = horizontal_;
  place.x = settings_.Get(prog::RulerX);
  place.y = settings_.Get(prog::RulerY);
  place.w = settings_.Get(prog::RulerW);
  place.h = settings_.Get(prog::RulerH);
  place.desktop = settings_.Get(prog::RulerDTSize);
  const geo::Rect desktop = VirtualDesktop();
  const geo::Rect place_monitor = MonitorRectOf(POINT{place.x, place.y});
  // RulerWindowRect turns the stored place into a rectangle, given the current desktop size, the
  // monitor of the stored point and the home monitor.
  ApplyPlace(RulerWindowRect(place, {desktop.Width(), desktop.Height()}, place_monitor, home_monitor));
  ApplyOpacity();
  ShowWindow(hwnd(), SW_SHOW);
  ApplyTopMost();
  SetForegroundWindow(hwnd());
  SetTimer(hwnd(), kLeaveTimer, 250, nullptr);
  return true;
}

bool TScreenRuler::OnCreate() { return true; }

void TScreenRuler::ApplyPlace(const geo::Rect& r) {
  SetWindowPos(hwnd(), nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  Redraw();
}

void TScreenRuler::ApplyOpacity() {
  const auto alpha = RulerAlpha(settings_.Get(prog::RulerOpacity));
  // With no alpha from RulerAlpha, the ruler is fully opaque.
  SetLayeredWindowAttributes(hwnd(), 0, alpha ? *alpha : 255, LWA_ALPHA);
}

void TScreenRuler::ApplyTopMost() {
  SetWindowPos(hwnd(), settings_.Get(prog::RulerTopMost) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TScreenRuler::SavePlace() {
  // Skipped while minimized, when the window rectangle is not the ruler's place. Only the length
  // along the current axis is saved, so the other orientation's length is kept.
  if (!hwnd() || IsIconic(hwnd())) return;
  RECT r{};
  GetWindowRect(hwnd(), &r);
  settings_.Set(prog::RulerHori, horizontal_);
  settings_.Set(prog::RulerX, r.left);
  settings_.Set(prog::RulerY, r.top);
  if (horizontal_) {
    settings_.Set(prog::RulerW, r.right - r.left);
  } else {
    settings_.Set(prog::RulerH, r.bottom - r.top);
  }
  const geo::Rect desktop = VirtualDesktop();
  // The desktop size is stored with the place so the next Open can tell whether the desktop
  // changed.
  settings_.Set(prog::RulerDTSize, DesktopSizeKey({desktop.Width(), desktop.Height()}));
}

// Keeps the top-left corner and takes the new axis's stored length, at least 250 across or 200
// down. The rectangle is then clamped into the monitor. Example: monitor 0 to 1920, left at 1900,
// new width 500: x becomes max(0, 1420) = 1420.
void TScreenRuler::SetOrientation(bool horizontal) {
  if (horizontal == horizontal_) return;
  SavePlace();
  RECT r{};
  GetWindowRect(hwnd(), &r);
  horizontal_ = horizontal;
  settings_.Set(prog::RulerHori, horizontal_);
  // Marks and hover are offsets along the old axis, so they are cleared.
  mark_a_ = mark_b_ = hover_ = -1;
  const int length = horizontal_ ? std::max(settings_.Get(prog::RulerW), 250) : std::max(settings_.Get(prog::RulerH), 200);
  const int w = horizontal_ ? length : kRulerThickness;
  const int h = horizontal_ ? kRulerThickness : length;
  const geo::Rect monitor = MonitorRectOfWindow(hwnd());
  // The max keeps the clamp range valid when the ruler is longer than the monitor; the ruler then
  // pins to the monitor's left or top.
  const int x = geo::ClampInt(r.left, monitor.left, std::max(monitor.left, monitor.right - w));
  const int y = geo::ClampInt(r.top, monitor.top, std::max(monitor.top, monitor.bottom - h));
  ApplyPlace(geo::Rect::FromSize(x, y, w, h));
}

void TScreenRuler::ResetPlace() {
  // Writes the default place into settings, then lets RulerWindowRect place a default RulerPlace
  // on the current monitor, which serves as both monitors.
  settings_.Set(prog::RulerDTSize, -1);
  settings_.Set(prog::RulerHori, true);
  settings_.Set(prog::RulerX, 0);
  settings_.Set(prog::RulerY, 0);
  settings_.Set(prog::RulerW, 500);
  settings_.Set(prog::RulerH, 300);
  horizontal_ = true;
  mark_a_ = mark_b_ = hover_ = -1;
  const geo::Rect monitor = MonitorRectOfWindow(hwnd());
  ApplyPlace(RulerWindowRect(RulerPlace{}, {1, 1}, monitor, monitor));
}

void TScreenRuler::SetUnit(RulerUnit unit) {
  settings_.Set(prog::RulerUnit, static_cast<int>(unit));
  Store();
  Redraw();
}

void TScreenRuler::StepOpacity(int direction) {
  settings_.Set(prog::RulerOpacity, StepRulerOpacity(settings_.Get(prog::RulerOpacity), direction));
  ApplyOpacity();
  Store();
}

// The prompt shows the system DPI times ten as a hint and offers the current calibration as the
// answer. Cancelling or entering an invalid value leaves everything unchanged.
void TScreenRuler::Calibrate() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  const std::wstring prompt =
      win::FormatUiText(TextId::kRulerCalibratePrompt, {win::ToWide(RulerPpiText(dpi * 10))});
  const auto answer = win::AskText(hwnd(), hwnd(), win::UiText(TextId::kRulerCalibrateTitle), prompt,
                                   win::ToWide(RulerPpiText(ticks_.ppi10)));
  if (!answer) return;
  const auto ppi10 = RulerPpi10FromInput(win::ToU16(*answer));
  if (!ppi10) return;  // out of range or not a number: ignored
  settings_.Set(prog::RulerPPI, *ppi10);
  ticks_ = BuildRulerTicks(*ppi10);
  Store();
  Redraw();
}

void TScreenRuler::ChooseColour() {
  // Static, so the custom colours the dialog edits last for the process's lifetime.
  static COLORREF custom[16] = {};
  CHOOSECOLORW cc{sizeof cc};
  cc.hwndOwner = hwnd();
  cc.rgbResult = static_cast<COLORREF>(settings_.Get(prog::RulerColor));
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  // The dialog must be able to come above the ruler.
  SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Cancelling keeps the colour. The topmost state is restored either way.
  if (ChooseColorW(&cc)) settings_.Set(prog::RulerColor, static_cast<int32_t>(cc.rgbResult));
  ApplyTopMost();
  Store();
  Redraw();
}

// TPM_RETURNCMD returns the chosen command here instead of posting WM_COMMAND, so it is handled
// after the menu closes; 0 means dismissed. menu_open_ stops the leave timer from hiding the lens
// or clearing hover while the menu is up.
void TScreenRuler::ShowMenu(POINT screen) {
  HMENU menu = CreatePopupMenu();
  HMENU opacity = CreatePopupMenu();
  const RulerUnit unit = Unit();
  const int percent = settings_.Get(prog::RulerOpacity);
  auto item = [](HMENU m, UINT id, TextId text, bool checked, const wchar_t* key = nullptr) {
    std::wstring caption = win::UiText(text);
    if (key) caption += std::wstring(L"\t") + key;
    AppendMenuW(m, MF_STRING | (checked ? MF_CHECKED : 0), id, caption.c_str());
  };
  item(menu, kMenuHorizontal, TextId::kLinesHorizontal, horizontal_, L"H");
  item(menu, kMenuVertical, TextId::kLinesVertical, !horizontal_, L"V");
  item(menu, kMenuReset, TextId::kRulerResetPosition, false);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(menu, kMenuPixels, TextId::kRulerPixels, unit == RulerUnit::kPixels, L"P");
  item(menu, kMenuCentimetres, TextId::kUnitCentimetres, unit == RulerUnit::kCentimetres, L"C");
  item(menu, kMenuInches, TextId::kInches, unit == RulerUnit::kInches, L"I");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(menu, kMenuCalibrate, TextId::kRulerCalibrate, false);
  item(menu, kMenuTopMost, TextId::kRulerStayOnTop, settings_.Get(prog::RulerTopMost));
  item(menu, kMenuColour, TextId::kMenuColours, false);
  // Thirteen entries, from 100% down to 40%. Only the entry equal to the stored percent is
  // checked; a value that is not a multiple of five checks none.
  for (int i = 0; i <= 12; ++i) {
    const int p = 100 - 5 * i;
    const std::wstring text = std::to_wstring(p) + L"%";
    AppendMenuW(opacity, MF_STRING | (p == percent ? MF_CHECKED : 0), kMenuOpacityFirst + i, text.c_str());
  }
  AppendMenuW(opacity, MF_SEPARATOR, 0, nullptr);
  item(opacity, kMenuOpacityUp, TextId::kRulerOpacityUp, false);
  item(opacity, kMenuOpacityDown, TextId::kRulerOpacityDown, false);
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(opacity), win::UiText(TextId::kRulerOpacity));
  item(menu, kMenuMagnifier, TextId::kRulerShowMagnifier, settings_.Get(prog::RulerMagnifier));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(menu, kMenuMinimize, TextId::kMinimize, false);
  item(menu, kMenuClose, TextId::kCommandClose, false, L"Esc");
  menu_open_ = true;
  SetForegroundWindow(hwnd());
  const UINT id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(), nullptr);
  menu_open_ = false;
  // Destroying the menu also destroys the attached opacity submenu.
  DestroyMenu(menu);
  switch (id) {
    case kMenuHorizontal: SetOrientation(true); break;
    case kMenuVertical: SetOrientation(false); break;
    case kMenuReset: ResetPlace(); break;
    case kMenuPixels: SetUnit(RulerUnit::kPixels); break;
    case kMenuCentimetres: SetUnit(RulerUnit::kCentimetres); break;
    case kMenuInches: SetUnit(RulerUnit::kInches); break;
    case kMenuCalibrate: Calibrate(); break;
    case kMenuTopMost:
      settings_.Set(prog::RulerTopMost, !settings_.Get(prog::RulerTopMost));
      ApplyTopMost();
      Store();
      break;
    case kMenuColour: ChooseColour(); break;
    case kMenuOpacityUp: StepOpacity(+1); break;
    case kMenuOpacityDown: StepOpacity(-1); break;
    case kMenuMagnifier:
      settings_.Set(prog::RulerMagnifier, !settings_.Get(prog::RulerMagnifier));
      Store();
      UpdateLens();
      break;
    case kMenuMinimize: ShowWindow(hwnd(), SW_MINIMIZE); break;
    case kMenuClose: PostMessageW(hwnd(), WM_CLOSE, 0, 0); break;
    default:
      // Only the thirteen opacity ids are handled here. A dismissed menu returns 0 and changes
      // nothing.
      if (id >= kMenuOpacityFirst && id <= kMenuOpacityFirst + 12) {
        settings_.Set(prog::RulerOpacity, 100 - 5 * static_cast<int>(id - kMenuOpacityFirst));
        ApplyOpacity();
        Store();
      }
      break;
  }
}

// Moves the window only; the pointer stays where it is.
void TScreenRuler::MoveBy(int dx, int dy) {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  SetWindowPos(hwnd(), nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// KeyedRulerLength gives the new length. The top-left stays put, and only the size along the axis
// changes.
void TScreenRuler::ResizeBy(int delta) {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  const int length = KeyedRulerLength(Length(), delta);
  SetWindowPos(hwnd(), nullptr, 0, 0, horizontal_ ? length : r.right - r.left, horizontal_ ? r.bottom - r.top : length,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Redraw();
}

// Moves the ruler so the double-clicked offset becomes its start. Example: offset 120 on a
// horizontal ruler moves the window 120 pixels right, so that point is now at 0.
void TScreenRuler::SetStartAt(int offset) {
  MoveBy(horizontal_ ? offset : 0, horizontal_ ? 0 : offset);
  mark_a_ = mark_b_ = -1;
  Redraw();
}

void TScreenRuler::Redraw() {
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

// The region, the clamped offset along the ruler and the screen point are worked out once per
// message. Buttons are hit-tested only when no drag is running, so dragging across a button
// neither lights nor presses it.
bool TScreenRuler::OnMouse(UINT msg, POINT client, WPARAM) {
  const geo::Point p{client.x, client.y};
  const int length = Length();
  const RulerRegion region = RulerHitTest(p, length, horizontal_);
  const bool on_scale = region == RulerRegion::kTopScale || region == RulerRegion::kBottomScale;
  const int along = ClampRulerMark(RulerAxisOffset(p, horizontal_), length);
  POINT screen = client;
  ClientToScreen(hwnd(), &screen);
  const int button = drag_ == Drag::kNone ? ButtonAt(client) : -1;
  switch (msg) {
    case WM_LBUTTONDOWN:
      SetCapture(hwnd());
      // A press on a button only marks it pressed. The action waits for the release.
      if (button >= 0) {
        pressed_button_ = button;
        Redraw();
        return true;
      }
      // The screen point and window rectangle at the press anchor the drag. Each move computes
      // from them, not step by step, so the ruler does not drift.
      drag_start_screen_ = screen;
      GetWindowRect(hwnd(), &drag_start_rect_);
      if (on_scale) {
        drag_ = Drag::kSpan;
        span_on_bottom_ = region == RulerRegion::kBottomScale;
        // A span starts at zero width at the press point, on the edge that was pressed.
        mark_a_ = mark_b_ = press_mark_ = along;
      } else if (region == RulerRegion::kStartEnd) {
        drag_ = Drag::kResizeStart;
      } else if (region == RulerRegion::kFarEnd) {
        drag_ = Drag::kResizeEnd;
      } else {
        drag_ = Drag::kMove;
      }
      Redraw();
      return true;
    case WM_MOUSEMOVE: {
      hover_ = on_scale || drag_ == Drag::kSpan ? along : -1;
      if (button != hot_button_) {
        hot_button_ = button;
        Redraw();
      }
      if (drag_ == Drag::kSpan) {
        mark_b_ = along;
      } else if (drag_ == Drag::kMove) {
        SetWindowPos(hwnd(), nullptr, drag_start_rect_.left + screen.x - drag_start_screen_.x,
                     drag_start_rect_.top + screen.y - drag_start_screen_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else if (drag_ == Drag::kResizeEnd || drag_ == Drag::kResizeStart) {
        const geo::Rect desktop = VirtualDesktop();
        // Example, horizontal, start length 500, start edge dragged 30 pixels right: wanted is
        // 470, and r.left = r.right - 470 keeps the far end fixed. DraggedRulerLength bounds the
        // length against the desktop's extent.
        const int delta = horizontal_ ? screen.x - drag_start_screen_.x : screen.y - drag_start_screen_.y;
        const int start_length = horizontal_ ? drag_start_rect_.right - drag_start_rect_.left
                                             : drag_start_rect_.bottom - drag_start_rect_.top;
        const int wanted = drag_ == Drag::kResizeEnd ? start_length + delta : start_length - delta;
        const int new_length =
            DraggedRulerLength(wanted, horizontal_, horizontal_ ? desktop.Width() : desktop.Height());
        RECT r = drag_start_rect_;
        if (horizontal_) {
          if (drag_ == Drag::kResizeEnd) r.right = r.left + new_length; else r.left = r.right - new_length;
        } else {
          if (drag_ == Drag::kResizeEnd) r.bottom = r.top + new_length; else r.top = r.bottom - new_length;
        }
        SetWindowPos(hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Across-axis arrows on the scale, along-axis arrows on the ends, a hand elsewhere, and the
      // plain arrow over buttons.
      LPCWSTR shape = IDC_HAND;
      if (on_scale || drag_ == Drag::kSpan) {
        shape = horizontal_ ? IDC_SIZENS : IDC_SIZEWE;
      } else if (region == RulerRegion::kStartEnd || region == RulerRegion::kFarEnd) {
        shape = horizontal_ ? IDC_SIZEWE : IDC_SIZENS;
      }
      if (button >= 0 || pressed_button_ >= 0) shape = IDC_ARROW;
      SetCursor(LoadCursorW(nullptr, shape));
      Redraw();
      UpdateLens();
      return true;
    }
    case WM_LBUTTONUP: {
      if (GetCapture() == hwnd()) ReleaseCapture();
      drag_ = Drag::kNone;
      const int pressed = pressed_button_;
      pressed_button_ = -1;
      Redraw();
      // pressed_button_ is cleared and the button redrawn first. The action fires only when the
      // release lands on the button that was pressed.
      if (pressed >= 0 && pressed == ButtonAt(client)) PressButton(pressed);
      return true;
    }
    // Double-clicks arrive because the class has CS_DBLCLKS. On a button they do nothing; on a
    // scale they set the start; on the body they switch orientation.
    case WM_LBUTTONDBLCLK:
      if (ButtonAt(client) >= 0) return true;
      if (on_scale) {
        SetStartAt(along);
      } else if (region == RulerRegion::kBody) {
        SetOrientation(!horizontal_);
      }
      return true;
    case WM_RBUTTONUP:
      ShowMenu(screen);
      return true;
    default:
      return false;
  }
}

bool TScreenRuler::OnKeyDown(WPARAM vk, LPARAM) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    case VK_ESCAPE: PostMessageW(hwnd(), WM_CLOSE, 0, 0); return true;
    case VK_ADD: case VK_OEM_PLUS: StepOpacity(+1); return true;
    case VK_SUBTRACT: case VK_OEM_MINUS: StepOpacity(-1); return true;
    case 'P': SetUnit(RulerUnit::kPixels); return true;
    case 'C': SetUnit(RulerUnit::kCentimetres); return true;
    case 'I': SetUnit(RulerUnit::kInches); return true;
    case 'H': SetOrientation(true); return true;
    case 'V': SetOrientation(false); return true;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: break;
    default: return false;
  }
  const int dx = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0;
  const int dy = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
  const int along_delta = horizontal_ ? dx : dy;
  // Shift resizes along the axis. Arrows across the axis do nothing.
  if (shift) {
    if (along_delta != 0) ResizeBy(along_delta);
    return true;
  }
  if (ctrl) {
    MoveBy(dx, dy);
    return true;
  }
  POINT pointer{};
  GetCursorPos(&pointer);
  POINT client = pointer;
  ScreenToClient(hwnd(), &client);
  const RulerRegion region = RulerHitTest({client.x, client.y}, Length(), horizontal_);
  RECT r{};
  GetWindowRect(hwnd(), &r);
  const bool inside = PtInRect(&r, pointer) != FALSE;
  // With the pointer over a scale, arrows move the pointer one pixel for fine readings and leave
  // the ruler alone.
  if (inside && (region == RulerRegion::kTopScale || region == RulerRegion::kBottomScale)) {
    SetCursorPos(pointer.x + dx, pointer.y + dy);
    return true;
  }
  // Ruler and pointer together, keeping clear of the monitor's far edges.
  const geo::Rect monitor = MonitorRectOfWindow(hwnd());
  // Otherwise ruler and pointer move together. Only the right and bottom are limited: with a
  // monitor's right at 1920, the left edge cannot pass 1820.
  const int nx = std::min<int>(r.left + dx, monitor.right - 100);
  const int ny = std::min<int>(r.top + dy, monitor.bottom - 50);
  MoveBy(nx - r.left, ny - r.top);
  // The pointer moves by the offset actually applied, which is zero when the limit holds.
  SetCursorPos(pointer.x + (nx - r.left), pointer.y + (ny - r.top));
  return true;
}

void TScreenRuler::OnTimer(UINT_PTR id) {
  // Nothing is checked during a drag, with the menu open or while measuring.
  if (id != kLeaveTimer || drag_ != Drag::kNone || menu_open_ || measure_) return;
  POINT pointer{};
  GetCursorPos(&pointer);
  RECT r{};
  GetWindowRect(hwnd(), &r);
  if (PtInRect(&r, pointer)) return;
  lens_.Hide();
  // Redraws only if a hot button or hover mark was showing.
  if (hot_button_ >= 0 || hover_ >= 0) {
    hover_ = hot_button_ = -1;
    Redraw();
  }
}

RECT TScreenRuler::ButtonRect(int index) const {
  const int along = kButtonStart + index * kButtonStep;
  if (horizontal_) return RECT{along, kButtonInset, along + kButtonSize, kButtonInset + kButtonSize};
  return RECT{kButtonInset, along, kButtonInset + kButtonSize, along + kButtonSize};
}

// Returns -1 when no button is hit. PtInRect leaves out each rectangle's right and bottom edges.
int TScreenRuler::ButtonAt(POINT client) const {
  for (int i = 0; i < kButtonCount; ++i) {
    const RECT r = ButtonRect(i);
    if (PtInRect(&r, client)) return i;
  }
  return -1;
}

// Runs on every WM_SIZE. The tooltip control is created once; each tool is then deleted and added
// again, so its rectangle and the first button's text follow the orientation. Tool ids are i + 1.
void TScreenRuler::PlaceButtonHints() {
  if (!hints_) {
    hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0,
                             0, hwnd(), nullptr, nullptr, nullptr);
    if (!hints_) return;
  }
  // The first button's hint names the orientation it switches to.
  const TextId texts[kButtonCount] = {horizontal_ ? TextId::kLinesVertical : TextId::kLinesHorizontal,
                                      TextId::kRulerRectangleArea, TextId::kRulerPointToPoint, TextId::kRulerOptions,
                                      TextId::kMinimize, TextId::kCommandClose};
  for (int i = 0; i < kButtonCount; ++i) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // TTF_SUBCLASS lets the tooltip watch the ruler's mouse messages itself.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hwnd();
    ti.uId = static_cast<UINT_PTR>(i + 1);
    ti.rect = ButtonRect(i);
    // lpszText is declared non-const in TOOLINFOW.
    ti.lpszText = const_cast<wchar_t*>(win::UiText(texts[i]));
    SendMessageW(hints_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

// The indices follow the order of the hint texts and of the drawings in PaintButtons.
void TScreenRuler::PressButton(int index) {
  switch (index) {
    case 0: SetOrientation(!horizontal_); break;
    case 1: StartMeasuring(RulerMeasureKind::kRectangle); break;
    case 2: StartMeasuring(RulerMeasureKind::kPointToPoint); break;
    case 3: {
      POINT at{};
      GetCursorPos(&at);
      ShowMenu(at);
      break;
    }
    case 4: ShowWindow(hwnd(), SW_MINIMIZE); break;
    case 5: PostMessageW(hwnd(), WM_CLOSE, 0, 0); break;
    default: break;
  }
}

void TScreenRuler::UpdateLens() {
  // Hidden when the option is off or while measuring, since the measuring window shows its own
  // lens.
  if (!settings_.Get(prog::RulerMagnifier) || measure_) {
    lens_.Hide();
    return;
  }
  POINT pointer{};
  GetCursorPos(&pointer);
  MONITORINFO info{sizeof info};
  GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &info);
  const std::wstring value = win::ToWide(RulerReadout(mark_a_, mark_b_, hover_, Length(), horizontal_, Unit(), ticks_.ppi10));
  HDC screen = GetDC(nullptr);
  // The source is the live screen DC with origin (0, 0), so the lens shows what is on screen now.
  // The value is the same readout the ruler shows.
  lens_.Show(info.rcMonitor, pointer, screen, POINT{0, 0}, value,
             {win::UiText(TextId::kRulerHelpStartHere), win::UiText(TextId::kRulerHelpDragFor),
              win::UiText(TextId::kRulerHelpSpan)});
  ReleaseDC(nullptr, screen);
}

void TScreenRuler::StartMeasuring(RulerMeasureKind kind) {
  // One session at a time. The place is saved first, and the ruler and lens are hidden so they are
  // not in the grab.
  if (measure_) return;
  SavePlace();
  Store();
  lens_.Hide();
  ShowWindow(hwnd(), SW_HIDE);
  HWND self = hwnd();
  // The callback captures the window handle, not this, and posts rather than calls. EndMeasuring
  // therefore runs from this window's queue after RulerMeasure's handler has returned.
  measure_ = std::make_unique<RulerMeasure>(kind, Unit(), ticks_.ppi10, settings_.Get(prog::RulerMagnifier),
                                            [self] { PostMessageW(self, kMeasureEnded, 0, 0); });
  // If Open fails, the ruler comes back at once.
  if (!measure_->Open()) EndMeasuring();
}

void TScreenRuler::EndMeasuring() {
  // Destroys the measuring window, then restores the ruler's opacity, z-order and focus.
  measure_.reset();
  ShowWindow(hwnd(), SW_SHOW);
  ApplyOpacity();
  ApplyTopMost();
  SetForegroundWindow(hwnd());
  Redraw();
}

// Saves the place and settings, then returns true.
bool TScreenRuler::OnClose() {
  SavePlace();
  Store();
  return true;
}

void TScreenRuler::OnDestroy() {
  KillTimer(hwnd(), kLeaveTimer);
  // The measuring session, the lens and the tooltip window go with the ruler.
  measure_.reset();
  lens_.Destroy();
  if (hints_) DestroyWindow(hints_);
  hints_ = nullptr;
}

LRESULT TScreenRuler::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      // Returning TRUE without default handling stops the class cursor from replacing the shape
      // OnMouse set.
      if (LOWORD(lp) == HTCLIENT) return TRUE;  // set on every move
      break;
    case WM_SIZE:
      PlaceButtonHints();
      Redraw();
      break;
    case kMeasureEnded:
      EndMeasuring();
      return 0;
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

// Double buffering: the ruler is drawn into a bitmap the size of the client and copied in one
// BitBlt. The bitmap is created and freed on every paint.
void TScreenRuler::OnPaint(HDC dc, const RECT&) {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  Paint(memory, width, height);
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// Draws, in order: the background, mirrored ticks and labels on both edges, grips, the readout,
// the span, the buttons and finally the border.
void TScreenRuler::Paint(HDC dc, int width, int height) {
  const int length = horizontal_ ? width : height;
  const int thickness = horizontal_ ? height : width;
  // Draws along the ruler: `along` on the axis, `across` from the top/left edge.
  auto line = [&](int along0, int across0, int along1, int across1) {
    if (horizontal_) {
      MoveToEx(dc, along0, across0, nullptr);
      LineTo(dc, along1, across1);
    } else {
      MoveToEx(dc, across0, along0, nullptr);
      LineTo(dc, across1, along1);
    }
  };
  RECT all{0, 0, width, height};
  HBRUSH background = CreateSolidBrush(static_cast<COLORREF>(settings_.Get(prog::RulerColor)));
  FillRect(dc, &all, background);
  DeleteObject(background);

  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HFONT font = RulerFont(11, false);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  const std::vector<RulerTick> ticks = RulerScaleTicks(ticks_, Unit(), length);
  for (const RulerTick& t : ticks) {
    line(t.pos, 0, t.pos, t.length);
    line(t.pos, thickness - 1, t.pos, thickness - 1 - t.length);
    if (t.label.empty()) continue;
    const std::wstring label = win::ToWide(t.label);
    SIZE extent{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &extent);
    if (horizontal_) {
      const int x = t.pos - extent.cx / 2;
      // The label is centred on its tick. It is skipped if it would cross the start or come within
      // 12 pixels of the far end. Example: a label 20 wide at tick 5 gives x = -5 and is skipped.
      if (x < 0 || x + extent.cx > length - 12) continue;
      TextOutW(dc, x, 16, label.c_str(), static_cast<int>(label.size()));
      TextOutW(dc, x, thickness - 16 - extent.cy, label.c_str(), static_cast<int>(label.size()));
    } else {
      const int y = t.pos - extent.cy / 2;
      if (y < 0 || y + extent.cy > length - 12) continue;
      TextOutW(dc, 16, y, label.c_str(), static_cast<int>(label.size()));
      TextOutW(dc, thickness - 16 - extent.cx, y, label.c_str(), static_cast<int>(label.size()));
    }
  }
  // Grips at both ends, across the middle.
  for (int i = 0; i < 3; ++i) {
    const int half = 4 + i;
    const int at = 5 + 2 * i;
    line(at, thickness / 2 - half, at, thickness / 2 + half);
    line(length - 1 - at, thickness / 2 - half, length - 1 - at, thickness / 2 + half);
  }
  // The readout in the middle band.
  HFONT bold = RulerFont(13, true);
  SelectObject(dc, bold);
  const std::wstring readout =
      win::ToWide(RulerReadout(mark_a_, mark_b_, hover_, length, horizontal_, Unit(), ticks_.ppi10));
  // Set only when the text changes, not on every paint.
  if (readout != shown_readout_) {
    // The title carries the readout too, for screen readers and anything else that reads windows.
    shown_readout_ = readout;
    SetWindowTextW(hwnd(), readout.c_str());
  }
  SIZE extent{};
  GetTextExtentPoint32W(dc, readout.c_str(), static_cast<int>(readout.size()), &extent);
  if (horizontal_) {
    // Centred on the ruler, but the centre is never left of 200 pixels.
    const int centre = std::max(200, length / 2);
    TextOutW(dc, centre - extent.cx / 2, (thickness - extent.cy) / 2, readout.c_str(), static_cast<int>(readout.size()));
  } else {
    // Placed below the button column, which ends at kButtonStart + kButtonCount * kButtonStep, or
    // centred when the ruler is long enough.
    const int y = std::max<int>(kButtonStart + kButtonCount * kButtonStep + 4, length / 2 - extent.cy / 2);
    TextOutW(dc, std::max<int>(2, 50 - extent.cx / 2), y, readout.c_str(), static_cast<int>(readout.size()));
  }
  SelectObject(dc, old_font);
  DeleteObject(bold);
  DeleteObject(font);
  // The span, highlighted along the edge it was measured on.
  if (mark_a_ >= 0 && mark_b_ >= 0 && mark_a_ != mark_b_) {
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    SelectObject(dc, blue);
    const int old_rop = SetROP2(dc, R2_XORPEN);
    const int from = std::min(mark_a_, mark_b_), to = std::max(mark_a_, mark_b_);
    for (int pos = from; pos <= to; ++pos) {
      if (span_on_bottom_) {
        line(pos, thickness - 1, pos, thickness - 32);
      } else {
        line(pos, 0, pos, 31);
      }
    }
    SetROP2(dc, old_rop);
    // The black pen goes back before blue is deleted.
    SelectObject(dc, pen);
    DeleteObject(blue);
  }
  PaintButtons(dc);
  // The one-pixel border.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // The null brush makes Rectangle draw only the outline.
  Rectangle(dc, 0, 0, width, height);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void TScreenRuler::PaintButtons(HDC dc) {
  HPEN ink = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HPEN dark = CreatePen(PS_SOLID, 1, RGB(110, 110, 110));
  HGDIOBJ old_pen = SelectObject(dc, ink);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int i = 0; i < kButtonCount; ++i) {
    const RECT r = ButtonRect(i);
    // Flat until the pointer is over it; sunk while pressed.
    if (i == hot_button_ || i == pressed_button_) {
      const bool sunk = i == pressed_button_;
      SelectObject(dc, sunk ? dark : light);
      MoveToEx(dc, r.left, r.bottom - 1, nullptr);
      LineTo(dc, r.left, r.top);
      LineTo(dc, r.right - 1, r.top);
      SelectObject(dc, sunk ? light : dark);
      LineTo(dc, r.right - 1, r.bottom - 1);
      LineTo(dc, r.left, r.bottom - 1);
      SelectObject(dc, ink);
    }
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (i) {
      case 0:  // the other orientation: a small ruler standing up or lying down
        if (horizontal_) {
          Rectangle(dc, cx - 3, r.top + 3, cx + 4, r.bottom - 3);
          for (int y = r.top + 6; y < r.bottom - 5; y += 3) { MoveToEx(dc, cx - 3, y, nullptr); LineTo(dc, cx, y); }
        } else {
          Rectangle(dc, r.left + 3, cy - 3, r.right - 3, cy + 4);
          for (int x = r.left + 6; x < r.right - 5; x += 3) { MoveToEx(dc, x, cy - 3, nullptr); LineTo(dc, x, cy); }
        }
        break;
      case 1:  // a rectangle with its corners marked
        Rectangle(dc, r.left + 4, r.top + 6, r.right - 4, r.bottom - 6);
        Rectangle(dc, r.left + 3, r.top + 5, r.left + 6, r.top + 8);
        Rectangle(dc, r.right - 6, r.bottom - 8, r.right - 3, r.bottom - 5);
        break;
      case 2:  // two points and the line between them
        MoveToEx(dc, r.left + 5, r.bottom - 6, nullptr);
        LineTo(dc, r.right - 5, r.top + 5);
        Rectangle(dc, r.left + 3, r.bottom - 8, r.left + 7, r.bottom - 4);
        Rectangle(dc, r.right - 7, r.top + 3, r.right - 3, r.top + 7);
        break;
      case 3:  // a menu
        for (int k = -4; k <= 4; k += 4) { MoveToEx(dc, r.left + 5, cy + k, nullptr); LineTo(dc, r.right - 5, cy + k); }
        break;
      case 4:  // minimize
        MoveToEx(dc, r.left + 5, r.bottom - 6, nullptr);
        LineTo(dc, r.right - 5, r.bottom - 6);
        // Two adjacent lines make a two-pixel bar.
        MoveToEx(dc, r.left + 5, r.bottom - 7, nullptr);
        LineTo(dc, r.right - 5, r.bottom - 7);
        break;
      default:  // close
        // Each diagonal is drawn twice, one pixel apart, giving a two-pixel-wide cross.
        for (int k = 0; k < 2; ++k) {
          MoveToEx(dc, r.left + 5 + k, r.top + 5, nullptr);
          LineTo(dc, r.right - 5 + k, r.bottom - 5);
          MoveToEx(dc, r.right - 6 + k, r.top + 5, nullptr);
          LineTo(dc, r.left + 4 + k, r.bottom - 5);
        }
        break;
    }
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(ink);
  DeleteObject(light);
  DeleteObject(dark);
}

void ShowScreenRuler(TProgramSettings& settings, HWND home, std::function<void()> store) {
  // A ruler whose window still exists is restored if minimized and brought forward instead of
  // opening another.
  if (g_ruler && g_ruler->hwnd() && IsWindow(g_ruler->hwnd())) {
    if (IsIconic(g_ruler->hwnd())) ShowWindow(g_ruler->hwnd(), SW_RESTORE);
    SetForegroundWindow(g_ruler->hwnd());
    return;
  }
  // A ruler closed earlier is gone by now (its window destroyed when closed).
  g_ruler = std::make_unique<TScreenRuler>(settings, std::move(store));
  // If Open fails, no ruler is kept.
  if (!g_ruler->Open(home)) g_ruler.reset();
}

void CloseScreenRuler() {
  // SendMessageW is synchronous, so OnClose saves the place before reset deletes the object.
  if (g_ruler && g_ruler->hwnd() && IsWindow(g_ruler->hwnd())) SendMessageW(g_ruler->hwnd(), WM_CLOSE, 0, 0);
  g_ruler.reset();
}

}  // namespace cv::tools
