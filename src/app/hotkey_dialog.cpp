#include "app/hotkey_dialog.h"

#include <commctrl.h>

#include "common/text.h"

namespace cv::app {

namespace {
constexpr wchar_t kDialogClass[] = L"CorvaneHotkeyDialog";
constexpr int kFieldId = 100;
THotkeyWin* g_hooked_dialog = nullptr;
HHOOK g_keyboard_hook = nullptr;
}  // namespace

HotkeyBinding THotkeyWin::ApplyKey(HotkeyBinding current, int vk, bool shift, bool ctrl, bool alt) {
  HotkeyBinding b = current;
  b.mask = (shift ? kModShift : 0) | (ctrl ? kModCtrl : 0) | (alt ? kModAlt : 0);
  if (vk == VK_BACK || vk == VK_SPACE || vk == VK_DELETE) {
    b.code = 0;
  } else if (IsEnterableHotkeyCode(vk)) {
    b.code = vk;
  }
  return b;
}

bool THotkeyWin::ShowModal(HWND owner, HWND center_on) {
  RegisterWindowClass(kDialogClass, 0, nullptr, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  RECT client{0, 0, 285, 135};
  AdjustWindowRectEx(&client, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  RECT area{};
  if (center_on && IsWindowVisible(center_on) && GetWindowRect(center_on, &area) && area.right - area.left > w) {
  } else {
    MONITORINFO mi{sizeof(mi)};
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &mi);
    area = mi.rcWork;
  }
  std::wstring caption = L"快捷键";
  if (!name_.empty()) caption += L" (" + name_ + L")";
  if (!Create(kDialogClass, caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST,
              area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, w, h,
              owner)) {
    return false;
  }
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(field_);
  // Print Screen never reaches a window as an ordinary key: a low-level hook catches it while the
  // dialog is up, and keeps the system and other programs from acting on it.
  g_hooked_dialog = this;
  g_keyboard_hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleW(nullptr), 0);
  MSG msg;
  while (!done_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      done_ = true;
      continue;
    }
    if (msg.hwnd == field_ || !IsDialogMessageW(hwnd(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (g_keyboard_hook) UnhookWindowsHookEx(g_keyboard_hook);
  g_keyboard_hook = nullptr;
  g_hooked_dialog = nullptr;
  if (owner) EnableWindow(owner, TRUE);
  Destroy();
  return accepted_;
}

LRESULT CALLBACK THotkeyWin::KeyboardHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && g_hooked_dialog && (wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN)) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    if (key->vkCode == VK_SNAPSHOT) {
      g_hooked_dialog->TakeKey(VK_SNAPSHOT);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

void THotkeyWin::TakeKey(int vk) {
  binding_ = ApplyKey(binding_, vk, GetKeyState(VK_SHIFT) & 0x8000, GetKeyState(VK_CONTROL) & 0x8000,
                      GetKeyState(VK_MENU) & 0x8000);
  ShowBinding();
}

void THotkeyWin::ShowBinding() {
  const std::wstring text = win::ToWide(HotkeyText(binding_));
  SetWindowTextW(field_, text.c_str());
  if (binding_.code == 0) {
    SendMessageW(field_, EM_SETSEL, 0, -1);
  } else {
    SendMessageW(field_, EM_SETSEL, text.size(), text.size());
  }
}

LRESULT CALLBACK THotkeyWin::FieldProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<THotkeyWin*>(data);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wp == VK_ESCAPE || wp == VK_RETURN || wp == VK_TAB) break;
      self->TakeKey(static_cast<int>(wp));
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      return 0;  // the field shows key texts, not typed characters
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    default:
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

bool THotkeyWin::OnCreate() {
  font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
  const auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id,
                        DWORD ex = 0) {
    HWND c = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    return c;
  };
  make(L"STATIC", L"按下组合快捷键：", 0, 16, 14, 150, 18, 0);
  make(L"STATIC", L"（按 Del 键清除）", SS_RIGHT, 150, 14, 119, 18, 0);
  field_ = make(L"EDIT", L"", ES_READONLY | WS_TABSTOP | ES_AUTOHSCROLL, 16, 38, 253, 24, kFieldId, WS_EX_CLIENTEDGE);
  SetWindowSubclass(field_, FieldProc, 1, reinterpret_cast<DWORD_PTR>(this));
  make(L"BUTTON", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, 106, 92, 78, 28, IDOK);
  make(L"BUTTON", L"取消", BS_PUSHBUTTON | WS_TABSTOP, 191, 92, 78, 28, IDCANCEL);
  ShowBinding();
  return true;
}

void THotkeyWin::PressOk() {
  accepted_ = true;
  done_ = true;
}

bool THotkeyWin::OnCommand(int id, int, HWND) {
  if (id == IDOK) {
    PressOk();
    return true;
  }
  if (id == IDCANCEL) {
    done_ = true;
    return true;
  }
  return false;
}

LRESULT THotkeyWin::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Alt combinations would otherwise beep: no menu answers them.
  if (msg == WM_MENUCHAR) return MAKELRESULT(0, MNC_CLOSE);
  return Window::HandleMessage(msg, wp, lp);
}

bool THotkeyWin::OnClose() {
  done_ = true;
  return false;
}

void THotkeyWin::OnDestroy() {
  if (field_) RemoveWindowSubclass(field_, FieldProc, 1);
  if (font_) DeleteObject(font_);
}

}  // namespace cv::app
