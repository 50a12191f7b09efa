/*
 * Starts other programs, optionally waiting for them while pumping messages, and finds the
 * executable's folder and plain files.
 */
#include "common/process.h"

#include <vector>

#include "common/message_pump.h"

namespace cv::win {

bool StartProgram(const std::wstring& command_line, DWORD wait_poll_ms) {
  // CreateProcessW may write into its command line, so it gets a writable, zero-terminated copy.
  std::vector<wchar_t> buffer(command_line.begin(), command_line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{sizeof(si)};
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE,
                      nullptr, nullptr, &si, &pi)) {
    return false;
  }
  // The thread handle is not needed; the process handle is kept only for the wait.
  CloseHandle(pi.hThread);
  if (wait_poll_ms > 0) {
    WaitUntil([&] { return WaitForSingleObject(pi.hProcess, 0) != WAIT_TIMEOUT; }, wait_poll_ms);
  }
  CloseHandle(pi.hProcess);
  return true;
}

std::wstring ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return L".\\";
    // A result equal to the buffer size means the path was cut off. The buffer then doubles, 260
    // to 520 and so on, giving up past 32768.
    if (n < buffer.size()) {
      std::wstring path(buffer.data(), n);
      const size_t slash = path.find_last_of(L"\\/");
      return slash == std::wstring::npos ? L".\\" : path.substr(0, slash + 1);
    }
    if (buffer.size() > 32768) return L".\\";
    buffer.resize(buffer.size() * 2);
  }
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace cv::win
