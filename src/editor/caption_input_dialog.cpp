/*
 * Prompts for the caption text in an edit box that is subclassed so Ctrl+A selects all and Ctrl+D
 * deletes the selection. Callers fill the public fields, and OnInit shows them together with the
 * stored keep choice. Both OK and Cancel store the keep choice and kept text through StoreKeep,
 * and only OK copies the edit text into `text`. The options button opens the caption options in
 * editor mode and then returns focus to the edit box.
 */
#include "editor/caption_input_dialog.h"

#include <commctrl.h>

#include "common/ui_text.h"
#include "editor/caption_options_dialog.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

namespace {

// Converts each code unit directly; wchar_t is 16-bit on Windows, so the conversion is one-to-one.
std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// Ctrl+A selects the whole text, Ctrl+D removes the selection.
LRESULT CALLBACK CaptionEditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  // The high bit of GetKeyState means Ctrl is down; returning 0 keeps the key from the edit
  // control.
  if (msg == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000)) {
    if (wp == 'A') {
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return 0;
    }
    if (wp == 'D') {
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
      return 0;
    }
  }
  // The control characters those keys would also type.
  if (msg == WM_CHAR && (wp == 1 || wp == 4)) return 0;
  // Removes the subclass with the same id 1 that OnInit installs, as the window goes away.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(edit, CaptionEditProc, 1);
  return DefSubclassProc(edit, msg, wp, lp);
}

}  // namespace

bool CaptionInputDialog::ShowModal(HWND owner) {
  owner_ = owner;
  return RunModal(owner, IDD_CAPTION_INPUT) == IDOK;
}

bool CaptionInputDialog::Open(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_CAPTION_INPUT);
}

bool CaptionInputDialog::OnInit() {
  // WS_EX_APPWINDOW gives the prompt its own taskbar button.
  if (own_taskbar_button) SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
  SetText(IDOK, win::UiText(update ? TextId::kCaptionUpdate : TextId::kAdd));
  SetChecked(IDC_CAPIN_KEEP, settings_.program.Get(prog::CaptionKeepIt));
  SetText(IDC_CAPIN_TEXT, W(text));
  // Id 1 must match the one CaptionEditProc removes on WM_NCDESTROY.
  SetWindowSubclass(Item(IDC_CAPIN_TEXT), CaptionEditProc, 1, 0);
  PlaceCentred(owner_, owner_);
  SetFocus(Item(IDC_CAPIN_TEXT));
  SendDlgItemMessageW(hwnd(), IDC_CAPIN_TEXT, EM_SETSEL, 0, -1);
  return false;
}

INT_PTR CaptionInputDialog::OnMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
  // The prompt follows a capture that selected nothing: it must come to the front to be typed in.
  if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE && !activated_) {
    // Only the first activation forces the foreground; later ones are left alone.
    activated_ = true;
    SetForegroundWindow(hwnd());
  }
  // Showing before the first activation also pulls the window forward.
  if (msg == WM_SHOWWINDOW && wp && !activated_) SetForegroundWindow(hwnd());
  handled = false;
  return 0;
}

bool CaptionInputDialog::OnCommand(int id, int code, HWND) {
  if (id == IDC_CAPIN_OPTIONS && code == BN_CLICKED) {
    CaptionOptionsDialog options(settings_, CaptionOptionsDialog::Mode::kEditor);
    options.ShowModal(hwnd());
    SetFocus(Item(IDC_CAPIN_TEXT));
    return true;
  }
  // Cancel stores the keep choice too, then returns false so the base class still closes the
  // dialog.
  if (id == IDCANCEL) StoreKeep();
  return false;
}

void CaptionInputDialog::StoreKeep() {
  auto& s = settings_.program;
  const bool keep = Checked(IDC_CAPIN_KEEP);
  s.Set(prog::CaptionKeepIt, keep);
  // Kept text is stored only with the box ticked; otherwise it is cleared.
  s.Set(prog::CaptionText, keep ? U(Text(IDC_CAPIN_TEXT)) : std::u16string());
}

bool CaptionInputDialog::OnOk() {
  text = U(Text(IDC_CAPIN_TEXT));
  StoreKeep();
  return true;
}

}  // namespace cv::editor
