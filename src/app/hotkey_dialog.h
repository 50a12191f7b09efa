#pragma once
// The hotkey entry dialog: the user presses a key combination, the dialog shows its text and hands
// back the modifier mask and the key code.
#include <windows.h>

#include <string>

#include "common/dialog.h"
#include "core/app/hotkeys.h"

namespace cv::app {

class THotkeyWin final : public win::Dialog {
 public:
  // `name` (may be empty) joins the caption in brackets.
  THotkeyWin(HotkeyBinding binding, std::wstring name) : binding_(binding), name_(std::move(name)) {}

  // Shows the dialog modally, centred over `center_on`; true when closed with OK.
  bool ShowModal(HWND owner, HWND center_on);
  // The dialog without its loop, for the tests.
  bool Create(HWND owner);
  HotkeyBinding binding() const { return binding_; }

  // What a key press in the field does to the binding (also used by the tests): an acceptable key
  // becomes the code, Backspace, Space and Delete clear it, anything else changes the mask only.
  static HotkeyBinding ApplyKey(HotkeyBinding current, int virtual_key, bool shift, bool ctrl, bool alt);

  HWND field() const { return Item(kField); }

 protected:
  bool OnInit() override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  static constexpr int kField = 100;
  static LRESULT CALLBACK FieldProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
  static LRESULT CALLBACK KeyboardHook(int code, WPARAM wp, LPARAM lp);
  void TakeKey(int virtual_key);
  void ShowBinding();

  HotkeyBinding binding_;
  std::wstring name_;
  HWND center_on_ = nullptr;
  HWND owner_ = nullptr;
};

}  // namespace cv::app
