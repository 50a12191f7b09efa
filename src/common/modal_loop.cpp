/*
 * Runs a hand-made modal loop for a dialog that already exists, holding the busy flag throughout.
 * Esc presses aimed at the dialog or its children go to on_escape instead of being dispatched.
 */
#include "common/modal_loop.h"

#include "common/app_state.h"

namespace cv::win {

void RunModal(HWND dialog, HWND owner, HWND focus, const bool& done, const std::function<void()>& on_escape) {
  BusyScope busy;
  // The owner is re-enabled at the end only if this call disabled it, so an owner that was already
  // disabled stays disabled.
  const bool disable_owner = owner && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  if (focus) SetFocus(focus);
  MSG msg{};
  // done is checked before each wait, so it has to be set by a handler dispatched from this loop.
  while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd))) {
      on_escape();
      continue;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
  if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
}

}  // namespace cv::win
