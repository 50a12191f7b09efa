/*
 * Shows, hides and updates one notification-area icon through Shell_NotifyIconW, always addressed
 * by the owner window and the fixed ID 1 that BaseData fills in. Add remembers the owner, icon and
 * hint so SetVisible can add the same icon again later. added_ guards Remove and ShowBalloon, so
 * they do nothing until an Add has succeeded.
 */
#include "app/tray_icon.h"

#include <shellapi.h>

#include <cwchar>

namespace cv::app {

namespace {
NOTIFYICONDATAW BaseData(HWND owner) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = owner;
  // Every call uses ID 1 with the same window, so NIM_DELETE and NIM_MODIFY reach the icon that
  // NIM_ADD created.
  nid.uID = 1;
  return nid;
}
}  // namespace

bool TrayIcon::Add(HWND owner, HICON icon, const std::wstring& hint) {
  owner_ = owner;
  icon_ = icon;
  hint_ = hint;
  NOTIFYICONDATAW nid = BaseData(owner);
  nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  nid.uCallbackMessage = kCallbackMessage;
  nid.hIcon = icon;
  // Copies at most one character less than szTip holds; the zero-initialised struct keeps the last
  // character as the terminator when the hint is longer.
  wcsncpy(nid.szTip, hint.c_str(), sizeof(nid.szTip) / sizeof(nid.szTip[0]) - 1);
  added_ = Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
  return added_;
}

void TrayIcon::Remove() {
  if (!added_) return;
  NOTIFYICONDATAW nid = BaseData(owner_);
  Shell_NotifyIconW(NIM_DELETE, &nid);
  added_ = false;
}

void TrayIcon::SetVisible(bool visible) {
  // Showing again needs the owner from an earlier Add; before any Add, SetVisible(true) does
  // nothing.
  if (visible && !added_ && owner_) {
    Add(owner_, icon_, hint_);
  } else if (!visible) {
    Remove();
  }
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text, UINT timeout_ms) {
  if (!added_) return;
  NOTIFYICONDATAW nid = BaseData(owner_);
  nid.uFlags = NIF_INFO;
  nid.uTimeout = timeout_ms;
  nid.dwInfoFlags = NIIF_INFO;
  wcsncpy(nid.szInfoTitle, title.c_str(), sizeof(nid.szInfoTitle) / sizeof(wchar_t) - 1);
  wcsncpy(nid.szInfo, text.c_str(), sizeof(nid.szInfo) / sizeof(wchar_t) - 1);
  Shell_NotifyIconW(NIM_MODIFY, &nid);
}

}  // namespace cv::app
