#pragma once
// Sending and receiving command words between the three programs through WM_COPYDATA.
#include <windows.h>

#include <optional>

#include "core/app/command_words.h"

namespace cv::win {

// Sends the word synchronously to the first top-level window of that class (with no title
// filter). Returns false when no such window exists; nothing is reported.
bool SendCommandWord(const wchar_t* window_class, CommandWord word);

// The word carried by a received WM_COPYDATA, or nothing for malformed or unknown payloads.
std::optional<CommandWord> ReceiveCommandWord(const COPYDATASTRUCT& data);

// True when a top-level window of the class exists.
bool WindowClassExists(const wchar_t* window_class);

}  // namespace cv::win
