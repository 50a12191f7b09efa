#include "common/stage_clock.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace cv::win {

namespace {

// The log's path, read once; empty when stages are not wanted.
const std::wstring& LogPath() {
  static const std::wstring path = [] {
    wchar_t buffer[MAX_PATH] = L"";
    const DWORD n = GetEnvironmentVariableW(L"CORVANE_STAGE_LOG", buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
  }();
  return path;
}

}  // namespace

void NoteStage(const char* stage) {
  const std::wstring& path = LogPath();
  if (path.empty()) return;
  // The precise clock exists from Windows 8 on; the ordinary one is coarser but present everywhere.
  using ClockFn = VOID(WINAPI*)(LPFILETIME);
  static const ClockFn clock = [] {
    const auto precise = reinterpret_cast<ClockFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
    return precise ? precise : &GetSystemTimeAsFileTime;
  }();
  FILETIME ft;
  clock(&ft);
  const unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  const unsigned long long micros = (ticks - 116444736000000000ULL) / 10;  // from 1601 to 1970
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %llu\n", stage, micros);
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (n > 0) WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
  CloseHandle(file);
}

}  // namespace cv::win
