/*
 * Dialog for a shadow's x and y offset, blur and darkness. On init the fields show values_. Reset
 * shows ResetShadowValues(tool_) without touching values_. Only OK writes the fields back, each
 * parsed and clamped, with the previous value kept when a field cannot be parsed. The darkness
 * field and slider mirror each other, and syncing_ stops a text set by code from coming back as
 * EN_CHANGE.
 */
#include "draw/shadow_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "resources/dialog_ids.h"

namespace cv::draw {
namespace {

// The leading integer is taken ("12px" gives 12) and clamped to lo..hi. Text with no number, or a
// number outside int, throws and gives fallback.
int FieldValue(const std::wstring& text, int fallback, int lo, int hi) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used == 0) return fallback;
    return std::clamp(v, lo, hi);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

bool ShadowDialog::ShowModal(HWND owner) { return RunModal(owner, IDD_DRAW_SHADOW) == IDOK; }

void ShadowDialog::Show(const ShadowValues& v) {
  syncing_ = true;
  SetText(IDC_SHADOW_DX, std::to_wstring(v.dx));
  SetText(IDC_SHADOW_DY, std::to_wstring(v.dy));
  SetText(IDC_SHADOW_BLUR, std::to_wstring(static_cast<int>(v.blur)));
  SetText(IDC_SHADOW_DARKNESS, std::to_wstring(v.darkness));
  SendDlgItemMessageW(hwnd(), IDC_SHADOW_DARKNESS_SLIDER, TBM_SETPOS, TRUE, v.darkness);
  syncing_ = false;
}

bool ShadowDialog::OnInit() {
  SendDlgItemMessageW(hwnd(), IDC_SHADOW_DARKNESS_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  Show(values_);
  return true;
}

bool ShadowDialog::OnCommand(int id, int code, HWND) {
  if (id == IDC_SHADOW_RESET && code == BN_CLICKED) {
    Show(ResetShadowValues(tool_));
    return true;
  }
  if (id == IDC_SHADOW_DARKNESS && code == EN_CHANGE && !syncing_) {
    // The number and the slider stay equal.
    const int v = FieldValue(Text(IDC_SHADOW_DARKNESS), 0, 0, 100);
    SendDlgItemMessageW(hwnd(), IDC_SHADOW_DARKNESS_SLIDER, TBM_SETPOS, TRUE, v);
    return true;
  }
  return false;
}

INT_PTR ShadowDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  HWND slider = Item(IDC_SHADOW_DARKNESS_SLIDER);
  // A trackbar reports its moves as WM_HSCROLL with its own handle in lp.
  if (msg == WM_HSCROLL && reinterpret_cast<HWND>(lp) == slider) {
    const int v = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    syncing_ = true;
    SetText(IDC_SHADOW_DARKNESS, std::to_wstring(v));
    syncing_ = false;
    handled = true;
    return 0;
  }
  if (msg == WM_MOUSEWHEEL) {
    // Both the wheel position and GetWindowRect use screen coordinates, so they can be compared
    // directly. Example: a slider at 50 moves to 60 or 40, clamped to 0..100.
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    RECT r;
    GetWindowRect(slider, &r);
    if (PtInRect(&r, p)) {
      // The wheel moves the darkness in steps of 10.
      const int step = GET_WHEEL_DELTA_WPARAM(wp) > 0 ? 10 : -10;
      const int v = std::clamp(static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)) + step, 0, 100);
      SendMessageW(slider, TBM_SETPOS, TRUE, v);
      syncing_ = true;
      SetText(IDC_SHADOW_DARKNESS, std::to_wstring(v));
      syncing_ = false;
      handled = true;
      return 0;
    }
  }
  // Other messages are left unhandled.
  return 0;
}

bool ShadowDialog::OnOk() {
  // Offsets are limited to -30..30, blur to 0..30 and darkness to 0..100.
  values_.dx = FieldValue(Text(IDC_SHADOW_DX), values_.dx, -30, 30);
  values_.dy = FieldValue(Text(IDC_SHADOW_DY), values_.dy, -30, 30);
  values_.blur = FieldValue(Text(IDC_SHADOW_BLUR), static_cast<int>(values_.blur), 0, 30);
  values_.darkness = FieldValue(Text(IDC_SHADOW_DARKNESS), values_.darkness, 0, 100);
  return true;
}

}  // namespace cv::draw
