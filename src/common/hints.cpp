/*
 * Creates one tooltip window owned by a dialog and registers controls with it by window handle.
 * TTF_SUBCLASS lets the tooltip watch each control's mouse messages itself, so the dialog needs no
 * relaying code.
 */
#include "common/hints.h"

#include <commctrl.h>

namespace cv::win {

HWND CreateHintWindow(HWND dialog) {
  return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void AddHint(HWND hints, HWND dialog, int control_id, const wchar_t* text) {
  if (!hints) return;
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = dialog;
  ti.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, control_id));
  ti.lpszText = const_cast<wchar_t*>(text);
  SendMessageW(hints, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

}  // namespace cv::win
