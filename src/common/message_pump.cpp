/*
 * Message-pumping waits for the user-interface thread. ProcessPendingMessages drains the queue and
 * reposts WM_QUIT. WaitProcessingMessages and WaitUntil loop over it until a time or a condition
 * is reached. RunMessageLoop is the blocking main loop.
 */
#include "common/message_pump.h"

namespace cv::win {

bool ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

void WaitProcessingMessages(DWORD ms) {
  const DWORD start = GetTickCount();
  while (true) {
    if (!ProcessPendingMessages()) return;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) return;
    // Sleeps until new input arrives or the remaining time passes; the unsigned subtraction above
    // keeps elapsed right across a tick-count wrap.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
  }
}

bool WaitUntil(const std::function<bool()>& done, DWORD poll_ms, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (timeout_ms != INFINITE && GetTickCount() - start >= timeout_ms) return false;
    // On WM_QUIT the condition gets one last check instead of the wait going on.
    if (!ProcessPendingMessages()) return done();
    Sleep(poll_ms);
  }
  return true;
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace cv::win
