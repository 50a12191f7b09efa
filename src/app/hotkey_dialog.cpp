#include "app/hotkey_dialog.h"

#include <commctrl.h>

#include "common/text.h"
#include "resources/dialog_ids.h"
#include "common/ui_text.h"

namespace cv::app {

namespace {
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
  owner_ = owner;
  center_on_ = center_on;
  // Print Screen never reaches a window as an ordinary key: a low-level hook catches it while the
  // dialog is up, and keeps the system and other programs from acting on it.
  g_hooked_dialog = this;
  g_keyboard_hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleW(nullptr), 0);
  const INT_PTR result = RunModal(owner, IDD_HOTKEY);
  if (g_keyboard_hook) UnhookWindowsHookEx(g_keyboard_hook);
  g_keyboard_hook = nullptr;
  g_hooked_dialog = nullptr;
  return result == IDOK;
}

bool THotkeyWin::Create(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_HOTKEY);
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
  SetText(kField, text);
  if (binding_.code == 0) {
    SendDlgItemMessageW(hwnd(), kField, EM_SETSEL, 0, -1);
  } else {
    SendDlgItemMessageW(hwnd(), kField, EM_SETSEL, text.size(), text.size());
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
    case WM_GETDLGCODE: {
      // Every key is the field's, but Esc, Enter and Tab, which the dialog keeps (cancel, OK, next).
      const auto* key = reinterpret_cast<const MSG*>(lp);
      if (key && key->message == WM_KEYDOWN &&
          (key->wParam == VK_ESCAPE || key->wParam == VK_RETURN || key->wParam == VK_TAB)) {
        break;
      }
      return DLGC_WANTALLKEYS;
    }
    default:
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

bool THotkeyWin::OnInit() {
  if (!name_.empty()) {
    const std::wstring caption = win::FormatUiText(TextId::kHotkeyDialogTitle, {name_});
    SetWindowTextW(hwnd(), caption.c_str());
  }
  PlaceCentred(owner_, center_on_);
  SetWindowSubclass(field(), FieldProc, 1, reinterpret_cast<DWORD_PTR>(this));
  ShowBinding();
  SetFocus(field());
  return false;  // the focus is set
}

INT_PTR THotkeyWin::OnMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
  if (msg == WM_MENUCHAR) {
    // Alt combinations would otherwise beep: no menu answers them.
    handled = true;
    return MAKELRESULT(0, MNC_CLOSE);
  }
  if (msg == WM_DESTROY) RemoveWindowSubclass(field(), FieldProc, 1);
  return 0;
}

}  // namespace cv::app
