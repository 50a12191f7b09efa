#pragma once
// The parts of start-up that run before any window exists.
namespace cv::app {

// The uninstaller's clean-up run: quits a running copy, deletes the per-user settings files and
// the start-up shortcuts. Every step ignores its own errors.
void RunCleanup();

// A second start hands over to the first copy: the recorder comes to the front when it runs,
// otherwise the capture panel. False when neither window exists.
bool HandOffToRunningCopy();

// Called by a start that found the single-instance mutex taken. Hands over to the running copy,
// or, while that copy has no window yet or any more (it is starting or ending), waits for it.
// True when the first copy ended meanwhile and this start now owns the mutex and should go on.
bool WaitForRunningCopy(void* mutex);

}  // namespace cv::app
