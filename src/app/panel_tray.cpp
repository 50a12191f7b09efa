// The tray icon's menu and click, the settings menu and the slide between the panel and the
// notification area.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "app/capture_panel.h"
#include "capture/screen_grab.h"
#include "common/app_state.h"
#include "common/dpi.h"
#include "common/os_version.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/output/destinations.h"
#include "editor/editor_window.h"

namespace cv::app {

namespace {

// A toolbar picture beside a menu item, drawn by the panel (WM_DRAWITEM) so that its transparency
// shows the menu's own background.
void SetMenuPicture(MENUITEMINFOW& mi, int image) {
  // HBMMENU_CALLBACK makes the menu send WM_MEASUREITEM and WM_DRAWITEM to its owner for the
  // picture; the item data holds the image index plus one, so image 0 is stored as 1.
  mi.fMask |= MIIM_BITMAP | MIIM_DATA;
  mi.hbmpItem = HBMMENU_CALLBACK;
  mi.dwItemData = static_cast<ULONG_PTR>(image) + 1;
}

// A command's caption as the command table names it (the same in every menu).
std::wstring CaptionOf(Command id) {
  const CommandInfo* info = FindCommand(id);
  // A command missing from the table gives an empty caption.
  return info ? std::wstring(info->caption) : std::wstring();
}

// Pictures share the check mark's column, so the captions of a menu line up and keep their width.
void PicturesInCheckColumn(HMENU menu) {
  MENUINFO info{sizeof(info)};
  info.fMask = MIM_STYLE;
  info.dwStyle = MNS_CHECKORBMP;
  SetMenuInfo(menu, &info);
}

}  // namespace

// The menu is built anew on each call from the current state: the busy flag, an idle editor, a
// possible repeat and settings_open_ decide what is enabled. TPM_RETURNCMD hands the choice back
// here, where it is dispatched in a fixed order.
void TMainPanel::ShowTrayMenu(POINT at) {
  HMENU menu = CreatePopupMenu();
  PicturesInCheckColumn(menu);
  // While busy, the restore/minimise item and its separator are left out.
  const bool busy = win::Flags().busy;
  if (!busy) {
    AppendMenuW(menu, MF_STRING, kCmdTrayRestoreOrMinimize, IsWindowVisible(hwnd()) ? win::UiText(TextId::kMinimize) : win::UiText(TextId::kRestore));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  // caption is taken by value so the hotkey text can be appended; dwTypeData points into it, and
  // InsertMenuItemW copies the text before the lambda returns.
  const auto add = [&](Command id, std::wstring caption, bool enabled, bool checked) {
    const CommandInfo* info = FindCommand(id);
    // The hotkey of a capture or tool stands at the right as the item's shortcut.
    if (info && info->hotkey_slot > 0) {
      // Only a binding that Registered reports gets shortcut text after the tab.
      if (const auto bound = hotkeys_.Registered(info->hotkey_slot)) caption += L"\t" + win::ToWide(HotkeyText(*bound));
    }
    MENUITEMINFOW mi{sizeof(mi)};
    mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
    mi.fType = MFT_STRING;
    mi.wID = static_cast<UINT>(id);
    mi.dwTypeData = caption.data();
    mi.fState = (enabled ? MFS_ENABLED : MFS_DISABLED) | (checked ? MFS_CHECKED : 0);
    if (info && info->image >= 0) SetMenuPicture(mi, info->image);
    // Inserted by position (TRUE) at the current item count, which appends it.
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
  };
  // While busy, captures are offered only to an open, idle editor, which takes them into itself.
  const bool captures = !busy || EditorTakesCommands();
  for (Command id : {kCmdActiveWindow, kCmdWindowObject, kCmdRectangle, kCmdFreehand, kCmdFullScreen, kCmdWeb,
                     kCmdFixed}) {
    // FindCommand is dereferenced without a check here, so each of these ids must be in the
    // command table.
    add(id, std::wstring(FindCommand(id)->caption), captures, false);
  }
  add(kCmdRepeat, std::wstring(FindCommand(kCmdRepeat)->caption),
      !busy && capture_.RepeatPossible(), false);
  AppendMenuW(menu, MF_POPUP | (busy ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(MakeOutputMenu(true)), win::UiText(TextId::kOutput));
  AppendMenuW(menu, MF_POPUP | (captures ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(MakeOpenFileMenu(true)),
              win::UiText(TextId::kOpenFileInEditor));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (Command id : {kCmdRecorder, kCmdMagnifier, kCmdPicker, kCmdCrosshair, kCmdRuler}) {
    // The crosshair item has its own caption and is checked while the crosshair runs.
    add(id, id == kCmdCrosshair ? CrosshairCaption() : CaptionOf(id), !busy,
        id == kCmdCrosshair && crosshair_running_);
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (Command id : {kCmdScanner, kCmdConvertToPdf, kCmdJoinImages}) add(id, CaptionOf(id), !busy, false);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // Greyed while the settings dialog is open, which settings_open_ marks.
  add(kCmdSettingsDialog, win::UiText(TextId::kSettings), !settings_open_, false);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  HMENU reset = CreatePopupMenu();
  AppendMenuW(reset, MF_STRING, kCmdResetUpperRight, win::UiText(TextId::kUpperRightCorner));
  AppendMenuW(reset, MF_STRING, kCmdResetLowerRight, win::UiText(TextId::kLowerRightCorner));
  AppendMenuW(menu, MF_POPUP | (busy ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(reset), win::UiText(TextId::kResetPanelPosition));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCmdExit, win::UiText(TextId::kExit));

  // Setting the panel to the foreground before tracking and posting WM_NULL after it is the usual
  // pairing that lets a notification-area menu close when the user clicks elsewhere.
  SetForegroundWindow(hwnd());
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
  PostMessageW(hwnd(), WM_NULL, 0, 0);
  // DestroyMenu also destroys the attached submenus, the reset submenu and those from
  // MakeOutputMenu and MakeOpenFileMenu.
  DestroyMenu(menu);
  // Dispatch order: exit, then the output submenu's ids, then the open-file submenu's ids, then
  // the command table; what RunCommand declines falls back to OnCommand.
  if (chosen == kCmdExit) {
    // The tray's exit closes an open editor first, then the panel.
    PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  } else if (chosen && HandleOutputMenuChoice(chosen)) {
  } else if (chosen && HandleOpenFileChoice(chosen)) {
  } else if (chosen && !RunCommand(static_cast<Command>(chosen), CommandSender::kTrayMenu)) {
    OnCommand(static_cast<int>(chosen), 0, nullptr);
  }
}

// Holds the settings, help and the tools whose toolbar buttons Visibility() reports hidden, so
// each stays reachable from here.
void TMainPanel::ShowSettingsMenu() {
  HMENU menu = CreatePopupMenu();
  PicturesInCheckColumn(menu);
  const PanelVisibility v = Visibility();
  AppendMenuW(menu, MF_STRING, kCmdSettingsDialog, win::UiText(TextId::kSettings));
  SetMenuDefaultItem(menu, kCmdSettingsDialog, FALSE);  // drawn bold
  constexpr int kSettingsDialogImage = 27;
  MENUITEMINFOW picture{sizeof(picture)};
  SetMenuPicture(picture, kSettingsDialogImage);
  // Looked up by command (FALSE), this adds only the picture fields to the Settings item appended
  // above.
  SetMenuItemInfoW(menu, kCmdSettingsDialog, FALSE, &picture);
  AppendMenuW(menu, MF_STRING, kCmdHelp, win::UiText(TextId::kHelp));
  AppendMenuW(menu, MF_STRING, kCmdTutorial, win::UiText(TextId::kTutorial));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  if (!v.open_file) {
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(MakeOpenFileMenu(false)), win::UiText(TextId::kOpenFileInEditorShort));
  }
  // The tools whose buttons are hidden.
  if (!v.recorder) AppendMenuW(menu, MF_STRING, kCmdRecorder, CaptionOf(kCmdRecorder).c_str());
  if (!v.magnifier) AppendMenuW(menu, MF_STRING, kCmdMagnifier, CaptionOf(kCmdMagnifier).c_str());
  if (!v.picker) AppendMenuW(menu, MF_STRING, kCmdPicker, CaptionOf(kCmdPicker).c_str());
  if (!v.crosshair) {
    AppendMenuW(menu, MF_STRING | (crosshair_running_ ? MF_CHECKED : 0), kCmdCrosshair, CrosshairCaption().c_str());
  }
  if (!v.ruler) AppendMenuW(menu, MF_STRING, kCmdRuler, CaptionOf(kCmdRuler).c_str());
  // The first four items are Settings, Help, Tutorial and a separator; more than four means an
  // open-file submenu or a hidden tool was added, and only then is a separator put after them.
  if (GetMenuItemCount(menu) > 4) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (Command id : {kCmdScanner, kCmdConvertToPdf, kCmdJoinImages}) {
    AppendMenuW(menu, MF_STRING, id, CaptionOf(id).c_str());
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(MakeSkinMenu()), win::UiText(TextId::kSkin));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCmdAbout, win::UiText(TextId::kAbout));
  AppendMenuW(menu, MF_STRING, kCmdExit, win::UiText(TextId::kExit));
  const UINT chosen = TrackToolbarMenu(menu, PanelItem::kSettings);
  // Unlike the tray menu there is no RunCommand step: every other choice goes to OnCommand.
  if (chosen && !HandleOpenFileChoice(chosen)) OnCommand(static_cast<int>(chosen), 0, nullptr);
}

// The menu drops from the bottom-left corner of the given toolbar item; with no such item in the
// layout it opens at the client area's origin.
UINT TMainPanel::TrackToolbarMenu(HMENU menu, PanelItem under) {
  const PanelLayoutItem* item = layout_.Find(under);
  POINT at{item ? item->rect.left : 0, item ? item->rect.top + item->rect.height : 0};
  ClientToScreen(hwnd(), &at);
  // A button's hint would otherwise stay up over the menu it opened.
  if (tooltip_) {
    SendMessageW(tooltip_, TTM_POP, 0, 0);
    SendMessageW(tooltip_, TTM_ACTIVATE, FALSE, 0);
  }
  // toolbar_menu_open_ is true only while TrackPopupMenu runs.
  toolbar_menu_open_ = true;
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
  toolbar_menu_open_ = false;
  if (tooltip_) SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
  // The menu is destroyed here, so callers must not use it after this returns.
  DestroyMenu(menu);
  return chosen;
}

// Not ready: only the panel comes forward. Busy: a visible editor is restored and brought forward,
// else the panel. Otherwise a visible collapsed panel expands, a visible expanded one hides to the
// tray, and a hidden one is restored.
void TMainPanel::TrayClick() {
  if (!win::Flags().ready) {
    SetForegroundWindow(hwnd());
    return;
  }
  if (win::Flags().busy) {
    // Busy: the open editor comes to the front.
    if (open_editor_ && open_editor_->visible()) {
      HWND editor = open_editor_->hwnd();
      if (IsIconic(editor)) ShowWindow(editor, SW_RESTORE);
      SetForegroundWindow(editor);
    } else {
      SetForegroundWindow(hwnd());
    }
    return;
  }
  if (IsWindowVisible(hwnd())) {
    if (collapsed_) {
      Expand(6000);
      return;
    }
    HideToTray();
  } else {
    RestoreFromTray();
  }
}

namespace {

// The notification area of the taskbar, if there is one to animate to.
std::optional<RECT> NotificationArea() {
  // Shell_TrayWnd is the taskbar's window class and TrayNotifyWnd the class of its
  // notification-area child.
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!taskbar || !IsWindowVisible(taskbar)) return std::nullopt;
  RECT r;
  if (HWND notify = FindWindowExW(taskbar, nullptr, L"TrayNotifyWnd", nullptr)) {
    if (GetWindowRect(notify, &r)) return r;
  }
  // A taskbar without that child (as some shells draw it) keeps its icons at its far end.
  if (!GetWindowRect(taskbar, &r)) return std::nullopt;
  const int height = r.bottom - r.top;
  const int width = r.right - r.left;
  // Horizontal taskbar: the last three heights of its length, e.g. 40 high from 0 to 1920 gives
  // left 1800. Vertical: the last three widths of its height. std::max keeps a short bar from
  // being extended.
  if (width >= height) {
    r.left = std::max(r.left, r.right - 3 * height);
  } else {
    r.top = std::max(r.top, r.bottom - 3 * width);
  }
  return r;
}

}  // namespace

void TMainPanel::AnimateTray(bool into) {
  const std::optional<RECT> tray = NotificationArea();
  if (!tray) return;
  RECT panel;
  GetWindowRect(hwnd(), &panel);
  // Generations below 7 use the system's caption animation between the two rectangles; later ones
  // move a coloured bar window step by step.
  if (win::OsGeneration() < 7) {
    DrawAnimatedRects(hwnd(), IDANI_CAPTION, into ? &panel : &*tray, into ? &*tray : &panel);
    return;
  }
  // A bar of the panel's width slides between the panel's corner and the notification area.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(125, 165, 200));
    wc.lpszClassName = L"CorvaneTrayAnimation";
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return;
  const ScreenRect from_panel{panel.left, panel.top, panel.right, panel.bottom};
  const ScreenRect area{tray->left, tray->top, tray->right, tray->bottom};
  const std::vector<ScreenRect> steps = TrayAnimationSteps(from_panel, area, into);
  if (steps.empty()) return;
  // The bar is sized once from the first step; later steps only move it (SWP_NOSIZE).
  HWND bar = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"CorvaneTrayAnimation", L"",
                             WS_POPUP, steps.front().left, steps.front().top, steps.front().width(),
                             steps.front().height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!bar) return;
  bool shown = false;
  for (const ScreenRect& step : steps) {
    // The first move also shows it, so it never appears at a default place.
    SetWindowPos(bar, HWND_TOPMOST, step.left, step.top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | (shown ? 0 : SWP_SHOWWINDOW));
    shown = true;
    // Each step is painted and flushed, then the thread sleeps 10 ms, so the animation blocks the
    // panel for about 10 ms per step.
    UpdateWindow(bar);
    GdiFlush();
    Sleep(10);
  }
  DestroyWindow(bar);
}

void TMainPanel::HideToTray() {
  // Animates from the panel's rectangle, then hides it.
  AnimateTray(true);
  ShowWindow(hwnd(), SW_HIDE);
  memory_timer_.Start(2000);
}

void TMainPanel::RestoreFromTray() {
  // The bar slides out before the panel is shown at its end point; a parked panel then gets 6000
  // ms on its position timer, more than the 500 ms ApplySettings uses.
  AnimateTray(false);
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  ShowPanelAgain();
  if (collapsed_) Expand(0);
  if (IsParked()) mouse_pos_timer_.Start(6000);
}

}  // namespace cv::app
