/*
 * Wraps MessageBoxW so the box is task-modal, brought to the foreground, titled with the program's
 * name and centred on its owner. ShowMessage stores the owner in g_center_on and installs a CBT
 * hook for the current thread. The hook moves the box when it is first activated and then removes
 * itself. ShowMessage removes the hook afterwards if it never fired. The busy flag is held for the
 * whole call.
 */
#include "common/message_box.h"

#include <string>

#include "common/app_state.h"

namespace cv::win {

namespace {

HHOOK g_hook = nullptr;
HWND g_center_on = nullptr;

// Centres the box when it is activated for the first time. MessageBox itself only centres over
// its owner's monitor, and not at all for an owner that is hidden or tiny.
LRESULT CALLBACK CenteringHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wp);
    RECT box_rect;
    GetWindowRect(box, &box_rect);
    RECT area{};
    RECT owner_rect{};
    // The owner's rectangle is used only when it is visible and larger than 100x60. Otherwise the
    // work area of the owner's monitor is used, or of the box's own monitor when there is no
    // owner.
    if (g_center_on && IsWindowVisible(g_center_on) && GetWindowRect(g_center_on, &owner_rect) &&
        owner_rect.right - owner_rect.left > 100 && owner_rect.bottom - owner_rect.top > 60) {
      area = owner_rect;
    } else {
      MONITORINFO mi{sizeof(mi)};
      HMONITOR monitor = MonitorFromWindow(g_center_on ? g_center_on : box, MONITOR_DEFAULTTOPRIMARY);
      GetMonitorInfoW(monitor, &mi);
      area = mi.rcWork;
    }
    const int w = box_rect.right - box_rect.left;
    const int h = box_rect.bottom - box_rect.top;
    const int x = area.left + (area.right - area.left - w) / 2;
    const int y = area.top + (area.bottom - area.top - h) / 2;
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Unhooking on the first activation means later activations, such as returning from another
    // window, do not move the box again.
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

MessageResult ShowMessage(HWND owner, std::wstring_view text, MessageIcon icon, MessageButtons buttons) {
  BusyScope busy;
  UINT flags = MB_SETFOREGROUND | MB_TASKMODAL;
  switch (icon) {
    case MessageIcon::kInformation: flags |= MB_ICONINFORMATION; break;
    case MessageIcon::kError: flags |= MB_ICONERROR; break;
    case MessageIcon::kConfirmation: flags |= MB_ICONQUESTION; break;
  }
  switch (buttons) {
    case MessageButtons::kOk: flags |= MB_OK; break;
    case MessageButtons::kOkCancel: flags |= MB_OKCANCEL; break;
    case MessageButtons::kYesNo: flags |= MB_YESNO; break;
    case MessageButtons::kYesNoCancel: flags |= MB_YESNOCANCEL; break;
  }
  g_center_on = owner;
  if (!g_hook) g_hook = SetWindowsHookExW(WH_CBT, CenteringHook, nullptr, GetCurrentThreadId());
  // MessageBoxW needs a zero-terminated string, which a wstring_view does not guarantee.
  const std::wstring copy(text);
  const int r = MessageBoxW(owner, copy.c_str(), L"Corvane Capture", flags);
  if (g_hook) {
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
  switch (r) {
    case IDCANCEL: return MessageResult::kCancel;
    case IDYES: return MessageResult::kYes;
    case IDNO: return MessageResult::kNo;
    // IDOK, and any other result, maps to kOk.
    default: return MessageResult::kOk;
  }
}

}  // namespace cv::win
