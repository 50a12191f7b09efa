#pragma once
// Text onto the clipboard, as Unicode text.
#include <windows.h>

#include <string_view>

namespace cv::win {

// True when the clipboard took the text.
bool SetClipboardText(HWND owner, std::wstring_view text);

}  // namespace cv::win
