/*
 * Dialog puts a dialog-box procedure in front of virtual handlers. StaticProc recovers the object
 * from DWLP_USER, where WM_INITDIALOG stored the creation parameter, and Route turns messages into
 * OnInit, OnCommand and OnOk, OnTimer and OnMessage calls. The same object can run modal through
 * RunModal, which holds the busy flag throughout, or modeless through CreateModeless. End records
 * the result but closes only modal dialogs; modeless ones stay until Destroy. Helpers read and set
 * control text and combo selections, centre the dialog on its owner, and remove a top row of
 * controls by moving the rest up.
 */
#include "common/dialog.h"

#include <vector>

#include "common/app_state.h"
#include "common/input_box.h"

namespace cv::win {

Dialog::~Dialog() {
  // A window still alive when the object goes away is destroyed here.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

INT_PTR Dialog::RunModal(HWND owner, int template_id) {
  // The program is busy while one of its dialogs is up: hotkeys and the tray wait.
  BusyScope busy;
  modal_ = true;
  ended_ = false;
  // This blocks until End calls EndDialog, and it returns the value End was given.
  const INT_PTR r = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id), owner, StaticProc,
                                    reinterpret_cast<LPARAM>(this));
  modal_ = false;
  return r;
}

bool Dialog::CreateModeless(HWND owner, int template_id) {
  // In modeless mode End only records the result; the window stays until Destroy.
  modal_ = false;
  ended_ = false;
  return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id), owner, StaticProc,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool Dialog::RegisterDialogClass(const wchar_t* class_name, HBRUSH background) {
  WNDCLASSEXW wc{sizeof(wc)};
  // A class that is already registered counts as success, so repeated calls do no harm.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), class_name, &wc)) return true;
  wc = WNDCLASSEXW{sizeof(wc)};
  // A custom dialog class needs DefDlgProcW and DLGWINDOWEXTRA for the dialog manager to keep its
  // per-window data.
  wc.lpfnWndProc = DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = class_name;
  return RegisterClassExW(&wc) != 0;
}

void Dialog::End(INT_PTR result) {
  ended_ = true;
  result_ = result;
  // Only a modal dialog is closed here.
  if (hwnd_ && modal_) EndDialog(hwnd_, result);
}

INT_PTR CALLBACK Dialog::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Dialog* self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lp);
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get FALSE.
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    if (self) self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  if (!self) return FALSE;
  try {
    const INT_PTR result = self->Route(msg, wp, lp);
    // After WM_NCDESTROY the handle is gone, so it is cleared and the dialog counts as ended.
    if (msg == WM_NCDESTROY) {
      self->hwnd_ = nullptr;
      self->ended_ = true;
    }
    return result;
  } catch (...) {
    // A handler that throws ends its event; the dialog carries on.
    return FALSE;
  }
}

INT_PTR Dialog::Route(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // Returning TRUE lets the system set the default focus.
      return OnInit() ? TRUE : FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // OnCommand is asked first; returning true bypasses the built-in OK and Cancel handling.
      if (OnCommand(id, HIWORD(wp), reinterpret_cast<HWND>(lp))) return TRUE;
      if (id == IDOK) {
        // When OnOk returns false, the dialog stays open.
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
      if (!handled) return FALSE;
      // These answer through the procedure's own result; the others through DWLP_MSGRESULT.
      if ((msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
          msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON) {
        return result;
      }
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
      return TRUE;
    }
  }
}

std::wstring Dialog::Text(int id) const {
  HWND item = Item(id);
  const int length = GetWindowTextLengthW(item);
  // One extra element leaves room for the terminating null.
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

void Dialog::PlaceCentred(HWND owner, HWND center_on) {
  RECT r;
  GetWindowRect(hwnd_, &r);
  // The centred position is computed from the dialog's current outer size.
  const RECT place = CentredWindowRect(owner, center_on, r.right - r.left, r.bottom - r.top);
  SetWindowPos(hwnd_, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dialog::DropTopRow(std::initializer_list<int> hidden, int next) {
  if (hidden.size() == 0) return;
  RECT first, below;
  GetWindowRect(Item(*hidden.begin()), &first);
  GetWindowRect(Item(next), &below);
  // The distance between the tops of the first hidden control and `next` is how far everything
  // moves up; for example, tops at 40 and 62 give 22.
  const int up = below.top - first.top;
  const auto is_hidden = [&](int id) {
    for (int h : hidden) {
      if (h == id) return true;
    }
    return false;
  };
  for (int id : hidden) ShowWindow(Item(id), SW_HIDE);
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // Hidden controls stay where they are.
    if (is_hidden(GetDlgCtrlID(child))) continue;
    RECT r;
    GetWindowRect(child, &r);
    // Screen coordinates are mapped to the dialog's client coordinates that SetWindowPos expects
    // for children.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child, nullptr, r.left, r.top - up, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT w;
  GetWindowRect(hwnd_, &w);
  // The dialog loses the same height that the controls moved up.
  SetWindowPos(hwnd_, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - up, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace cv::win
