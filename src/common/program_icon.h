#pragma once
// The icon the shell shows for a program file, for lists and menus of programs.
#include <windows.h>

#include <string>

namespace cv::win {

// The shell's small or large icon of the file, or the system's application icon when the file has
// none (or does not exist). The caller destroys it with DestroyIcon.
HICON ProgramFileIcon(const std::wstring& path, bool small);

}  // namespace cv::win
