#pragma once
// The modal loop of the program's own dialogs: the owner is disabled while the dialog is up, the
// dialog keys (Tab, Enter, the arrows) work, and the busy flag is set.
#include <windows.h>

#include <functional>

namespace cv::win {

// Shows `dialog`, gives `focus` the keyboard and pumps messages until `done` turns true. Esc in the
// dialog calls `on_escape` (which normally ends it). A WM_QUIT that arrives meanwhile is posted
// again for the outer loop. The owner comes back before the caller destroys the dialog, so the
// activation returns to it.
void RunModal(HWND dialog, HWND owner, HWND focus, const bool& done, const std::function<void()>& on_escape);

}  // namespace cv::win
