#pragma once
// What both sibling programs share: their argument list, the test-peer mode and word names.
#include <optional>
#include <string>
#include <vector>

#include "core/app/command_words.h"

namespace cv::win {

// The process's arguments without the program path.
std::vector<std::u16string> ProcessArguments();

// "--send-to-panel WORD": used by the tests to make a sibling say one word to the capture panel
// and exit. Returns true when the arguments asked for it (the word was then sent if it is known).
bool HandlePeerSendMode(const std::vector<std::u16string>& args);

// The common start of both siblings: the test-peer mode and the start line in the peer log.
// Returns the arguments, or nothing when the process has done its work (peer mode).
std::optional<std::vector<std::u16string>> BeginSibling();

// The local year and month, for the launch date checks.
void CurrentYearMonth(int& year, int& month);

// A readable name for logs: the word itself, or "ShowMe" for the Chinese word.
std::wstring WordName(CommandWord word);

}  // namespace cv::win
