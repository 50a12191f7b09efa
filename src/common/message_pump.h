#pragma once
// The "process messages and wait" loops that long operations on the user-interface thread use, so
// windows keep painting and command words keep arriving meanwhile.
#include <windows.h>

#include <functional>

namespace cv::win {

// Handles every message already queued. Returns false when WM_QUIT was seen (it is posted again so
// the main loop also ends).
bool ProcessPendingMessages();

// Waits `ms` milliseconds while handling messages.
void WaitProcessingMessages(DWORD ms);

// Polls `done` every `poll_ms` while handling messages, until it is true or `timeout_ms` passes
// (INFINITE waits for ever). Returns whether `done` became true.
bool WaitUntil(const std::function<bool()>& done, DWORD poll_ms, DWORD timeout_ms = INFINITE);

// The main message loop; returns the exit code of WM_QUIT.
int RunMessageLoop();

}  // namespace cv::win
