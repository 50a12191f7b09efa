#pragma once
// Starting the sibling programs and the shell helpers.
#include <windows.h>

#include <string>

namespace cv::win {

// Starts a program with the full command line given (the program is its first, quoted argument).
// With `wait_poll_ms` > 0 the call returns only when the process has ended, handling messages
// every `wait_poll_ms` meanwhile. Returns false when the process could not be started.
bool StartProgram(const std::wstring& command_line, DWORD wait_poll_ms = 0);

// The folder of this executable, ending with a backslash.
std::wstring ProgramFolder();

bool FileExists(const std::wstring& path);

}  // namespace cv::win
