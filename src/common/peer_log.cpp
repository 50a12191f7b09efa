/*
 * Appends one UTF-8 line per call to the file named by CORVANE_PEER_LOG, opening and closing it
 * each time.
 */
#include "common/peer_log.h"

#include <windows.h>

#include "core/base/utf.h"

namespace cv::win {

void PeerLog(std::wstring_view line) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"CORVANE_PEER_LOG", path, MAX_PATH);
  // A return of 0 means the variable is unset. A value at or above MAX_PATH is the size needed,
  // meaning the path did not fit.
  if (n == 0 || n >= MAX_PATH) return;
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(line.data()), line.size()));
  text.push_back('\n');
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace cv::win
