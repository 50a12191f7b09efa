#pragma once
// The program's message box: modal, titled "Corvane Capture", centred over its owner (or on the
// owner's monitor), with an information, error or question icon. It sets the busy flag while up.
#include <windows.h>

#include <string_view>

namespace cv::win {

enum class MessageIcon { kInformation, kError, kConfirmation };
enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageResult { kOk, kCancel, kYes, kNo };

MessageResult ShowMessage(HWND owner, std::wstring_view text, MessageIcon icon = MessageIcon::kInformation,
                          MessageButtons buttons = MessageButtons::kOk);

}  // namespace cv::win
