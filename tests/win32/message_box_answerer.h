#pragma once
// Answers the message boxes that code under test shows on the calling thread, from a second
// thread, and keeps the last text: a question or an error box would otherwise block the test.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace cv::test {

struct DialogSearch {
  const wchar_t* title;
  HWND found;
};

inline BOOL CALLBACK MatchDialog(HWND w, LPARAM data) {
  auto* s = reinterpret_cast<DialogSearch*>(data);
  wchar_t cls[32] = L"";
  GetClassNameW(w, cls, 32);
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
  // The title as stored: GetWindowText would wait for the window's busy thread.
  wchar_t text[128] = L"";
  InternalGetWindowText(w, text, 128);
  if (s->title && std::wstring(text) != s->title) return TRUE;
  s->found = w;
  return FALSE;
}

// The first visible dialog box of `thread_id` (a message box, or a dialog titled `title` when one
// is given), or null.
inline HWND FindThreadDialog(DWORD thread_id, const wchar_t* title = nullptr) {
  DialogSearch search{title, nullptr};
  EnumThreadWindows(thread_id, MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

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
      if (HWND dialog = FindThreadDialog(thread_id_)) {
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
