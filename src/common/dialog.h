#pragma once
// The base of the program's dialog boxes: a dialog template from the resources (laid out in dialog
// units, so it scales with its font and the screen's DPI), the dialog manager's own modal loop and
// keyboard handling, the C++ object bound at WM_INITDIALOG, typed handlers, and no exception ever
// crossing back into Windows.
//
//   class MyDialog : public win::Dialog { bool OnInit() override; bool OnCommand(...) override; };
//   MyDialog d;  if (d.RunModal(owner, IDD_MY_DIALOG) == IDOK) ...
#include <windows.h>

#include <initializer_list>
#include <string>

namespace cv::win {

class Dialog {
 public:
  Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  // A dialog whose object goes first takes its window along: no message may reach a freed object.
  virtual ~Dialog();

  // Shows the dialog of template `template_id` modally over `owner` (disabled meanwhile). Returns
  // what End() was given (IDOK, IDCANCEL...), or -1 when the dialog could not be made.
  INT_PTR RunModal(HWND owner, int template_id);
  // The same dialog without its modal loop (tests drive it through its controls); Destroy() ends it.
  bool CreateModeless(HWND owner, int template_id);
  void Destroy();
  // True once End() was called (or the window is gone).
  bool ended() const { return ended_; }
  INT_PTR result() const { return result_; }

  HWND hwnd() const { return hwnd_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

  // A window class of its own for a template that names one (CLASS "..."): found by that name, with
  // its own background. Safe to call repeatedly.
  static bool RegisterDialogClass(const wchar_t* class_name, HBRUSH background);

 protected:
  // WM_INITDIALOG: fill the controls. Return false to keep the focus where OnInit put it.
  virtual bool OnInit() { return true; }
  // WM_COMMAND. IDOK and IDCANCEL (Enter, Esc, the close box) end the dialog unless handled.
  virtual bool OnCommand(int id, int code, HWND control) { return false; }
  virtual void OnTimer(UINT_PTR id) {}
  // Any other message; set `handled` and return the dialog procedure's result.
  virtual INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) { return 0; }
  // Called instead of ending with IDOK: false keeps the dialog open (a value to correct).
  virtual bool OnOk() { return true; }

  void End(INT_PTR result);

  // Control helpers.
  std::wstring Text(int id) const;
  void SetText(int id, const std::wstring& text);
  bool Checked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  void SetChecked(int id, bool on) { CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Enable(int id, bool on) { EnableWindow(Item(id), on ? TRUE : FALSE); }
  int ComboIndex(int id) const;
  void SetComboIndex(int id, int index);
  void AddComboItem(int id, const std::wstring& text);

  // Placement helpers for OnInit.
  // Moves the dialog, at its present size, to the middle of `center_on` (see CentredWindowRect).
  void PlaceCentred(HWND owner, HWND center_on);
  // Hides the controls of a row that one mode of the dialog does without and moves every other
  // control up into its place, by the distance from `hidden`'s first control down to `next`; the
  // dialog shrinks by as much. For a row above all the others.
  void DropTopRow(std::initializer_list<int> hidden, int next);

 private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR Route(UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  bool modal_ = false;
  bool ended_ = false;
  INT_PTR result_ = 0;
};

// A dialog of one template that remembers its owner: run modally, or opened modeless by the tests.
class OwnedDialog : public Dialog {
 public:
  bool ShowModal(HWND owner) {
    owner_ = owner;
    return RunModal(owner, template_id_) == IDOK;
  }
  bool Open(HWND owner) {
    owner_ = owner;
    return CreateModeless(owner, template_id_);
  }

 protected:
  explicit OwnedDialog(int template_id) : template_id_(template_id) {}
  HWND owner_ = nullptr;

 private:
  int template_id_;
};

}  // namespace cv::win
