// The settings dialog as the capture panel opens it, and what its OK applies at once.
#include "app/capture_panel.h"
#include "app/settings_dialog.h"
#include "common/app_state.h"
#include "common/message_box.h"
#include "common/ui_text.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"

namespace cv::app {

// Owner and centring window is the editor when it is visible, otherwise the panel, so the dialog
// stays modal over whichever the user sees; settings_open_ is what greys the tray menu's Settings
// item while the dialog runs.
void TMainPanel::ShowSettingsDialog(SettingsOpening mode, bool from_menu) {
  CloseRunningCrosshair();
  const bool editor_shown = open_editor_ && open_editor_->visible();
  HWND owner = editor_shown ? open_editor_->hwnd() : hwnd();
  if (editor_shown) open_editor_->SetDialogOpen(true);
  settings_open_ = true;
  {
    // The dialog lives in its own scope, so it is destroyed, and its ShowModal has already
    // re-registered any changed hotkeys, before the flags below are cleared; the tab it ends on
    // passes through RememberedTab and is used for the next opening.
    TSettingsWin dialog(*this, mode, settings_tab_);
    dialog.ShowModal(owner, owner);
    settings_tab_ = RememberedTab(dialog.active_tab());
  }
  settings_open_ = false;
  // Cleared whenever an editor exists, not only when it was visible at the start.
  if (open_editor_) open_editor_->SetDialogOpen(false);
  // Opened from a menu, a parked panel is left up a while longer before it collapses.
  if (from_menu && IsWindowVisible(hwnd()) && !collapsed_ && settings_.program.Get(prog::AutoHide) &&
      mouse_pos_timer_.running() && mouse_pos_timer_.interval() >= 500) {
    // Only a running position timer at 500 ms or more is stretched to 2000 ms; a shorter or
    // stopped timer is left as it is.
    mouse_pos_timer_.Start(2000);
  }
}

void TMainPanel::SuspendHotkeys() { hotkeys_.UnregisterAll(); }

// RegisterHotkeys returns the text to report; an empty string means there is nothing to show.
void TMainPanel::ResumeHotkeys() {
  const std::wstring conflicts = RegisterHotkeys();
  if (!conflicts.empty()) win::ShowMessage(hwnd(), conflicts, win::MessageIcon::kError);
}

// The settings dialog draws its optional-button icons from this, so they follow the stored
// BiggerButtons value, not the dialog's unsaved check box.
const win::ImageStrip* TMainPanel::ButtonImages() {
  return settings_.program.Get(prog::BiggerButtons) ? &images_big_ : &images_small_;
}

// By now the dialog's commit has written the new values into settings_.program; each flag in
// changes marks one part to bring in line, and everything is saved at the end.
void TMainPanel::ApplySettings(const SettingsChanges& changes) {
  auto& s = settings_.program;
  try {
    if (changes.create_shortcut) TSettingsWin::SetStartupShortcut(*changes.create_shortcut);
    if (changes.close_button) {
      // With close-only on, the minimise button loses its hint and is hidden, and the close
      // button's hint names minimise instead of exit.
      const bool only = s.Get(prog::CloseButtonOnly);
      minimize_button_.SetTooltip(tooltip_, only ? L"" : win::UiText(TextId::kMinimize));
      close_button_.SetTooltip(tooltip_, only ? win::UiText(TextId::kMinimize) : win::UiText(TextId::kExit));
      if (!collapsed_) ShowWindow(minimize_button_.hwnd(), only ? SW_HIDE : SW_SHOWNA);
    }
    if (changes.bigger_buttons || changes.toolbar_buttons) {
      if (collapsed_) Expand(2000);
      const bool was_visible = IsWindowVisible(hwnd()) != FALSE;
      // The panel is hidden while the images change size and the toolbar is laid out again;
      // KeepInsideMonitor then pulls a wider panel back inside its monitor.
      if (changes.bigger_buttons && was_visible) ShowWindow(hwnd(), SW_HIDE);
      LayOutToolbar();
      KeepInsideMonitor();
      if (changes.bigger_buttons && was_visible) ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    }
    if (changes.bar && collapsed_) {
      Collapse(false);
      if (IsWindowVisible(hwnd())) InvalidateRect(hwnd(), nullptr, TRUE);
    }
    if (changes.recent_files_off) settings_.recent_files.clear();
    if (changes.destination) ShowDestination();
    if (open_editor_) {
      editor::EditorPage& page = open_editor_->page();
      if (changes.editor_title) page.RefreshTitle();
      if (changes.editor_background) {
        page.view().SetBackground(static_cast<COLORREF>(s.Get(prog::EditorBackgroundColor)),
                                  s.Get(prog::EditorChessBoard));
      }
      if (changes.editor_dimming) page.view().SetDimSelection(s.Get(prog::DimSelection));
      if (changes.editor_handles) page.HandleSettingsChanged();
      // The editor view is repainted whenever an editor is open, whether or not any of its
      // settings changed.
      InvalidateRect(page.view().hwnd(), nullptr, TRUE);
    }
    SaveSettings();
    if (open_editor_) open_editor_->page().RefreshCaptureButtons();
  } catch (...) {
    // What could not be applied stays for the next start; the dialog still closes.
  }
  // Runs even when applying threw. Auto-hide off: the panel expands at once and the position timer
  // stops. Auto-hide on with the panel parked and visible: a stopped timer, or one outside 1..6000
  // ms, restarts at 500 ms.
  if (!s.Get(prog::AutoHide)) {
    if (collapsed_) Expand(0);
    mouse_pos_timer_.Stop();
  } else if (IsParked() && IsWindowVisible(hwnd())) {
    const UINT interval = mouse_pos_timer_.interval();
    if (!mouse_pos_timer_.running() || interval < 1 || interval > 6000) mouse_pos_timer_.Start(500);
  }
}

void TMainPanel::KeepInsideMonitor() {
  RECT wr;
  GetWindowRect(hwnd(), &wr);
  const RECT area = MonitorOfPanel();
  int x = wr.left;
  const int width = wr.right - wr.left;
  // Only the horizontal position is corrected: right edge first, then left, so a panel wider than
  // the area ends flush with its left edge. E.g. area 0..1920, panel at x 1800 and 300 wide: x
  // becomes 1620.
  if (x + width > area.right) x = area.right - width;
  if (x < area.left) x = area.left;
  if (x != wr.left) SetWindowPos(hwnd(), nullptr, x, wr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace cv::app
