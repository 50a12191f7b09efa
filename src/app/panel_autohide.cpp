// The capture panel parked at the top edge of a monitor: it collapses into a thin coloured bar when
// the pointer leaves it, and opens again when the pointer touches the bar.
#include <windows.h>

#include "app/capture_panel.h"
#include "common/app_state.h"
#include "core/app/panel_geometry.h"

namespace cv::app {

namespace {
ScreenRect ToScreenRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
}  // namespace

// Takes rcMonitor, the whole monitor the panel is on or nearest to, taskbar area included.
RECT TMainPanel::MonitorOfPanel() const {
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcMonitor;
}

// Returns the shell tray window's height only when the tray lies horizontally. For a 1920×40 bar
// the result is 40. A missing tray, an empty rectangle or an upright tray gives nullopt.
std::optional<int> TMainPanel::HorizontalTaskbarHeight() const {
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  RECT r;
  if (!taskbar || !GetWindowRect(taskbar, &r)) return std::nullopt;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0 || h >= w) return std::nullopt;
  return h;
}

// Parked means auto-hide is on, the panel is open rather than a bar, and IsParkedAtTop finds its
// rectangle at the top of its monitor.
bool TMainPanel::IsParked() const {
  if (!settings_.program.Get(prog::AutoHide) || collapsed_) return false;
  RECT wr;
  GetWindowRect(hwnd(), &wr);
  return IsParkedAtTop(ToScreenRect(wr), ToScreenRect(MonitorOfPanel()));
}

void TMainPanel::Collapse(bool animate) {
  if (collapsed_) return;
  // Saved before anything moves, so Expand can put the panel back at this place.
  GetWindowRect(hwnd(), &expanded_rect_);
  const RECT monitor = MonitorOfPanel();
  if (animate && IsWindowVisible(hwnd())) {
    // The animation blocks the thread: each step moves the window up 3 pixels and pauses 10 ms.
    // CollapseAnimationSteps takes the step count from the window bottom and the monitor top.
    const int steps = CollapseAnimationSteps(expanded_rect_.bottom, monitor.top);
    RECT wr = expanded_rect_;
    for (int i = 0; i < steps; ++i) {
      OffsetRect(&wr, 0, -3);
      SetWindowPos(hwnd(), nullptr, wr.left, wr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Sleep(10);
    }
  }
  collapsed_ = true;
  const auto& s = settings_.program;
  const BarSize bar = AutoHideBarSize(layout_.width, s.Get(prog::AHWidth), s.Get(prog::AHHeight),
                                      s.Get(prog::AHMatchWidth));
  // The bar has no drop shadow: take the class style off while the window is hidden.
  const bool was_visible = IsWindowVisible(hwnd()) != FALSE;
  ShowWindow(hwnd(), SW_HIDE);
  // GCL_STYLE belongs to the window class, so Expand must put CS_DROPSHADOW back.
  SetClassLongPtrW(hwnd(), GCL_STYLE, GetClassLongPtrW(hwnd(), GCL_STYLE) & ~CS_DROPSHADOW);
  for (auto& b : buttons_) ShowWindow(b->hwnd(), SW_HIDE);
  ShowWindow(minimize_button_.hwnd(), SW_HIDE);
  ShowWindow(close_button_.hwnd(), SW_HIDE);
  // The bar keeps the panel's left edge, clamped to the monitor's left edge if the panel stuck out
  // past it. It always sits at the monitor's top.
  const int left = expanded_rect_.left < monitor.left ? monitor.left : expanded_rect_.left;
  SetWindowPos(hwnd(), HWND_TOPMOST, left, monitor.top, bar.width, bar.height, SWP_NOACTIVATE);
  // A panel that was hidden stays hidden; only its geometry becomes the bar's.
  if (was_visible) ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd(), nullptr, TRUE);
  // The taskbar timer starts only for a horizontal taskbar whose top is at or above this monitor's
  // top.
  if (HorizontalTaskbarHeight()) {
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT tr;
    if (taskbar && GetWindowRect(taskbar, &tr) && tr.top <= monitor.top) taskbar_timer_.Start(2000);
  }
  // The memory timer starts only after an animated collapse of a visible panel while nothing is
  // busy; Expand stops both timers.
  if (animate && was_visible && !win::Flags().busy) memory_timer_.Start(2000);
}

// first_check_ms is the delay of the first pointer check, and 0 means 500 ms. After that first
// tick, OnMousePosTimer drops any longer interval to 500 ms.
void TMainPanel::Expand(UINT first_check_ms) {
  if (!collapsed_) return;
  collapsed_ = false;
  memory_timer_.Stop();
  taskbar_timer_.Stop();
  const bool was_visible = IsWindowVisible(hwnd()) != FALSE;
  ShowWindow(hwnd(), SW_HIDE);
  SetClassLongPtrW(hwnd(), GCL_STYLE, GetClassLongPtrW(hwnd(), GCL_STYLE) | CS_DROPSHADOW);
  RECT wr;
  GetWindowRect(hwnd(), &wr);
  // The position comes from the rectangle saved by Collapse, but the size comes from layout_.
  SetWindowPos(hwnd(), HWND_TOPMOST, expanded_rect_.left, expanded_rect_.top, layout_.width, layout_.height,
               SWP_NOACTIVATE);
  for (auto& b : buttons_) ShowWindow(b->hwnd(), SW_SHOWNA);
  // The minimize button comes back only when close-button-only is off, although Collapse hid it in
  // every case.
  if (!settings_.program.Get(prog::CloseButtonOnly)) ShowWindow(minimize_button_.hwnd(), SW_SHOWNA);
  ShowWindow(close_button_.hwnd(), SW_SHOWNA);
  if (was_visible) ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd(), nullptr, TRUE);
  ReassertTopmost();
  if (settings_.program.Get(prog::AutoHide)) mouse_pos_timer_.Start(first_check_ms ? first_check_ms : 500);
}

void TMainPanel::OnMousePosTimer() {
  // After the first tick the check runs at least every 500 ms.
  if (mouse_pos_timer_.interval() > 500) mouse_pos_timer_.Start(500);
  if (!settings_.program.Get(prog::AutoHide) || !IsWindowVisible(hwnd()) || collapsed_) {
    mouse_pos_timer_.Stop();
    return;
  }
  // While busy, or while a crosshair the panel started is running, the timer keeps ticking without
  // acting.
  if (win::Flags().busy || (crosshair_started_by_panel_ && crosshair_running_)) return;
  // A panel moved away from the top edge stops the checks until the next Expand.
  if (!IsParked()) {
    mouse_pos_timer_.Stop();
    return;
  }
  POINT pt;
  // A failed cursor read, or a position of exactly (0,0), skips this tick.
  if (!GetCursorPos(&pt) || (pt.x == 0 && pt.y == 0)) return;
  RECT wr;
  GetWindowRect(hwnd(), &wr);
  if (PtInRect(&wr, pt)) return;
  // A menu of ours is open: leave the panel as it is.
  GUITHREADINFO gui{sizeof(gui)};
  if (GetGUIThreadInfo(GetCurrentThreadId(), &gui) && (gui.flags & GUI_INMENUMODE)) return;
  mouse_pos_timer_.Stop();
  Collapse(true);
}

void TMainPanel::PaintBar(HDC dc) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const auto& s = settings_.program;
  // Only the low 24 bits of the setting are used as the COLORREF.
  const uint32_t colour = static_cast<uint32_t>(s.Get(prog::AHColor)) & 0xFFFFFF;
  HBRUSH fill = CreateSolidBrush(colour);
  FillRect(dc, &rc, fill);
  DeleteObject(fill);
  if (!s.Get(prog::AHShadow)) return;
  // Each bevel line gets its own one-pixel pen, which is deselected and deleted before the next
  // line is drawn.
  for (const BevelLine& line : AutoHideBevel(rc.right, rc.bottom, colour)) {
    HPEN pen = CreatePen(PS_SOLID, 1, line.colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, line.x1, line.y1, nullptr);
    LineTo(dc, line.x2, line.y2);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

// Nothing happens while busy. Otherwise a collapsed panel is opened first and the toolbar laid
// out, so layout_ holds the size the position is computed from.
void TMainPanel::ResetPosition(bool lower_right) {
  if (win::Flags().busy) return;
  Expand(0);
  LayOutToolbar();
  const int x = DefaultPanelLeft(GetSystemMetrics(SM_CXSCREEN), layout_.width);
  // The lower-right place uses the screen height, the panel height and the horizontal taskbar
  // height if there is one. The upper-right place needs no input.
  const int y = lower_right ? DefaultPanelTopLowerRight(GetSystemMetrics(SM_CYSCREEN), layout_.height,
                                                        HorizontalTaskbarHeight())
                            : DefaultPanelTopUpperRight();
  SetWindowPos(hwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  mouse_pos_timer_.Stop();
  // A hidden panel is brought back through RestoreFromTray only after it has been placed.
  if (!IsWindowVisible(hwnd())) RestoreFromTray();
  // The ruler's remembered place goes back to its defaults too.
  auto& s = settings_.program;
  s.Set(prog::RulerDTSize, -1);
  s.Set(prog::RulerHori, true);
  s.Set(prog::RulerX, 0);
  s.Set(prog::RulerY, 0);
  s.Set(prog::RulerW, 500);
  s.Set(prog::RulerH, 300);
}

}  // namespace cv::app
