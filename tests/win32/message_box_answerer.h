#pragma once
// Answers the message boxes that code under test shows on the calling thread, from a second
// thread, and keeps the last text: a question or an error box would otherwise block the test.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace cv::test {

class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer() : thread_id_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
  ~MessageBoxAnswerer() {
    stop_ = true;
    worker_.join();
  }
  std::wstring text() const { return text_; }
  int answered() const { return answered_; }

 private:
  static BOOL CALLBACK FindDialog(HWND w, LPARAM data) {
    wchar_t cls[32] = L"";
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
      *reinterpret_cast<HWND*>(data) = w;
      return FALSE;
    }
    return TRUE;
  }
  static BOOL CALLBACK FindStatic(HWND w, LPARAM data) {
    wchar_t cls[32] = L"";
    wchar_t text[256] = L"";
    GetClassNameW(w, cls, 32);
    GetWindowTextW(w, text, 256);
    if (_wcsicmp(cls, L"Static") == 0 && text[0]) *reinterpret_cast<std::wstring*>(data) = text;
    return TRUE;
  }
  void Run() {
    while (!stop_) {
      HWND dialog = nullptr;
      EnumThreadWindows(thread_id_, FindDialog, reinterpret_cast<LPARAM>(&dialog));
      if (dialog) {
        std::wstring text;
        EnumChildWindows(dialog, FindStatic, reinterpret_cast<LPARAM>(&text));
        text_ = text;
        ++answered_;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  DWORD thread_id_;
  std::atomic<bool> stop_{false};
  std::wstring text_;
  std::atomic<int> answered_{0};
  std::thread worker_;
};

}  // namespace cv::test
