// Images that reach the capture panel as files: the open-file submenu (open dialog, clipboard,
// recent files), files dropped on the panel, and Ctrl+V.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "app/capture_panel.h"
#include "common/app_state.h"
#include "common/clipboard_picture.h"
#include "common/message_box.h"
#include "common/message_pump.h"
#include "common/text.h"
#include "core/base/utf.h"
#include "editor/editor_host.h"
#include "editor/editor_window.h"
#include "editor/full_screen_viewer.h"
#include "common/ui_text.h"

namespace cv::app {

namespace {

// Recent-file command ids are this base plus the list index, so id 603 means entry 3.
constexpr int kRecentBase = 600;  // + index in the recent-files list
// The path's ending is compared ignoring ASCII case, so "photo.png" matches u".PNG".
constexpr std::u16string_view kOpenable[] = {u".JPG", u".JPE", u".JPEG", u".BMP", u".GIF", u".TIF",
                                             u".TIFF", u".PNG", u".PCX", u".TGA"};

// A path shorter than the extension never matches. The name ".png" on its own does match.
bool HasExtension(std::u16string_view path, std::u16string_view ext) {
  return path.size() >= ext.size() && EqualsIgnoreAsciiCase(path.substr(path.size() - ext.size()), ext);
}

bool IsOpenableImage(std::u16string_view path) {
  return std::any_of(std::begin(kOpenable), std::end(kOpenable), [&](auto ext) { return HasExtension(path, ext); });
}

// Keeps the text after the last backslash or slash, so "C:\a\b.png" gives "b.png". A path with
// neither comes back whole.
std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Both the panel and the tray use this menu; for_tray only adds the check mark on the open
// editor's file.
HMENU TMainPanel::MakeOpenFileMenu(bool for_tray) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCmdBrowseFile, win::UiText(TextId::kBrowseFile));
  // With an editor open, the import goes into it.
  const bool can_paste = win::ClipboardHasPicture() && (!win::Flags().busy || EditorTakesCommands());
  AppendMenuW(menu, MF_STRING | (can_paste ? 0 : MF_GRAYED), kCmdPasteFromClipboard, (std::wstring(win::UiText(TextId::kImportFromClipboard)) + L"\tCtrl+V").c_str());
  const auto& recent = settings_.recent_files;
  if (settings_.program.Get(prog::KeepRecentFiles) && !recent.empty()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The tray marks the file the open editor shows.
    const std::u16string current = for_tray && open_editor_ ? open_editor_->page().file_name() : std::u16string();
    for (size_t i = 0; i < recent.size(); ++i) {
      // Numbering starts at 1, so index 0 reads "1:  name", and only the file name is shown.
      const std::wstring caption = std::to_wstring(i + 1) + L":  " + win::ToWide(FileNameOf(recent[i]));
      const bool checked = !current.empty() && EqualsIgnoreAsciiCase(recent[i], current);
      AppendMenuW(menu, MF_STRING | (checked ? MF_CHECKED : 0), kRecentBase + static_cast<UINT>(i), caption.c_str());
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kCmdClearRecent, win::UiText(TextId::kClearHistory));
  }
  return menu;
}

// Returns true for every id this menu owns, even when the command does nothing. Returns false so
// the caller can try other menus.
bool TMainPanel::HandleOpenFileChoice(UINT id) {
  if (id == kCmdBrowseFile) {
    BrowseFileCommand();
    return true;
  }
  if (id == kCmdPasteFromClipboard) {
    PasteFromClipboardCommand();
    return true;
  }
  if (id == kCmdClearRecent) {
    if (win::ShowMessage(hwnd(), win::UiText(TextId::kClearRecentQuestion), win::MessageIcon::kConfirmation, win::MessageButtons::kYesNo) ==
        win::MessageResult::kYes) {
      settings_.recent_files.clear();
      // Clearing the history also empties the last save-as path.
      settings_.program.Set(prog::lastSaveAsPath, u"");
    }
    return true;
  }
  if (id >= kRecentBase && id < kRecentBase + settings_.recent_files.size()) {
    // The path is copied rather than referenced because the list may be erased below.
    const std::u16string path = settings_.recent_files[id - kRecentBase];
    auto& list = settings_.recent_files;
    if (GetFileAttributesW(win::W(path.c_str())) == INVALID_FILE_ATTRIBUTES) {
      win::ShowMessage(hwnd(), win::ToWide(FormatText(TextId::kFileDoesNotExist, {path})), win::MessageIcon::kError);
      // Every missing file leaves the list.
      list.erase(std::remove_if(list.begin(), list.end(),
                                [](const std::u16string& f) {
                                  return GetFileAttributesW(win::W(f.c_str())) == INVALID_FILE_ATTRIBUTES;
                                }),
                 list.end());
      return true;
    }
    // A PDF goes to the shell's open verb. Other files go to the editor that takes commands, or
    // else to a new editor.
    if (HasExtension(path, u".PDF")) {
      ShellExecuteW(nullptr, L"open", win::W(path.c_str()), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (EditorTakesCommands()) {
      open_editor_->page().OpenFile(path, true, true);  // the open editor opens it (asking first)
    } else {
      OpenFileInEditor(path);
    }
    return true;
  }
  return false;
}

// Runs a new modal editor filled by `fill`. It closes the crosshair, holds the busy flag
// throughout, and shows the editor only if it was created, fill returned true and its page is not
// empty. The board is saved in every case, and the panel reappears only if it was visible before.
template <typename Fill>
void TMainPanel::RunEditor(Fill&& fill) {
  CloseRunningCrosshair();
  win::BusyScope busy;
  const bool was_visible = IsWindowVisible(hwnd()) != FALSE;
  PanelEditorHost host(*this);
  editor::EditorWindow editor_window(host);
  // Attach makes this editor the panel's open editor; the host's destructor detaches it when
  // RunEditor returns.
  if (editor_window.Create()) host.Attach(&editor_window);
  if (editor_window.hwnd() && fill(editor_window) && !editor_window.page().view_empty()) {
    // A parked panel is collapsed to its bar, without animation, before it is hidden.
    if (IsParked()) Collapse(false);
    ShowWindow(hwnd(), SW_HIDE);
    // Gives the hide 100 ms of message processing before the modal editor starts.
    win::WaitProcessingMessages(100);
    editor_window.ShowModal();
  }
  settings_.SaveBoard();
  if (was_visible) {
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    ShowPanelAgain();
  }
}

void TMainPanel::OpenFileInEditor(const std::u16string& path) {
  RunEditor([&](editor::EditorWindow& w) { return w.page().OpenFile(path, false, true); });
}

// With no editor taking commands, a new editor runs the open command. RunEditor shows it only if
// that left a picture in it.
void TMainPanel::BrowseFileCommand() {
  if (EditorTakesCommands()) {
    open_editor_->page().OpenCommand();  // the open editor's own open command
    return;
  }
  RunEditor([&](editor::EditorWindow& w) {
    w.page().OpenCommand();
    return true;
  });
}

void TMainPanel::PasteFromClipboardCommand() {
  std::optional<Image> picture = win::ReadClipboardPicture(hwnd());
  if (!picture) return;
  // With any editor open, the paste goes nowhere else. An open editor that is not taking commands
  // drops the picture.
  if (open_editor_) {
    // The open editor takes it (asking first when its picture has changes).
    if (EditorTakesCommands()) open_editor_->page().ReplaceWithCapture(std::move(*picture));
    return;
  }
  RunEditor([&](editor::EditorWindow& w) {
    w.page().LoadCapture(std::move(*picture));
    return true;
  });
}

// Only the first file counts: it must exist and be an openable image, a PDF or a WMV. Any further
// files are ignored.
bool TMainPanel::AcceptsDroppedFiles(const std::vector<std::wstring>& files) const {
  if (files.empty()) return false;
  const std::u16string first = win::ToU16(files.front());
  if (GetFileAttributesW(files.front().c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  return IsOpenableImage(first) || HasExtension(first, u".PDF") || HasExtension(first, u".WMV");
}

void TMainPanel::FilesDropped(const std::vector<std::wstring>& files) {
  if (!AcceptsDroppedFiles(files)) return;
  const std::u16string first = win::ToU16(files.front());
  if (HasExtension(first, u".PDF")) {
    ShellExecuteW(nullptr, L"open", files.front().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  } else if (HasExtension(first, u".WMV")) {
    // The WMV path is stored in pending_dropped_file_ before the screen recorder command runs.
    pending_dropped_file_ = files.front();
    win::WaitProcessingMessages(50);
    ScreenRecorderCommand();
  } else if (settings_.program.Get(prog::DropToFullScreenViewer)) {
    win::WaitProcessingMessages(50);
    // Reads the settings fresh on each call, so after the settings dialog the callback returns the
    // new values.
    auto loupe_settings = [this] {
      const auto& p = settings_.program;
      editor::ViewerSettings v;
      v.magnifier_ratio = p.Get(prog::MagnifierRatio);
      v.magnifier_size = p.Get(prog::MagnifierSize);
      v.magnifier_shape = p.Get(prog::MagnifierShape);
      v.smooth_magnifier = p.Get(prog::SmoothMagnifier);
      v.mouse_wheel_zoom = p.Get(prog::MouseWheelZoom);
      return v;
    };
    // F12 in the viewer opens the settings as F12 on the panel does, and the viewer re-reads its loupe.
    editor::OpenFullScreenViewer(hwnd(), first, loupe_settings(), [this, loupe_settings](HWND) {
      ShowSettingsDialog(SettingsOpening::kNormal, false);
      return loupe_settings();
    });
  } else {
    win::WaitProcessingMessages(50);
    OpenFileInEditor(first);
  }
}

}  // namespace cv::app
