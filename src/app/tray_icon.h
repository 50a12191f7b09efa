/*
 * Wraps one Shell_NotifyIconW icon whose mouse events reach the owner as kCallbackMessage; the
 * destructor removes it, and visible() reports whether it is currently added.
 */
#pragma once
// The notification-area icon of the capture panel.
#include <windows.h>

#include <string>

namespace cv::app {

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 1;

  ~TrayIcon() { Remove(); }
  bool Add(HWND owner, HICON icon, const std::wstring& hint);
  void Remove();
  void SetVisible(bool visible);
  bool visible() const { return added_; }
  void ShowBalloon(const std::wstring& title, const std::wstring& text, UINT timeout_ms);

 private:
  HWND owner_ = nullptr;
  HICON icon_ = nullptr;
  std::wstring hint_;
  bool added_ = false;
};

}  // namespace cv::app
