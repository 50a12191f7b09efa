/*
 * Builds the spotlight options dialog from three slider rows (brightening -10 to 10, blur 0 to 10,
 * edge 2 to 10) and a greyscale check box. SpotlightStart turns stored values into limited
 * starting options. The constructor keeps those options, and OnInit loads them into the rows once
 * the window exists. options() reads the rows and the grey flag back at any time. Commands, scroll
 * and spin messages are handed to the rows, which keep each row's slider, edit box and spinner in
 * step; wheel turns go to WheelOverSlider.
 */
#include "editor/spotlight_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "common/input_box.h"
#include "common/window.h"

namespace cv::editor {

// Example: dark 0, blur 0 and grey false give brightening -5; dark 12 is clamped to 10 and edge 1
// to 2.
adjust::SpotlightOptions SpotlightStart(int edge, int dark, int blur, bool grey) {
  if (dark == 0 && blur == 0 && !grey) dark = -5;
  adjust::SpotlightOptions o;
  o.edge = std::clamp(edge, 2, 10);
  o.brightening = std::clamp(dark, -10, 10);
  o.blur = std::clamp(blur, 0, 10);
  o.grey = grey;
  return o;
}

// Only grey_ is set here; the rows receive start_ in OnInit, after the dialog's controls exist.
SpotlightDialog::SpotlightDialog(adjust::SpotlightOptions start)
    : OwnedDialog(IDD_SPOTLIGHT),
      start_(start),
      rows_{SliderRow({IDC_SPOT_BRIGHTEN_SLIDER, IDC_SPOT_BRIGHTEN_EDIT, IDC_SPOT_BRIGHTEN_SPIN, 0}, -10, 10, 0),
            SliderRow({IDC_SPOT_BLUR_SLIDER, IDC_SPOT_BLUR_EDIT, IDC_SPOT_BLUR_SPIN, 0}, 0, 10, 0),
            SliderRow({IDC_SPOT_EDGE_SLIDER, IDC_SPOT_EDGE_EDIT, IDC_SPOT_EDGE_SPIN, 0}, 2, 10, 2)} {
  grey_ = start.grey;
}

adjust::SpotlightOptions SpotlightDialog::options() const {
  adjust::SpotlightOptions o;
  o.brightening = rows_[kBrighten].value();
  o.blur = rows_[kBlur].value();
  o.edge = rows_[kEdge].value();
  o.grey = grey_;
  return o;
}

bool SpotlightDialog::OnInit() {
  RECT r;
  GetWindowRect(hwnd(), &r);
  const RECT place = win::CentredWindowRect(owner_, owner_, r.right - r.left, r.bottom - r.top);
  SetWindowPos(hwnd(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (auto& row : rows_) row.Attach(hwnd());
  rows_[kBrighten].Set(start_.brightening);
  rows_[kBlur].Set(start_.blur);
  rows_[kEdge].Set(start_.edge);
  SetChecked(IDC_SPOT_GREY, grey_);
  return true;
}

bool SpotlightDialog::OnCommand(int id, int code, HWND) {
  for (auto& row : rows_) {
    if (row.OnCommand(id, code)) return true;
  }
  switch (id) {
    case IDC_SPOT_GREY:
      if (code == BN_CLICKED) grey_ = Checked(IDC_SPOT_GREY);
      return true;
    case IDC_SPOT_RESET:
      if (code == BN_CLICKED) {
        // Reset gives the same values SpotlightStart gives when nothing is stored: edge 2,
        // brightening -5, no blur and a colour background.
        rows_[kEdge].Set(2);
        rows_[kBrighten].Set(-5);
        rows_[kBlur].Set(0);
        grey_ = false;
        SetChecked(IDC_SPOT_GREY, false);
      }
      return true;
    default:
      return false;
  }
}

INT_PTR SpotlightDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_HSCROLL:
      for (auto& row : rows_) {
        // lp is the slider that scrolled; the first row that owns it takes the message and the
        // loop stops.
        if (row.OnScroll(reinterpret_cast<HWND>(lp))) {
          handled = true;
          break;
        }
      }
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      // Only up-down position changes are handled. Every row is shown the notification, and the
      // message counts as handled even when no row's spinner sent it.
      if (n->code != UDN_DELTAPOS) return 0;
      for (auto& row : rows_) row.OnSpin(*reinterpret_cast<const NMUPDOWN*>(lp));
      handled = true;
      return TRUE;
    }
    case WM_MOUSEWHEEL: {
      // The wheel position is in screen coordinates packed as signed 16-bit halves; the short
      // casts keep negative values on monitors left of or above the primary one.
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (WheelOverSlider(hwnd(), GET_WHEEL_DELTA_WPARAM(wp), at)) handled = true;
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace cv::editor
