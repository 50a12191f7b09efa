#pragma once
// A one-line question: a small modal box with a prompt, an edit field, OK and Cancel. It is
// centred on the window it belongs to (or on that window's monitor when the window is hidden),
// and sets the busy flag while it is up.
//
//   if (auto name = win::AskText(owner, owner, UiText(TextId::kAdd), UiText(TextId::kName), L"paint"))
//     Use(*name);
#include <windows.h>

#include <optional>
#include <string>

namespace cv::win {

// The text as typed (not trimmed), or nothing when the box was cancelled or closed.
std::optional<std::wstring> AskText(HWND owner, HWND center_on, const std::wstring& title,
                                    const std::wstring& prompt, const std::wstring& initial);

// The rectangle a window of `width` x `height` (outer size) takes when centred on `center_on`, or
// on the work area of `owner`'s monitor when `center_on` is hidden or smaller than the window.
// The result stays on that monitor.
RECT CentredWindowRect(HWND owner, HWND center_on, int width, int height);

}  // namespace cv::win
