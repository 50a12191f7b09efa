#include "common/dialog.h"

#include <vector>

namespace cv::win {

INT_PTR Dialog::RunModal(HWND owner, int template_id) {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id), owner, StaticProc,
                         reinterpret_cast<LPARAM>(this));
}

void Dialog::End(INT_PTR result) {
  if (hwnd_) EndDialog(hwnd_, result);
}

INT_PTR CALLBACK Dialog::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Dialog* self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lp);
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    if (self) self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  if (!self) return FALSE;
  try {
    const INT_PTR result = self->Route(msg, wp, lp);
    if (msg == WM_NCDESTROY) self->hwnd_ = nullptr;
    return result;
  } catch (...) {
    // A handler that throws ends its event; the dialog carries on.
    return FALSE;
  }
}

INT_PTR Dialog::Route(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInit() ? TRUE : FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (OnCommand(id, HIWORD(wp), reinterpret_cast<HWND>(lp))) return TRUE;
      if (id == IDOK) {
        if (OnOk()) End(IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        End(IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wp));
      return TRUE;
    default: {
      bool handled = false;
      const INT_PTR result = OnMessage(msg, wp, lp, handled);
      if (handled) SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
      return handled ? TRUE : FALSE;
    }
  }
}

std::wstring Dialog::Text(int id) const {
  HWND item = Item(id);
  const int length = GetWindowTextLengthW(item);
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
  GetWindowTextW(item, buffer.data(), length + 1);
  return buffer.data();
}

void Dialog::SetText(int id, const std::wstring& text) { SetDlgItemTextW(hwnd_, id, text.c_str()); }

int Dialog::ComboIndex(int id) const { return static_cast<int>(SendDlgItemMessageW(hwnd_, id, CB_GETCURSEL, 0, 0)); }

void Dialog::SetComboIndex(int id, int index) { SendDlgItemMessageW(hwnd_, id, CB_SETCURSEL, index, 0); }

void Dialog::AddComboItem(int id, const std::wstring& text) {
  SendDlgItemMessageW(hwnd_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace cv::win
