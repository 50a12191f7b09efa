#pragma once
// The parts of start-up that run before any window exists.
namespace cv::app {

// The uninstaller's clean-up run: quits a running copy, deletes the per-user settings files and
// the start-up shortcuts. Every step ignores its own errors.
void RunCleanup();

// A second start hands over to the first copy: the recorder comes to the front when it runs,
// otherwise the capture panel.
void HandOffToRunningCopy();

}  // namespace cv::app
