#pragma once
// Hints (tooltips) on a dialog's controls: one hint window per dialog, one text per control.
#include <windows.h>

namespace cv::win {

HWND CreateHintWindow(HWND dialog);
// `control_id` is a child of `dialog` (a control on a child page: pass the page).
void AddHint(HWND hints, HWND dialog, int control_id, const wchar_t* text);

}  // namespace cv::win
