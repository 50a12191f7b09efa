/*
 * Shows a modal one-line text prompt and returns what was typed. AskText builds an InputBox, whose
 * Run registers the dialog class and runs the IDD_INPUT_BOX template modally. Inside that modal
 * run, OnInit fills in the title, prompt and initial text, then places the box with
 * CentredWindowRect using the owner saved by Run. OnOk copies the field back into text_, which
 * AskText returns only when the dialog ended with IDOK.
 */
#include "common/input_box.h"

#include <algorithm>

#include "common/dialog.h"
#include "common/dpi.h"
#include "resources/dialog_ids.h"

namespace cv::win {

namespace {

constexpr wchar_t kInputBoxClass[] = L"CorvaneInputBox";

class InputBox final : public Dialog {
 public:
  InputBox(HWND center_on, std::wstring title, std::wstring prompt, std::wstring initial)
      : center_on_(center_on), title_(std::move(title)), prompt_(std::move(prompt)), text_(std::move(initial)) {}

  bool Run(HWND owner) {
    RegisterDialogClass(kInputBoxClass, GetSysColorBrush(COLOR_BTNFACE));
    owner_ = owner;
    // owner_ must be set before RunModal, because OnInit runs inside it and centres on owner_'s
    // monitor.
    return RunModal(owner, IDD_INPUT_BOX) == IDOK;
  }

  const std::wstring& text() const { return text_; }

 protected:
  bool OnInit() override {
    SetWindowTextW(hwnd(), title_.c_str());
    SetText(IDC_INPUT_PROMPT, prompt_);
    SetText(IDC_INPUT_FIELD, text_);
    // Typing in the field is capped at 260 characters.
    SendDlgItemMessageW(hwnd(), IDC_INPUT_FIELD, EM_LIMITTEXT, 260, 0);
    // Centred on the window it belongs to (or its monitor when that window is hidden).
    RECT r;
    GetWindowRect(hwnd(), &r);
    const RECT place = CentredWindowRect(owner_, center_on_, r.right - r.left, r.bottom - r.top);
    SetWindowPos(hwnd(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(Item(IDC_INPUT_FIELD));
    // Selecting the whole initial text lets the first keystroke replace it.
    SendDlgItemMessageW(hwnd(), IDC_INPUT_FIELD, EM_SETSEL, 0, -1);
    return false;  // the focus is set
  }

  bool OnOk() override {
    // The field is read only on OK, so a cancelled box leaves text_ at its initial value.
    text_ = Text(IDC_INPUT_FIELD);
    return true;
  }

 private:
  HWND center_on_;
  HWND owner_ = nullptr;
  std::wstring title_;
  std::wstring prompt_;
  std::wstring text_;
};

}  // namespace

// Example: a 400x200 box whose center_on is hidden, on a work area of 0,0-1920,1040, gets x =
// (1920-400)/2 = 760 and y = (1040-200)/2 = 420.
RECT CentredWindowRect(HWND owner, HWND center_on, int width, int height) {
  MONITORINFO mi{sizeof(mi)};
  HWND where = center_on && IsWindowVisible(center_on) ? center_on : owner;
  GetMonitorInfoW(MonitorFromWindow(where, MONITOR_DEFAULTTOPRIMARY), &mi);
  RECT area = mi.rcWork;
  RECT over{};
  // The window's own rectangle is used only when it is visible, not minimised and at least as
  // large as the box; otherwise the monitor's work area is used.
  if (center_on && IsWindowVisible(center_on) && !IsIconic(center_on) && GetWindowRect(center_on, &over) &&
      over.right - over.left >= width && over.bottom - over.top >= height) {
    area = over;
  }
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  // Clamping keeps the box on the work area: centred on a window spanning 1500-2100, x = 1600
  // becomes 1520 (1920-400). The max() keeps the range valid when the box is wider than the work
  // area, pinning it to the left edge.
  x = std::clamp<int>(x, mi.rcWork.left, std::max<int>(mi.rcWork.left, mi.rcWork.right - width));
  y = std::clamp<int>(y, mi.rcWork.top, std::max<int>(mi.rcWork.top, mi.rcWork.bottom - height));
  return RECT{x, y, x + width, y + height};
}

std::optional<std::wstring> AskText(HWND owner, HWND center_on, const std::wstring& title,
                                    const std::wstring& prompt, const std::wstring& initial) {
  InputBox box(center_on, title, prompt, initial);
  if (!box.Run(owner)) return std::nullopt;
  return box.text();
}

}  // namespace cv::win
