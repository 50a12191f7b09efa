// The capture panel's side of the two sibling programs: starting the screen recorder and the
// screen crosshair with their command lines, and the crosshair's running mark.
#include <windows.h>

#include "app/capture_panel.h"
#include "common/app_state.h"
#include "common/command_transport.h"
#include "common/message_box.h"
#include "common/message_pump.h"
#include "common/os_version.h"
#include "common/process.h"
#include "common/sibling_support.h"
#include "common/text.h"
#include "common/wire_handle.h"
#include "common/ui_text.h"

namespace cv::app {

namespace {

// How long a started crosshair has to show its window before the panel takes it as failed.
constexpr DWORD kCrosshairLaunchLimitMs = 1500;

struct MonitorSearch {
  HMONITOR target;
  int index;
  int found;
};

BOOL CALLBACK FindMonitorIndex(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* s = reinterpret_cast<MonitorSearch*>(data);
  if (monitor == s->target) {
    s->found = s->index;
    return FALSE;
  }
  ++s->index;
  return TRUE;
}

// The monitor holding the window, numbered from 0 in the system's order.
int MonitorIndexOf(HWND window) {
  MonitorSearch search{MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, 0};
  EnumDisplayMonitors(nullptr, nullptr, FindMonitorIndex, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

bool TMainPanel::IsCrosshairRunning() const { return win::WindowClassExists(win::W(kCrosshairWindowClass)); }

void TMainPanel::SetCrosshairRunning(bool running) {
  crosshair_running_ = running;
  for (auto& b : buttons_)
    if (b->command_id() == kCmdCrosshair) b->SetChecked(running);
}

void TMainPanel::CloseRunningCrosshair() {
  if (!IsCrosshairRunning()) return;
  win::SendCommandWord(win::W(kCrosshairWindowClass), CommandWord::kQuitNow);
  SetCrosshairRunning(false);
  crosshair_started_by_panel_ = false;
}

void TMainPanel::ScreenRecorderCommand() {
  CloseRunningCrosshair();
  if (win::SendCommandWord(win::W(kRecorderWindowClass), CommandWord::kShowMe)) return;

  std::wstring pending = std::move(pending_dropped_file_);
  pending_dropped_file_.clear();

  if (win::OsGeneration() >= 0 && win::OsGeneration() <= 5) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kRecorderIncompatible), win::MessageIcon::kInformation);
    return;
  }
  HMODULE gdiplus = LoadLibraryW(L"gdiplus.dll");
  if (!gdiplus) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kGdiPlusMissing), win::MessageIcon::kError);
    return;
  }
  FreeLibrary(gdiplus);

  auto& s = settings_.program;
  const bool was_visible = IsWindowVisible(hwnd()) != FALSE;
  win::BusyScope busy;
  if (!was_visible) {
    // The recorder places itself on the panel's monitor: the panel must exist on screen.
    RECT wr;
    GetWindowRect(hwnd(), &wr);
    SetWindowPos(hwnd(), nullptr, wr.left, wr.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  const bool hide_while_recording = s.Get(prog::HideCVCWhenRecord);
  if (hide_while_recording) {
    ShowWindow(hwnd(), SW_HIDE);
    SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  RecorderLaunch launch;
  launch.program_folder = win::ToU16(win::ProgramFolder());
  win::CurrentYearMonth(launch.year, launch.month);
  launch.monitor_index = MonitorIndexOf(hwnd());
  launch.min_when_open_folder = s.Get(prog::MinWhenOpenFolder);
  launch.magnifier_helper = s.Get(prog::MagnifierHelper);
  launch.pending_file = win::ToU16(pending);

  tray_.SetVisible(false);
  win::Flags().ready = false;
  win::StartProgram(win::ToWide(BuildRecorderCommandLine(launch)), hide_while_recording ? 50 : 0);
  win::Flags().ready = true;
  tray_.SetVisible(true);

  SetWindowPos(hwnd(), nullptr, 0, 0, layout_.width, layout_.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (was_visible) {
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    ReassertTopmost();
  } else {
    ShowWindow(hwnd(), SW_HIDE);
  }
}

void TMainPanel::CrosshairCommand(bool from_click) {
  auto& s = settings_.program;
  CrosshairSettings cs;
  cs.zoom = s.Get(prog::CHZoom);
  cs.size = s.Get(prog::CHSize);
  cs.style = s.Get(prog::CHStyle);
  NormaliseCrosshairSettings(cs);
  s.Set(prog::CHZoom, cs.zoom);
  s.Set(prog::CHSize, cs.size);
  s.Set(prog::CHStyle, cs.style);
  cs.color = static_cast<uint32_t>(s.Get(prog::CHColor));
  cs.thin = s.Get(prog::CHThin);
  cs.mouse = s.Get(prog::CHMouse);
  cs.smooth = s.Get(prog::CHSmooth);
  cs.hotkey_pause = s.Get(prog::CHHotkeyPause);
  const auto crosshair_hotkey = hotkeys_.Registered(13);
  const bool hotkey_registered = crosshair_hotkey.has_value();
  const std::u16string hotkey_text = crosshair_hotkey ? HotkeyText(*crosshair_hotkey) : std::u16string();

  // Asked again before a crosshair just started has shown its window: it is on its way.
  if (crosshair_launch_tick_ && !IsCrosshairRunning()) return;
  if (IsCrosshairRunning()) {
    if (from_click || !cs.hotkey_pause || cs.style == 3) {
      win::SendCommandWord(win::W(kCrosshairWindowClass), CommandWord::kQuitNow);
      SetCrosshairRunning(false);
      crosshair_started_by_panel_ = false;
      if (IsWindowVisible(hwnd())) {
        InvalidateRect(hwnd(), nullptr, FALSE);
        ReassertTopmost();
      }
    } else {
      win::SendCommandWord(win::W(kCrosshairWindowClass), CommandWord::kPauseContinue);
    }
    return;
  }

  if (from_click && !hotkey_registered && !s.Get(prog::IncludeCrosshair)) {
    const std::wstring text = std::wstring(win::UiText(TextId::kCrosshairTipTitle)) + L"\r\n\r\n" + win::UiText(TextId::kCrosshairTipText);
    if (win::ShowMessage(hwnd(), text, win::MessageIcon::kConfirmation, win::MessageButtons::kOkCancel) !=
        win::MessageResult::kOk) {
      return;
    }
    s.Set(prog::IncludeCrosshair, true);
    // A panel parked as a bar is opened first: the new button needs the whole panel laid out.
    if (collapsed_) Expand(6000);
    LayOutToolbar();
  }

  CrosshairLaunch launch;
  launch.program_folder = win::ToU16(win::ProgramFolder());
  win::CurrentYearMonth(launch.year, launch.month);
  s.Set(prog::CHMagnifyMouse, false);
  launch.settings = cs;
  launch.foreground_window = win::HandleToWire(GetForegroundWindow());
  launch.hotkey_registered = hotkey_registered;
  launch.hotkey_text = hotkey_text;

  SetCrosshairRunning(true);
  if (from_click) crosshair_started_by_panel_ = true;
  win::StartProgram(win::ToWide(BuildCrosshairCommandLine(launch)));
  if (IsWindowVisible(hwnd())) ReassertTopmost();
  // Whether it came up is looked at from a timer, not waited for here: a hotkey pressed again
  // while it starts must reach it (to pause it) rather than find the panel busy.
  crosshair_launch_tick_ = GetTickCount();
  crosshair_launch_timer_.Start(50);
}

void TMainPanel::OnCrosshairLaunchTimer() {
  if (IsCrosshairRunning()) {
    crosshair_launch_timer_.Stop();
    crosshair_launch_tick_ = 0;
  } else if (GetTickCount() - crosshair_launch_tick_ >= kCrosshairLaunchLimitMs) {
    // It never showed: the button goes back up.
    crosshair_launch_timer_.Stop();
    crosshair_launch_tick_ = 0;
    crosshair_started_by_panel_ = false;
    SetCrosshairRunning(false);
  }
}

}  // namespace cv::app
