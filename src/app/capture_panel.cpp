/*
 * A topmost tool-window panel that holds the capture toolbar, a tray icon and the global hotkeys,
 * and turns clicks, hotkeys, tray and menu choices and copy-data words from other instances into
 * commands run by RunCommand. Create loads the icons, image strips and settings, computes the
 * layout from the settings, makes the window, and then FormCreate builds the buttons, tooltip,
 * tray icon and hotkeys; the editor-only and silent starts begin invisible and are finished by the
 * start-up timer. A hotkey only stores its number and posts a message, and RunPendingHotkey runs
 * it under a flag that keeps commands from piling up. Closing, quitting and session end first
 * close an open editor; OnDestroy then saves the settings, unregisters the hotkeys and ends the
 * message loop.
 */
#include "app/capture_panel.h"

#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "app/about_box.h"
#include "common/app_state.h"
#include "common/command_transport.h"
#include "common/cursors.h"
#include "common/dpi.h"
#include "common/message_box.h"
#include "capture/screen_grab.h"
#include "common/os_version.h"
#include "common/sounds.h"
#include "common/stage_clock.h"
#include "common/text.h"
#include "core/output/destinations.h"
#include "editor/editor_window.h"
#include "tools/magnifier.h"
#include "common/ui_text.h"
#include "tools/screen_ruler.h"

namespace cv::app {

namespace {

// The class registered in Create and used to make the panel window.
constexpr wchar_t kPanelClass[] = L"CorvaneScreenCapturePanel";
// Timer ids. OnTimer tells the timers apart by them, so each id must differ.
constexpr UINT_PTR kStartUpTimer = 1;
constexpr UINT_PTR kMemoryTimer = 2;
constexpr UINT_PTR kMousePosTimer = 4;
constexpr UINT_PTR kTaskbarTimer = 5;
constexpr UINT_PTR kCrosshairLaunchTimer = 6;
// Posted once the panel is up, to show the hotkey conflicts found while it was being made.
constexpr UINT kMsgShowHeldBackMessage = WM_APP + 3;
// Posted to ourselves: "CVQuitNow" arrives inside a synchronous send, and the window must not be
// destroyed from inside that message.
constexpr UINT kMsgQuitNow = WM_APP + 2;
// Posted by a hotkey: its command runs once the hotkey message has been handled.
constexpr UINT kMsgRunHotkey = WM_APP + 4;

// Registered once, on first use. The shell broadcasts this message when the taskbar is recreated,
// and HandleMessage puts the tray icon back when it arrives.
UINT TaskbarCreatedMessage() {
  static const UINT msg = RegisterWindowMessageW(L"TaskbarCreated");
  return msg;
}

// The rectangle spanning all monitors. Left and top can be negative when a monitor lies left of or
// above the primary one.
RECT VirtualDesktop() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// PanelRect holds a width and a height, so {10, 20, 30, 40} becomes {10, 20, 40, 60}.
RECT ToRect(const PanelRect& r) { return RECT{r.left, r.top, r.left + r.width, r.top + r.height}; }

}  // namespace

// Only binds each timer to this panel and its id; none of them runs until Start.
TMainPanel::TMainPanel(StartMode mode)
    : mode_(std::move(mode)),
      startup_timer_(*this, kStartUpTimer),
      memory_timer_(*this, kMemoryTimer),
      mouse_pos_timer_(*this, kMousePosTimer),
      taskbar_timer_(*this, kTaskbarTimer),
      crosshair_launch_timer_(*this, kCrosshairLaunchTimer) {}

// Frees what the panel made itself. The icons and the tooltip are null when their creation failed,
// hence the checks.
TMainPanel::~TMainPanel() {
  if (tooltip_) DestroyWindow(tooltip_);
  if (icon_) DestroyIcon(icon_);
  if (icon_small_) DestroyIcon(icon_small_);
}

// Which optional toolbar items are shown, and the button size, read from settings; Create and
// LayOutToolbar compute the layout from it.
PanelVisibility TMainPanel::Visibility() const {
  const auto& s = settings_.program;
  PanelVisibility v;
  v.open_file = s.Get(prog::IncludeFileOpen);
  v.fixed = s.Get(prog::IncludeFixed);
  v.recorder = s.Get(prog::IncludeRecorder);
  v.magnifier = s.Get(prog::IncludeMagnifier);
  v.picker = s.Get(prog::IncludePicker);
  v.crosshair = s.Get(prog::IncludeCrosshair);
  v.ruler = s.Get(prog::IncludeRuler);
  v.repeat = s.Get(prog::IncludeRepeatLast);
  v.bigger_buttons = s.Get(prog::BiggerButtons);
  return v;
}

bool TMainPanel::Create() {
  icon_ = win::LoadIconAt96(IDI_APP, 32);
  icon_small_ = win::LoadIconAt96(IDI_APP, 16);
  RegisterWindowClass(kPanelClass, CS_DBLCLKS | CS_DROPSHADOW, icon_, LoadCursorW(nullptr, IDC_ARROW), nullptr,
                      icon_small_);
  // The pictures at the screen's DPI, from the strip that scales best to it.
  const geo::DpiScale scale = win::SystemScale();
  // Both sizes are loaded, so turning on bigger buttons later needs no reload.
  images_small_.LoadForSize({{IDB_TOOLBAR16, 16}, {IDB_TOOLBAR22, 22}}, PanelImageSize(false, scale));
  images_big_.LoadForSize({{IDB_TOOLBAR16, 16}, {IDB_TOOLBAR22, 22}}, PanelImageSize(true, scale));

  // Settings first: the panel's size comes from them.
  settings_.Load();
  // layout_ supplies the window size used just below.
  layout_ = ComputePanelLayout(Visibility(), scale);

  DWORD ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // These two starts make a layered window so that FormCreate can make it fully transparent;
  // OnStartUpTimer removes the layered style for the silent start.
  const bool invisible_start = mode_.kind == StartKind::kEditorOnly || mode_.kind == StartKind::kSilent;
  if (invisible_start) ex_style |= WS_EX_LAYERED;
  // Made at 0,0; PlaceAtStartUp moves it once the buttons exist.
  if (!Window::Create(kPanelClass, L"Corvane Capture", WS_POPUP | WS_CLIPCHILDREN, ex_style, 0, 0,
                      layout_.width, layout_.height)) {
    return false;
  }
  FormCreate();
  return true;
}

// Nothing is done at WM_CREATE, because the panel is built in FormCreate after Window::Create
// returns.
bool TMainPanel::OnCreate() { return true; }

void TMainPanel::FormCreate() {
  auto& s = settings_.program;
  // These two settings are reset on each start: a negative SelectMode is kept, and any other value
  // becomes 1.
  s.Set(prog::MinimizeAtStartUp, false);
  if (s.Get(prog::SelectMode) >= 0) s.Set(prog::SelectMode, 1);
  ApplySkin();
  DestinationAtStart(s);

  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                             0, 0, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  // Hints stay up for 60 s instead of the default time.
  if (tooltip_) SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 60000);
  RECT min_rect = ToRect(layout_.minimize_button);
  RECT close_rect = ToRect(layout_.close_button);
  minimize_button_.Create(hwnd(), kCmdMinimize, min_rect, nullptr, -1, &look_,
                          win::ToolButton::Glyph::kMinimize);
  close_button_.Create(hwnd(), kCmdClose, close_rect, nullptr, -1, &look_,
                       win::ToolButton::Glyph::kClose);
  // The buttons come before the placement, and the hotkey codes are repaired before
  // RegisterHotkeys reads them.
  LayOutToolbar();
  PlaceAtStartUp();
  RepairHotkeyCodes(s);

  if (mode_.kind == StartKind::kEditorOnly) {
    // Invisible: zero width and fully transparent; no tray icon, no hotkeys.
    SetLayeredWindowAttributes(hwnd(), 0, 0, LWA_ALPHA);
    // Zero width but the layout height. The 30 ms timer then opens the editor from OnStartUpTimer.
    SetWindowPos(hwnd(), nullptr, 0, 0, 0, layout_.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    startup_timer_.Start(30);
  } else {
    tray_.Add(hwnd(), icon_small_, L"Corvane Capture");
    // Conflicts are kept back until the panel is up (or, when starting hidden, until it has gone
    // to the tray).
    held_back_message_ = RegisterHotkeys();
    if (mode_.kind == StartKind::kSilent) {
      SetLayeredWindowAttributes(hwnd(), 0, 0, LWA_ALPHA);
      // One pixel square and transparent, until OnStartUpTimer hides it and gives it its full
      // size.
      SetWindowPos(hwnd(), nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
      startup_timer_.Start(30);
    } else {
      ShowWindow(hwnd(), SW_SHOW);
      UpdateWindow(hwnd());
      // A panel starting parked at a top edge has its mouse position watched from the start.
      if (IsParked()) mouse_pos_timer_.Start(1500);
      if (!held_back_message_.empty()) PostMessageW(hwnd(), kMsgShowHeldBackMessage, 0, 0);
    }
  }
  win::LoadProgramCursors();
  // With CloseButtonOnly, the minimize button is hidden and the close button's hint reads
  // Minimize, which matches OnCommand, where kCmdClose then goes to the tray.
  minimize_button_.SetTooltip(tooltip_, s.Get(prog::CloseButtonOnly) ? L"" : win::UiText(TextId::kMinimize));
  close_button_.SetTooltip(tooltip_, s.Get(prog::CloseButtonOnly) ? win::UiText(TextId::kMinimize) : win::UiText(TextId::kExit));
  if (s.Get(prog::CloseButtonOnly)) ShowWindow(minimize_button_.hwnd(), SW_HIDE);
  // Drops are first checked by AcceptsDroppedFiles; only accepted file lists reach FilesDropped.
  drop_target_.Register(
      hwnd(), [this](const std::vector<std::wstring>& files) { return AcceptsDroppedFiles(files); },
      [this](const std::vector<std::wstring>& files) { FilesDropped(files); });
  // Set last: OnHotkey and the show-me copy-data word do nothing until the panel is complete.
  win::Flags().ready = true;
}

// Stops its timer first, so this runs once. The editor-only instance opens the file in a modal
// editor and then posts WM_CLOSE whether or not the file opened. The silent start hides the
// window, drops the layered style, and restores the full size with SWP_FRAMECHANGED so the style
// change applies; only then does it show the held-back conflicts.
void TMainPanel::OnStartUpTimer() {
  startup_timer_.Stop();
  if (mode_.kind == StartKind::kEditorOnly) {
    // The editor-only instance: the file opens in the editor (a file that is no image says so),
    // and the instance ends when the editor closes.
    editor::SimpleEditorHost host(hwnd(), settings_);
    editor::EditorWindow editor_window(host);
    if (editor_window.Create() && editor_window.page().OpenFile(mode_.file, false, true)) editor_window.ShowModal();
    PostMessageW(hwnd(), WM_CLOSE, 0, 0);
    return;
  }
  if (mode_.kind == StartKind::kSilent) {
    ShowWindow(hwnd(), SW_HIDE);
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & ~WS_EX_LAYERED);
    SetWindowPos(hwnd(), nullptr, 0, 0, layout_.width, layout_.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Parked at a top edge: start as the auto-hide bar instead of in the tray.
    if (IsParked()) {
      ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
      Collapse(false);
    }
    if (!held_back_message_.empty()) {
      // Moved out and cleared, so the kMsgShowHeldBackMessage handler finds nothing to show a
      // second time.
      const std::wstring text = std::move(held_back_message_);
      held_back_message_.clear();
      win::ShowMessage(hwnd(), text, win::MessageIcon::kInformation);
    }
  }
}

// Rebuilds every toolbar button from scratch, recomputing the layout from the current settings.
// Items without a command are separators, which PaintPanel draws.
void TMainPanel::LayOutToolbar() {
  buttons_.clear();
  const PanelVisibility visibility = Visibility();
  layout_ = ComputePanelLayout(visibility, win::SystemScale());
  const win::ImageStrip* images = visibility.bigger_buttons ? &images_big_ : &images_small_;
  for (const auto& item : layout_.items) {
    const CommandInfo* info = FindCommandForItem(item.item);
    if (!info) continue;  // separators are painted by the panel
    auto button = std::make_unique<win::ToolButton>();
    int image = info->image;
    // The output button shows the picture of the current destination instead of its fixed picture.
    if (info->id == kCmdOutput) image = DestinationImage(RefreshDestination(settings_.program));
    button->Create(hwnd(), info->id, ToRect(item.rect), images, image, &look_,
                   win::ToolButton::Glyph::kImage, info->id == kCmdOutput);
    button->SetTooltip(tooltip_, HintFor(*info));
    if (info->id == kCmdCrosshair) button->SetChecked(crosshair_running_);
    // Nothing to repeat until a capture has been taken (or while its target is gone).
    if (info->id == kCmdRepeat) EnableWindow(button->hwnd(), capture_.RepeatPossible());
    buttons_.push_back(std::move(button));
  }
  // The window then takes the new size, the minimize and close buttons move to their new places,
  // and the whole panel is repainted.
  if (hwnd()) {
    SetWindowPos(hwnd(), nullptr, 0, 0, layout_.width, layout_.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (auto [button, place] : {std::pair{&minimize_button_, layout_.minimize_button},
                                 std::pair{&close_button_, layout_.close_button}}) {
      MoveWindow(button->hwnd(), place.left, place.top, place.width, place.height, FALSE);
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
  }
}

// The output button's hint names the destination and falls back to the editor when the stored code
// is not a known one. Other hints are the caption plus its registered hotkey; no hotkey is looked
// up for slots of 0 or below, 11 or 12.
std::wstring TMainPanel::HintFor(const CommandInfo& info) const {
  if (info.id == kCmdOutput) {
    const auto d = DestinationFromCode(settings_.program.Get(prog::CaptureDestination));
    return win::ToWide(OutputButtonHint(d.value_or(Destination::kEditor)));
  }
  std::optional<HotkeyBinding> registered;
  if (info.hotkey_slot > 0 && info.hotkey_slot != 11 && info.hotkey_slot != 12) {
    registered = hotkeys_.Registered(info.hotkey_slot);
  }
  const std::u16string caption(info.caption.begin(), info.caption.end());
  return win::ToWide(HintWithHotkey(caption, registered));
}

std::wstring TMainPanel::RegisterHotkeys() {
  // The hotkeys come from settings. The returned text lists conflicts and is empty when every
  // hotkey was registered. Tooltips are refreshed because each hint shows the hotkey actually
  // registered.
  const std::wstring conflicts = hotkeys_.RegisterAll(hwnd(), ReadHotkeys(settings_.program));
  for (auto& button : buttons_) {
    if (const CommandInfo* info = FindCommand(static_cast<Command>(button->command_id()))) {
      button->SetTooltip(tooltip_, HintFor(*info));
    }
  }
  return conflicts;
}

// Ignored before the panel is ready, and for any combination that matches no hotkey.
void TMainPanel::OnHotkey(int modifiers, int virtual_key) {
  win::NoteStage("hotkey");
  if (!win::Flags().ready) return;
  const auto number = MatchHotkey(ReadHotkeys(settings_.program), modifiers, virtual_key);
  if (!number) return;
  // Any hotkey only closes an open magnifier.
  if (HWND magnifier = tools::TScreenMagnifier::OpenWindow()) {
    PostMessageW(magnifier, WM_CLOSE, 0, 0);
    return;
  }
  // The command runs from a posted message, after the hotkey message has been handled.
  pending_hotkey_ = *number;
  PostMessageW(hwnd(), kMsgRunHotkey, 0, 0);
}

void TMainPanel::RunPendingHotkey() {
  // A command started from here may still be running (an overlay, or the editor it opened, runs
  // its own loop inside it): another one comes in only when that editor is open and idle.
  if (hotkey_command_running_ && !EditorTakesCommands()) return;
  // Set while the command runs and put back however it ends, so that a command that throws does
  // not leave the hotkeys dead.
  struct Running {
    bool& flag;
    const bool before = flag;
    // The destructor puts back the value found on entry, not false, so a call nested inside a
    // running command leaves the flag set for the outer one.
    ~Running() { flag = before; }
  } running{hotkey_command_running_};
  hotkey_command_running_ = true;
  // An unknown hotkey number gives null and nothing runs, but the slot is cleared either way.
  const CommandInfo* command = FindCommandForHotkey(pending_hotkey_);
  pending_hotkey_ = 0;
  // Busy with an open editor, the hotkeys of the commands that work into it still run: the
  // captures and the repeat capture into it, the paste pastes into it, the crosshair comes and goes.
  // Commands that have not arrived yet keep their hotkeys registered (reserved and shown) but do
  // nothing.
  if (command && command->built &&
      (!win::Flags().busy || (command->while_busy == WhileBusy::kIntoEditor && EditorTakesCommands()))) {
    RunCommand(command->id, CommandSender::kHotkey);
  }
}

// Returns false only for an unknown id, or for one that no branch below handles. For a command not
// yet built, a hotkey does nothing, while the toolbar shows the not-available message.
bool TMainPanel::RunCommand(Command id, CommandSender sender) {
  const CommandInfo* info = FindCommand(id);
  if (!info) return false;
  if (!info->built) {
    if (sender == CommandSender::kHotkey) return true;
    // A toolbar tool takes the place of a running crosshair.
    if (info->item) CloseRunningCrosshair();
    NotAvailableYet();
    return true;
  }
  // Checked before the general capture test, because the repeat command also carries a capture
  // mode.
  if (info->capture == CaptureMode::kRepeat) {
    capture_.RepeatLast();
    return true;
  }
  if (info->capture) {
    capture_.Capture(*info->capture, sender);
    return true;
  }
  switch (id) {
    case kCmdCrosshair:
      // The crosshair command gets true unless it came from a hotkey; the magnifier gets true only
      // when it came from a hotkey.
      CrosshairCommand(sender != CommandSender::kHotkey);
      return true;
    case kCmdRecorder:
      ScreenRecorderCommand();
      return true;
    case kCmdSettings:
      ShowSettingsMenu();
      return true;
    case kCmdSettingsDialog:
      // A second request while the settings dialog is open does nothing.
      if (!settings_open_) ShowSettingsDialog(SettingsOpening::kNormal, true);
      return true;
    case kCmdOutput:
      ShowOutputMenu();
      return true;
    case kCmdPasteFromClipboard:
      PasteFromClipboardCommand();
      return true;
    case kCmdPicker:
      ColourPickerCommand();
      return true;
    case kCmdMagnifier:
      MagnifierCommand(sender == CommandSender::kHotkey);
      return true;
    case kCmdRuler:
      ScreenRulerCommand();
      return true;
    case kCmdConvertToPdf:
    case kCmdJoinImages:
      BatchToolCommand(id);
      return true;
    case kCmdOpenFile: {
      HMENU menu = MakeOpenFileMenu(false);
      // A choice of zero means the menu was dismissed.
      const UINT chosen = TrackToolbarMenu(menu, PanelItem::kOpenFile);
      if (chosen) HandleOpenFileChoice(chosen);
      return true;
    }
    default:
      return false;
  }
}

// Gathers the inputs for PlacePanelAtStartUp: the virtual desktop, the primary screen size, the
// panel size, the last saved position with the desktop size it was saved on, the lower-right
// default and the taskbar height. Only the position is applied, and the panel stays topmost.
void TMainPanel::PlaceAtStartUp() {
  const auto& s = settings_.program;
  const RECT desk = VirtualDesktop();
  StartPlacementInput in;
  in.desktop = {desk.left, desk.top, desk.right, desk.bottom};
  in.screen_width = GetSystemMetrics(SM_CXSCREEN);
  in.screen_height = GetSystemMetrics(SM_CYSCREEN);
  in.panel_width = layout_.width;
  in.panel_height = layout_.height;
  in.last_x = s.Get(prog::LastMainX);
  in.last_y = s.Get(prog::LastMainY);
  in.last_desk_width = s.Get(prog::LastDeskWidth);
  in.last_desk_height = s.Get(prog::LastDeskHeight);
  in.lower_right = settings_.ini.defaultScreenPositionLowerRight;
  in.horizontal_taskbar_height = HorizontalTaskbarHeight();
  const StartPlacement p = PlacePanelAtStartUp(in);
  SetWindowPos(hwnd(), HWND_TOPMOST, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// Paints into an off-screen bitmap of the client size and copies it in one BitBlt, so the panel
// does not flicker; WM_ERASEBKGND is swallowed for the same reason. The bitmap is selected out
// again before it is deleted, because GDI does not delete a bitmap still selected into a DC.
void TMainPanel::OnPaint(HDC dc, const RECT&) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
  HGDIOBJ old = SelectObject(mem, bmp);
  PaintPanel(mem);
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

// A collapsed panel draws only its bar. Otherwise the order is: background and title gradients, a
// highlight on the title's top edge, the icon and caption, the separators, then the frame.
void TMainPanel::PaintPanel(HDC dc) {
  if (collapsed_) {
    PaintBar(dc);
    return;
  }
  const win::Look& look = look_;
  RECT rc;
  GetClientRect(hwnd(), &rc);
  win::FillVerticalGradient(dc, rc, look.face, look.face_bottom);

  RECT title = ToRect(layout_.title);
  win::FillVerticalGradient(dc, title, look.title_top, look.title_bottom);
  // A soft highlight along the top of the strip.
  HPEN shine = CreatePen(PS_SOLID, 1, RGB(120, 165, 225));
  HGDIOBJ old_pen = SelectObject(dc, shine);
  MoveToEx(dc, title.left, title.top, nullptr);
  LineTo(dc, title.right, title.top);
  SelectObject(dc, old_pen);
  DeleteObject(shine);

  const PanelRect& icon = layout_.app_icon;
  if (icon_small_) DrawIconEx(dc, icon.left, icon.top, icon_small_, icon.width, icon.height, 0, nullptr, DI_NORMAL);
  HGDIOBJ old_font = SelectObject(dc, win::Font(win::UiFont::kPanelTitle));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.title_text);
  RECT text_rect = ToRect(layout_.caption);
  DrawTextW(dc, L"Corvane Capture", -1, &text_rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
  SelectObject(dc, old_font);

  HPEN sep = CreatePen(PS_SOLID, 1, look.separator);
  HPEN sep_light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  for (const auto& item : layout_.items) {
    if (item.item != PanelItem::kSeparator) continue;
    // Each separator is a dark line in the middle of its slot plus a white line one pixel to the
    // right, shortened by separator_inset at both ends.
    const int x = item.rect.left + item.rect.width / 2;
    SelectObject(dc, sep);
    const int top = item.rect.top + layout_.separator_inset;
    const int bottom = item.rect.top + item.rect.height - layout_.separator_inset;
    MoveToEx(dc, x, top, nullptr);
    LineTo(dc, x, bottom);
    SelectObject(dc, sep_light);
    MoveToEx(dc, x + 1, top, nullptr);
    LineTo(dc, x + 1, bottom);
  }
  // old_pen is the DC's pen from before the highlight, so this puts the original pen back before
  // sep is deleted.
  SelectObject(dc, old_pen);
  DeleteObject(sep);
  DeleteObject(sep_light);

  // The lowered bevel around everything.
  HPEN frame = CreatePen(PS_SOLID, 1, look.frame);
  SelectObject(dc, frame);
  // A null brush, so that Rectangle draws only the outline.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, rc.right, rc.bottom);
  SelectObject(dc, old_pen);
  DeleteObject(frame);
}

LRESULT TMainPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // OnPaint paints the whole client area, so no erase is done.
    case WM_ERASEBKGND:
      return 1;
    // Paints straight into the caller's DC, without the off-screen bitmap.
    case WM_PRINTCLIENT:
      PaintPanel(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lp);
      if (nm && nm->hwndFrom == tooltip_ && nm->code == TTN_SHOW && toolbar_menu_open_) {
        // A hint whose timer ran out while a toolbar menu is open goes again at once.
        PostMessageW(tooltip_, TTM_POP, 0, 0);
      }
      break;
    }
    case WM_MEASUREITEM: {
      auto& m = *reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      // Only menu items that carry itemData are owner-drawn here; all others go on to the default
      // handling.
      if (m.CtlType != ODT_MENU || !m.itemData) break;
      m.itemWidth = static_cast<UINT>(images_small_.size() + win::Scale(3));  // a little air before the caption
      m.itemHeight = static_cast<UINT>(images_small_.size());
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (d.CtlType != ODT_MENU || !d.itemData) break;
      // itemData holds the image index plus one, so 0 means no picture. The picture is centred
      // vertically: an item 24 pixels high with 16-pixel images draws at top + 4.
      const int y = d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - images_small_.size()) / 2;
      images_small_.Draw(d.hDC, static_cast<int>(d.itemData) - 1, d.rcItem.left, y,
                         (d.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
      return TRUE;
    }
    case TrayIcon::kCallbackMessage:
      // A left click on the tray icon restores or minimizes the panel; a right click or the
      // context key opens the tray menu at the cursor.
      if (lp == WM_LBUTTONUP) {
        TrayClick();
      } else if (lp == WM_RBUTTONUP || lp == WM_CONTEXTMENU) {
        POINT pt;
        GetCursorPos(&pt);
        ShowTrayMenu(pt);
      }
      return 0;
    case WM_HOTKEY:
      // For WM_HOTKEY, the low word of lParam holds the modifiers and the high word holds the
      // virtual key.
      OnHotkey(LOWORD(lp), HIWORD(lp));
      return 0;
    case kMsgShowHeldBackMessage:
      // The text may already have been shown and cleared by OnStartUpTimer, so it is shown only
      // while not empty.
      if (!held_back_message_.empty()) {
        const std::wstring text = std::move(held_back_message_);
        held_back_message_.clear();
        win::ShowMessage(hwnd(), text, win::MessageIcon::kInformation);
      }
      return 0;
    case kMsgRunHotkey:
      RunPendingHotkey();
      return 0;
    case kMsgQuitNow:
      if (open_editor_) {
        // Asked to end while an editor is open: it closes first, as for the tray's exit. The
        // editor's own loop unwinds before the panel goes.
        if (CloseOpenEditorBeforeExit()) PostMessageW(hwnd(), kMsgQuitNow, 0, 0);
        return 0;
      }
      closing_ = true;
      ShowWindow(hwnd(), SW_HIDE);
      // OnDestroy then saves the settings and ends the message loop.
      DestroyWindow(hwnd());
      return 0;
    case WM_QUERYENDSESSION:
      // The session may end only when an open editor has closed (its question answered).
      return CloseOpenEditorBeforeExit() ? TRUE : FALSE;
    case WM_ENDSESSION:
      // A nonzero wParam means the session really ends. Settings are saved now, and the time is
      // noted so that OnDestroy skips a second save within 30 s.
      if (wp) {
        SaveSettings();
        end_session_saved_ = true;
        end_session_save_tick_ = GetTickCount();
      }
      return DefaultHandling(msg, wp, lp);
    case WM_SETCURSOR:
      // On the title strip, away from its icon, the cursor shows the move shape, because pressing
      // there drags the panel.
      if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd()) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(hwnd(), &pt);
        const bool on_title = layout_.title.Contains(pt.x, pt.y) && !layout_.title_icon.Contains(pt.x, pt.y);
        SetCursor(LoadCursorW(nullptr, on_title ? IDC_SIZEALL : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_CAPTURECHANGED:
      // Losing the mouse capture ends any drag, so the panel does not keep following the mouse.
      dragging_ = false;
      break;
    default:
      // The tray icon is removed and added again only if it was showing.
      if (msg == TaskbarCreatedMessage() && tray_.visible()) {
        tray_.Remove();
        tray_.SetVisible(true);
        return 0;
      }
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

// Handles the title icon, dragging by the title and the collapsed bar; returns true for what it
// handles.
bool TMainPanel::OnMouse(UINT msg, POINT pt, WPARAM) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (layout_.title_icon.Contains(pt.x, pt.y)) {
        // tray_menu_closed_tick_ is stamped once ShowTrayMenu returns. A press on the icon within
        // 300 ms of that is swallowed, so the press that closes the menu does not reopen it at
        // once.
        if (GetTickCount() - tray_menu_closed_tick_ < 300) return true;
        RECT wr;
        GetWindowRect(hwnd(), &wr);
        // The tray menu opens at the panel's left edge, 23 pixels below its top.
        ShowTrayMenu(POINT{wr.left, wr.top + 23});
        tray_menu_closed_tick_ = GetTickCount();
        return true;
      }
      if (layout_.title.Contains(pt.x, pt.y)) {
        dragging_ = true;
        // Drag positions are screen coordinates from GetCursorPos, so moving the window does not
        // shift them.
        GetCursorPos(&drag_last_);
        SetCapture(hwnd());
        return true;
      }
      return false;
    case WM_MOUSEMOVE:
      if (collapsed_) {
        // Any mouse move over the collapsed bar expands the panel.
        Expand(0);
        return true;
      }
      if (dragging_) {
        POINT now;
        GetCursorPos(&now);
        RECT wr;
        GetWindowRect(hwnd(), &wr);
        // The window moves by as much as the cursor has moved since the last message: a cursor
        // going from (100, 50) to (110, 45) moves the panel 10 right and 5 up.
        SetWindowPos(hwnd(), nullptr, wr.left + now.x - drag_last_.x, wr.top + now.y - drag_last_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        drag_last_ = now;
        return true;
      }
      return false;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
        RECT wr;
        GetWindowRect(hwnd(), &wr);
        const RECT m = MonitorOfPanel();
        // After a drag, the panel may snap to the edges of its monitor. A panel parked at an edge
        // gets the 500 ms mouse position timer; for any other, the timer stops.
        const DragResult r = SnapAfterDrag({wr.left, wr.top, wr.right, wr.bottom}, {m.left, m.top, m.right, m.bottom},
                                           settings_.program.Get(prog::AutoHide));
        if (r.x != wr.left || r.y != wr.top) {
          SetWindowPos(hwnd(), nullptr, r.x, r.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (r.parked) {
          mouse_pos_timer_.Start(500);
        } else {
          mouse_pos_timer_.Stop();
        }
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TMainPanel::OnKeyDown(WPARAM vk, LPARAM) {
  // Alt+F4 is noted by its time, so that OnClose can tell a close within 500 ms of it from other
  // closes. The high bit of GetKeyState means the key is down.
  if (vk == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) alt_f4_tick_ = GetTickCount();
  // Ctrl+V and F12 work only while the program is not busy.
  if (vk == 'V' && (GetKeyState(VK_CONTROL) & 0x8000) && !win::Flags().busy) {
    PasteFromClipboardCommand();
    return true;
  }
  if (vk == VK_F12 && !win::Flags().busy) {
    ShowSettingsDialog(SettingsOpening::kNormal, false);
    return true;
  }
  return false;
}

bool TMainPanel::OnCommand(int id, int, HWND) {
  switch (id) {
    case kCmdMinimize:
      // The first minimize shows a 15 s balloon and sets ShowMinizeTip, so later minimizes just go
      // to the tray.
      if (!settings_.program.Get(prog::ShowMinizeTip)) {
        TrayClick();
        tray_.ShowBalloon(win::UiText(TextId::kMinimizedBalloonTitle),
                          win::UiText(TextId::kMinimizedBalloonText), 15000);
        settings_.program.Set(prog::ShowMinizeTip, true);
      } else {
        TrayClick();
      }
      return true;
    case kCmdClose:
      // With CloseButtonOnly, the close button sends the panel to the tray instead of closing it.
      if (settings_.program.Get(prog::CloseButtonOnly)) {
        TrayClick();
      } else {
        PostMessageW(hwnd(), WM_CLOSE, 0, 0);
      }
      return true;
    case kCmdTrayRestoreOrMinimize:
      TrayClick();
      return true;
    case kCmdExit:
      PostMessageW(hwnd(), WM_CLOSE, 0, 0);
      return true;
    case kCmdSkin1:
    case kCmdSkin2:
    case kCmdSkin3:
    case kCmdSkin4:
      // SkinNO is the offset from kCmdSkin1 plus one: with the skin ids in sequence, kCmdSkin3
      // stores 3. The change is saved at once.
      settings_.program.Set(prog::SkinNO, id - kCmdSkin1 + 1);
      ApplySkin();
      SaveSettings();
      return true;
    case kCmdSkin5:
      ChooseCustomSkin();
      return true;
    case kCmdResetUpperRight:
    case kCmdResetLowerRight:
      ResetPosition(id == kCmdResetLowerRight);
      return true;
    case kCmdBrowseFile:
    case kCmdClearRecent:
      HandleOpenFileChoice(static_cast<UINT>(id));
      return true;
    case kCmdHelp:
      OpenHelp();
      return true;
    case kCmdTutorial:
      ShellExecuteW(hwnd(), L"open", kTutorialPage, nullptr, nullptr, SW_SHOWNORMAL);
      return true;
    case kCmdAbout:
      ShowAboutBox(hwnd());
      return true;
    default:
      // Every other id is tried as a command from the toolbar; the result is false when it is not
      // one.
      return RunCommand(static_cast<Command>(id), CommandSender::kToolbar);
  }
}

void TMainPanel::OpenHelp() {
  wchar_t exe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring help(exe);
  help = help.substr(0, help.find_last_of(L'\\') + 1) + kHelpFileName;
  if (GetFileAttributesW(help.c_str()) == INVALID_FILE_ATTRIBUTES ||
      reinterpret_cast<INT_PTR>(ShellExecuteW(hwnd(), L"open", help.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED)) <= 32) {
    win::ShowMessage(hwnd(), win::FormatUiText(TextId::kHelpFileMissing, {help}), win::MessageIcon::kError);
  }
}

void TMainPanel::NotAvailableYet() { win::ShowMessage(hwnd(), win::UiText(TextId::kNotAvailableYet), win::MessageIcon::kInformation); }

std::wstring TMainPanel::CrosshairCaption() const {
  std::wstring caption = win::UiText(TextId::kScreenCrosshair);
  if (crosshair_running_) caption += win::UiText(TextId::kRunningSuffix);
  return caption;
}

// Shows a hidden panel without taking the focus, then puts it back on top of other topmost
// windows.
void TMainPanel::ShowPanelAgain() {
  if (!IsWindowVisible(hwnd())) ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  ReassertTopmost();
}

void TMainPanel::ReassertTopmost() {
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TMainPanel::OnTimer(UINT_PTR id) {
  if (id == kStartUpTimer) {
    OnStartUpTimer();
  } else if (id == kMousePosTimer) {
    OnMousePosTimer();
  } else if (id == kCrosshairLaunchTimer) {
    OnCrosshairLaunchTimer();
  } else if (id == kTaskbarTimer) {
    // While the panel is collapsed and visible, the bar is put back on top at each tick.
    if (collapsed_ && IsWindowVisible(hwnd())) ReassertTopmost();
  } else if (id == kMemoryTimer) {
    // The interval lengthens 2 s, 5 s, 10 s, then stays at 30 s.
    const UINT next = memory_timer_.interval() < 5000 ? 5000 : memory_timer_.interval() < 10000 ? 10000 : 30000;
    memory_timer_.Start(next);
    // The working set is trimmed only while the program is not busy.
    if (!win::Flags().busy) {
      if (IsWindowVisible(hwnd())) ReassertTopmost();
      EmptyWorkingSet(GetCurrentProcess());
    }
  }
}

// Returns 1 for a handled word, and 0 for data that carries no known word.
LRESULT TMainPanel::OnCopyData(HWND, const COPYDATASTRUCT& data) {
  const auto word = win::ReceiveCommandWord(data);
  if (!word) return 0;
  switch (*word) {
    case CommandWord::kShowMe:
      // A second start acts as a click on the tray icon (an overlay or an open editor keeps the
      // program busy and comes to the front instead), except that a panel in view stays in view.
      if (!win::Flags().ready) return 1;
      if (win::Flags().busy || !IsWindowVisible(hwnd()) || collapsed_) {
        TrayClick();
      } else {
        SetForegroundWindow(hwnd());
      }
      return 1;
    case CommandWord::kQuitNow:
      PostMessageW(hwnd(), kMsgQuitNow, 0, 0);
      return 1;
    case CommandWord::kCrosshairStyle0:
    case CommandWord::kCrosshairStyle1:
    case CommandWord::kCrosshairStyle2:
    case CommandWord::kCrosshairStyle3:
      // CrosshairStyleOf maps each of these four words to a style.
      settings_.program.Set(prog::CHStyle, *CrosshairStyleOf(*word));
      return 1;
    case CommandWord::kCrosshairClosed:
      // The crosshair reports that it has closed: the button is unchecked, and the panel no longer
      // counts the crosshair as started by itself.
      SetCrosshairRunning(false);
      crosshair_started_by_panel_ = false;
      return 1;
    case CommandWord::kPlayResumeSound:
      win::PlayWaveResource(L"RecordResumeX", true);
      return 1;
    case CommandWord::kPlayPauseSound:
      win::PlayWaveResource(L"RecordPauseX2", false);
      return 1;
    default:
      return 0;
  }
}

// Returning false keeps the window. With CloseButtonOnly, an Alt+F4 within 500 ms sends the panel
// to the tray instead, unless it is already closing. An open editor is closed first and the close
// is posted again; otherwise the panel is hidden and allowed to be destroyed.
bool TMainPanel::OnClose() {
  if (!closing_ && settings_.program.Get(prog::CloseButtonOnly) && alt_f4_tick_ &&
      GetTickCount() - alt_f4_tick_ < 500) {
    alt_f4_tick_ = 0;
    HideToTray();
    return false;
  }
  if (open_editor_) {
    // The editor's own loop unwinds before the panel closes, in a second round.
    if (CloseOpenEditorBeforeExit()) PostMessageW(hwnd(), WM_CLOSE, 0, 0);
    return false;
  }
  closing_ = true;
  ShowWindow(hwnd(), SW_HIDE);
  return true;
}

// Returns true when no editor is open, when its window is already gone, or when it is gone after
// WM_CLOSE. Returns false while an editor dialog is up, or when the editor stays open after its
// question. SendMessageW returns only after WM_CLOSE has been handled, so IsWindow then shows the
// outcome.
bool TMainPanel::CloseOpenEditorBeforeExit() {
  if (!open_editor_) return true;
  HWND editor = open_editor_->hwnd();
  if (!editor || !IsWindow(editor)) return true;
  if (open_editor_->dialog_open()) {
    // A dialog of the editor is up: the user finishes it first.
    SetForegroundWindow(GetLastActivePopup(editor));
    return false;
  }
  // A minimized editor is restored and brought forward so its question can be seen.
  if (IsIconic(editor)) ShowWindow(editor, SW_RESTORE);
  SetForegroundWindow(editor);
  SendMessageW(editor, WM_CLOSE, 0, 0);
  return !IsWindow(editor);
}

// The editor-only instance saves no placement. A collapsed panel saves expanded_rect_ rather than
// its bar; otherwise the window rect is saved when GetWindowRect succeeds. The desktop size is
// saved with it, for PlaceAtStartUp to compare against.
void TMainPanel::SaveSettings() {
  std::optional<PanelPlacement> placement;
  if (mode_.kind != StartKind::kEditorOnly) {
    RECT wr = expanded_rect_;
    if (collapsed_ || GetWindowRect(hwnd(), &wr)) {
      const RECT desk = VirtualDesktop();
      placement = PanelPlacement{wr.left, wr.top, desk.right - desk.left, desk.bottom - desk.top};
    }
  }
  settings_.Save(placement);
}

void TMainPanel::OnDestroy() {
  // Cleared first, so hotkeys and show-me words arriving now do nothing.
  win::Flags().ready = false;
  tools::CloseScreenRuler();  // its place goes into the settings saved below
  // Settings saved for session end less than 30 s ago are not saved again.
  const bool saved_for_session_end = end_session_saved_ && GetTickCount() - end_session_save_tick_ < 30000;
  if (!saved_for_session_end) SaveSettings();
  hotkeys_.UnregisterAll();
  drop_target_.Revoke();
  // A crosshair that is still running is told to quit through its window class.
  if (IsCrosshairRunning()) win::SendCommandWord(win::W(kCrosshairWindowClass), CommandWord::kQuitNow);
  tray_.Remove();
  // Ends this thread's message loop.
  PostQuitMessage(0);
}

}  // namespace cv::app
