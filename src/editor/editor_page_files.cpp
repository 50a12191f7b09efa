// Files of the image page: opening (the dialog, recent files, drops), multi-page TIFF stepping,
// Save As with its consequences, the unsaved-changes prompts and the done buttons.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>

#include "common/file_dialogs.h"
#include "common/dpi.h"
#include "common/message_box.h"
#include "common/message_pump.h"
#include "common/os_version.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "core/image/quantize.h"
#include "core/image/transform.h"
#include "core/output/file_naming.h"
#include "core/output/save_formats.h"
#include "core/pdf/from_image.h"
#include "core/view/page_loader.h"
#include "core/view/status_text.h"
#include "editor/editor_window.h"
#include "editor/editor_page.h"
#include "output/dispatch.h"
#include "output/gdi_text_renderer.h"
#include "output/image_writer.h"
#include "output/save_as.h"
#include "common/ui_text.h"
#include "common/wait_cursor.h"

namespace cv::editor {

namespace {

const wchar_t* W16(const std::u16string& s) { return win::W(s.c_str()); }

bool FolderExists(const std::u16string& folder) { return win::FolderExists(win::ToWide(folder)); }

}  // namespace

// True only for a path that exists and is not a folder; a missing or unreadable path gives
// INVALID_FILE_ATTRIBUTES and so false, and a folder's path gives false too.
bool EditorPage::FileExists(const std::u16string& path) const {
  const DWORD a = GetFileAttributesW(W16(path));
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Does nothing before the page window exists. Otherwise the title is built from the document's
// file name, the ShowFullPath setting and the base caption, so it is called again whenever the
// file name changes.
void EditorPage::RefreshTitle() {
  if (!window_.hwnd()) return;
  const std::u16string title = view::WindowTitle(doc_.file_name(), host_.Settings().program.Get(prog::ShowFullPath),
                                                 win::ToU16(BaseCaption()));
  SetWindowTextW(window_.hwnd(), W16(title));
}

// The KeepRecentFiles setting goes along, so view::NoteRecentFile decides whether the path is
// recorded at all.
void EditorPage::NoteRecent(const std::u16string& path) {
  auto& s = host_.Settings();
  view::NoteRecentFile(s.recent_files, path, s.program.Get(prog::KeepRecentFiles));
}

void EditorPage::ShowMissing(const std::u16string& path) {
  // Each modal box in this file is bracketed by SetDialogOpen(true) and SetDialogOpen(false), so
  // the window knows a dialog is up only for as long as it is shown.
  window_.SetDialogOpen(true);
  const std::wstring text = win::ToWide(FormatText(TextId::kFileDoesNotExist, {path}));
  win::ShowMessage(MessageOwner(), text, win::MessageIcon::kError);
  window_.SetDialogOpen(false);
}

// ---- The unsaved-changes prompts ----

bool EditorPage::AskBeforeReplacing(view::SaveMoment moment) {
  // The page facts are whether an undo step exists, whether the page has a file name and whether
  // the view is empty; DecideSavePrompt weighs them with the moment and the RemindSave setting.
  const view::PageFacts facts{doc_.undo().can_undo(), false, !doc_.file_name().empty(), view_empty()};
  const view::SavePrompt prompt =
      view::DecideSavePrompt(moment, facts, host_.Settings().program.Get(prog::RemindSave));
  // Each prompt except kNone picks its own text below; this starting value is only overwritten.
  TextId text = TextId::kChangedBeforeClose;
  switch (prompt) {
    // No prompt is needed, so the caller may go ahead at once without a box.
    case view::SavePrompt::kNone: return true;
    case view::SavePrompt::kChangedBeforeClose: text = TextId::kChangedBeforeClose; break;
    case view::SavePrompt::kChangedBeforeNewImage: text = TextId::kChangedBeforeNewImage; break;
    case view::SavePrompt::kChangedBeforeOpen: text = TextId::kChangedBeforeOpen; break;
    case view::SavePrompt::kUnsavedBeforeOpen: text = TextId::kUnsavedBeforeOpen; break;
    case view::SavePrompt::kChangedBeforePageStep: text = TextId::kChangedBeforePageStep; break;
  }
  window_.SetDialogOpen(true);
  const win::MessageResult r = win::ShowMessage(MessageOwner(), win::UiText(text), win::MessageIcon::kConfirmation,
                                                win::MessageButtons::kYesNoCancel);
  window_.SetDialogOpen(false);
  // Cancel gives false: the caller must leave the current picture and file as they are.
  if (r == win::MessageResult::kCancel) return false;
  // No gives true: the caller goes ahead and the edits are dropped.
  if (r == win::MessageResult::kNo) return true;
  // Yes saves. For the time of the save, auto_close_suppressed_ carries the prompt's wish, so
  // SaveAsTo does not close the window in the middle of an open, a page step or a new image. It is
  // reset right after.
  auto_close_suppressed_ = view::SaveSuppressesAutoClose(prompt);
  // SaveAsCommand returns the written path, or an empty string when the dialog was cancelled or
  // the write failed.
  const bool saved = !SaveAsCommand().empty();
  auto_close_suppressed_ = false;
  // A save that did not happen stops here too: going on would throw the changes away.
  return saved;
}

// ---- Opening ----

void EditorPage::OpenCommand() {
  const auto& s = host_.Settings().program;
  // The dialog starts in the folder of the last file opened or saved. If that folder is gone, it
  // starts in the user's Pictures folder.
  std::u16string start = s.Get(prog::lastSaveAsPath);
  if (!FolderExists(start)) start = win::ToU16(win::ShellFolder(CSIDL_MYPICTURES, true));
  win::FileDialogOptions o{MessageOwner(), win::UiText(TextId::kOpenFilter), win::ToWide(start)};
  o.centre_on_owner = true;
  window_.SetDialogOpen(true);
  const auto chosen = win::AskOpenFile(o);
  window_.SetDialogOpen(false);
  // A cancelled dialog changes nothing.
  if (!chosen) return;
  OpenFile(win::ToU16(*chosen), true, true);
}

// Returns false when the user cancels the prompt or the file cannot be loaded. With ask false
// there is no unsaved-changes prompt, and with report false a load failure shows no message.
bool EditorPage::OpenFile(const std::u16string& path, bool ask, bool report) {
  if (ask && !AskBeforeReplacing(view::SaveMoment::kOpenOtherFile)) return false;
  view::PageLoadResult loaded;
  {
    win::WaitCursor wait;
    // Page 0 is the first page of a multi-page file. The wait cursor lasts only for the load, not
    // for any message after it.
    loaded = view::LoadPage(path, 0);
  }
  if (!loaded.page) {
    // The picture shown so far stays: a file that cannot be read replaces nothing.
    if (report) {
      window_.SetDialogOpen(true);
      // Only a file too large to load gets its own message; every other load error is reported as
      // an unrecognised format.
      win::ShowMessage(MessageOwner(),
                       win::UiText(loaded.error == view::PageLoadError::kTooLarge ? TextId::kImageTooLarge
                                                                                 : TextId::kUnrecognisedFormat),
                       win::MessageIcon::kError);
      window_.SetDialogOpen(false);
    }
    return false;
  }
  LoadPage(std::move(*loaded.page), path);
  // A newly opened file always starts at 100%, unlike a page step, which keeps the zoom.
  view_.SetZoom(100);
  // The file's folder becomes the starting folder for the next Open and Save As.
  host_.Settings().program.Set(prog::lastSaveAsPath, std::u16string(view::FolderPart(path)));
  NoteRecent(path);
  UpdateStatusBar();
  UpdateCommandStates();
  return true;
}

void EditorPage::LoadPage(view::LoadedPage page, const std::u16string& path) {
  // The capture records, selection, external file and image are all reset before the view is
  // pointed at the new image. loading_ is true only while the selection is reset and the document
  // and view take the new page.
  SetCaptureRecords({}, {}, {});
  loading_ = true;
  ResetSelectionState();
  doc_.SetPage(std::move(page), path);
  external_file_.clear();
  view_.SetImage(&doc_.image());
  loading_ = false;
  RefreshTitle();
  UpdatePageButtons();
}

// Works like LoadPage, but for a fresh capture without a file name, and it also refreshes the
// status bar and command states itself. LoadPage leaves those to its callers.
void EditorPage::LoadCapture(Image image) {
  ResetSelectionState();
  SetCaptureRecords({}, {}, {});
  doc_.SetCapture(std::move(image));
  external_file_.clear();
  RefreshTitle();
  UpdatePageButtons();
  view_.SetImage(&doc_.image());
  UpdateStatusBar();
  UpdateCommandStates();
}

bool EditorPage::ReplaceWithCapture(Image image) {
  // Returns false when the user cancels the unsaved-changes prompt; the old picture then stays.
  if (!AskBeforeReplacing(view::SaveMoment::kNewImage)) return false;
  LoadCapture(std::move(image));
  const auto& s = host_.Settings().program;
  // Copies the new capture to the clipboard only when AutoCopyToClipboard is on and
  // CaptureDestination is not 1.
  if (s.Get(prog::AutoCopyToClipboard) && s.Get(prog::CaptureDestination) != 1) CopyToClipboardCommand();
  return true;
}

void EditorPage::CaptureIntoPage(EditorCapture kind) {
  if (!host_.CanCapture()) return;
  HWND window = window_.hwnd();
  const bool shown = window_.visible();
  // Only a visible window is hidden and shown again; an already hidden one is left as it was.
  if (shown) {
    // Out of the picture first: hidden, and the screen given time to repaint what it covered.
    ShowWindow(window, SW_HIDE);
    // Messages are pumped, then 250 ms pass, then messages are pumped again, so the repaints of
    // what the window covered are handled before the screen is captured.
    win::ProcessPendingMessages();
    Sleep(250);
    win::ProcessPendingMessages();
  }
  std::optional<Image> image = host_.CaptureForEditor(kind);
  // The window is checked again because it may have been destroyed while the capture ran.
  if (shown && IsWindow(window)) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
  }
  // A capture that gave no image leaves the page untouched. ReplaceWithCapture can still be
  // refused by the user at its prompt.
  if (image) ReplaceWithCapture(std::move(*image));
  UpdateCommandStates();
  UpdateStatusBar();
}

// ---- Multi-page TIFF ----

void EditorPage::UpdatePageButtons() {
  const bool pages = doc_.page_count() > 1;
  // The label appears only for files with more than one page; a single page gets an empty label,
  // which hides it.
  const std::wstring label = pages ? win::ToWide(view::PageLabel(doc_.page_index(), doc_.page_count())) : std::wstring();
  view_.SetLabel(label, RGB(255, 0, 0), win::Scale(9), win::Scale(2));
  // LayOut runs only once the page window exists, since the label can change the layout.
  if (hwnd()) LayOut();
  UpdateCommandStates();
}

void EditorPage::StepPage(int delta) {
  // For example, with page_index 2 and delta -1 the target is page 1. A single-page file or a
  // target outside 0 to page_count - 1 returns with no message.
  const int target = doc_.page_index() + delta;
  if (doc_.page_count() <= 1 || target < 0 || target >= doc_.page_count()) return;
  // The other pages are read from the file on disk, so a file that was moved or deleted stops the
  // step before any prompt is shown.
  if (!doc_.FileExists()) {
    ShowMissing(doc_.file_name());
    return;
  }
  // Edits on this page would be thrown away: ask first, as opening another file does.
  if (!AskBeforeReplacing(view::SaveMoment::kStepPage)) return;
  view::PageLoadResult loaded;
  {
    win::WaitCursor wait;
    loaded = view::LoadPage(doc_.file_name(), target);
  }
  if (!loaded.page) {
    window_.SetDialogOpen(true);
    win::ShowMessage(MessageOwner(), win::UiText(TextId::kUnrecognisedFormat), win::MessageIcon::kError);
    window_.SetDialogOpen(false);
    return;
  }
  // The zoom is kept across page steps, so the pages of one file can be compared at the same
  // scale.
  const double zoom = view_.zoom();
  LoadPage(std::move(*loaded.page), doc_.file_name());
  view_.SetZoom(zoom);
  UpdateStatusBar();
}

// ---- Recent files ----

HMENU EditorPage::BuildRecentMenu() {
  // The caller owns the returned popup; once appended to a menu, it goes with that menu. An empty
  // list gives one grayed entry with id 0.
  HMENU menu = CreatePopupMenu();
  const auto& list = host_.Settings().recent_files;
  if (list.empty()) {
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, win::UiText(TextId::kEmptyEntry));
  } else {
    // At most kRecentFileLimit entries are listed, each with command id kEdRecentFirst + i. The
    // current file's entry is checked.
    for (size_t i = 0; i < list.size() && i < view::kRecentFileLimit; ++i) {
      const bool current = view::SamePath(list[i], doc_.file_name());
      AppendMenuW(menu, MF_STRING | (current ? MF_CHECKED : 0), static_cast<UINT_PTR>(kEdRecentFirst + i),
                  W16(view::RecentFileCaption(i, list[i])));
    }
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // The previous, next and clear commands follow, each with its shortcut after a tab and grayed
  // when IsCommandEnabled says no.
  for (int id : {kEdRecentPrevious, kEdRecentNext, kEdRecentClear}) {
    const EditorCommandInfo* info = FindEditorCommand(id);
    std::wstring text(info->caption);
    if (!info->keys.empty()) text += L"\t" + std::wstring(info->keys);
    AppendMenuW(menu, MF_STRING | (IsCommandEnabled(id) ? 0 : MF_GRAYED), static_cast<UINT_PTR>(id), text.c_str());
  }
  return menu;
}

void EditorPage::RecentCommand(int index) {
  auto& s = host_.Settings();
  // An index outside the list, such as one left from a list changed since the menu was built, does
  // nothing.
  if (index < 0 || static_cast<size_t>(index) >= s.recent_files.size()) return;
  const std::u16string path = s.recent_files[static_cast<size_t>(index)];
  if (!FileExists(path)) {
    ShowMissing(path);
    // After the message, every missing file is pruned from the list, not only the one chosen.
    view::RemoveMissingRecentFiles(s.recent_files, [this](const std::u16string& p) { return FileExists(p); });
    return;
  }
  if (view::HasPdfExtension(path)) {
    // A PDF is handed to the shell's own handler for PDFs, not opened in the editor.
    ShellExecuteW(nullptr, L"open", W16(path), nullptr, nullptr, SW_SHOWNORMAL);
    return;
  }
  OpenFile(path, true, true);
}

void EditorPage::StepRecentCommand(view::RecentStep step) {
  auto& s = host_.Settings();
  // Stepping through recent files does nothing while the program keeps no recent list.
  if (!s.program.Get(prog::KeepRecentFiles)) return;
  // view::StepRecent picks the entry after or before the current file, using FileExists to test
  // candidates. When it finds none, nothing opens.
  const auto next =
      view::StepRecent(s.recent_files, doc_.file_name(), step, [this](const std::u16string& p) { return FileExists(p); });
  if (next) OpenFile(*next, true, true);
}

void EditorPage::ClearRecentCommand() {
  window_.SetDialogOpen(true);
  const win::MessageResult r = win::ShowMessage(MessageOwner(), win::UiText(TextId::kClearRecentQuestion),
                                                win::MessageIcon::kConfirmation, win::MessageButtons::kYesNo);
  window_.SetDialogOpen(false);
  // The list is cleared only on Yes.
  if (r == win::MessageResult::kYes) host_.Settings().recent_files.clear();
}

// ---- The file's folder and properties ----

void EditorPage::OpenFolderCommand() {
  if (!doc_.FileExists()) {
    ShowMissing(doc_.file_name());
    return;
  }
  // With MinWhenOpenFolder on, the editor is minimised before the folder window opens.
  if (host_.Settings().program.Get(prog::MinWhenOpenFolder)) ShowWindow(window_.hwnd(), SW_MINIMIZE);
  win::ShowFileInFolder(doc_.file_name());
}

void EditorPage::PropertiesCommand() {
  if (!doc_.FileExists()) {
    ShowMissing(doc_.file_name());
    return;
  }
  SHELLEXECUTEINFOW info{sizeof(info)};
  // SEE_MASK_INVOKEIDLIST lets the "properties" verb open the shell's Properties sheet for the
  // file.
  info.fMask = SEE_MASK_INVOKEIDLIST;
  info.hwnd = window_.hwnd();
  info.lpVerb = L"properties";
  info.lpFile = W16(doc_.file_name());
  info.nShow = SW_SHOW;
  ShellExecuteExW(&info);
}

// ---- Drops ----

void EditorPage::HandleDrop(const std::vector<std::wstring>& files) {
  std::vector<std::u16string> names;
  // Each dropped name is converted so view::DecideDrop can judge the whole drop with FileExists;
  // only the first file is ever acted on.
  for (const auto& f : files) names.push_back(win::ToU16(f));
  switch (view::DecideDrop(names, [this](const std::u16string& p) { return FileExists(p); })) {
    case view::DropAction::kOpenWithShell:
      ShellExecuteW(nullptr, L"open", files.front().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      break;
    case view::DropAction::kOpenInEditor:
      // The open is deferred: the path waits in pending_drop_, and a WM_APP + 1 message posted to
      // the page picks it up after this drop call has returned.
      pending_drop_ = files.front();
      PostMessageW(hwnd(), WM_APP + 1, 0, 0);
      break;
    case view::DropAction::kRefuse:
      break;
  }
}

// ---- Saving ----

std::u16string EditorPage::SaveAsCommand() {
  MergeLayer();  // a floating layer is part of what is saved
  // An empty view has nothing to save: an error is shown and the empty path tells callers that
  // nothing was saved.
  if (view_empty()) {
    window_.SetDialogOpen(true);
    win::ShowMessage(MessageOwner(), win::UiText(TextId::kEmptyImageMessage), win::MessageIcon::kError);
    window_.SetDialogOpen(false);
    return {};
  }
  auto& s = host_.Settings().program;
  // A new image is named by the template, which takes a counter number; a cancel gives it back.
  const CounterSnapshot counter = TakeCounterSnapshot(s);
  PageDelivery delivery(MessageOwner(), host_);
  const output::SaveAsRequest request = output::SaveAsQuestion(
      delivery, doc_.file_name(), doc_.image().view(), doc_.FileExists() ? doc_.jpeg_quality() : std::nullopt);
  window_.SetDialogOpen(true);
  const auto answer = output::RunSaveAsDialog(request);
  window_.SetDialogOpen(false);
  std::u16string saved = answer ? SaveAsTo(answer->path, answer->options) : std::u16string();
  // An empty result covers both a cancelled dialog and a failed write, and in both cases the
  // counter number goes back.
  if (saved.empty()) RestoreCounter(s, counter);
  return saved;
}

void EditorPage::SaveSelectionAsCommand() {
  // Without a selection after merging, the user is asked to select first.
  MergeLayerSelectingIt();
  if (!selection_) {
    ShowSelectFirst();
    return;
  }
  // The selection's pixels, white outside its shape, at the image's resolution.
  auto picture = sel::CropToSelection(doc_.image(), *selection_);
  // A crop that fails is reported as an image too large for the memory left.
  if (!picture) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  picture->set_resolution(doc_.image().resolution());
  auto& s = host_.Settings().program;
  const CounterSnapshot counter = TakeCounterSnapshot(s);
  PageDelivery delivery(MessageOwner(), host_);
  output::SaveAsRequest request = output::SaveAsQuestion(delivery, doc_.file_name(), picture->view(), std::nullopt);
  // The question is built like Save As, but it asks about the cropped picture with no JPEG
  // quality, and the dialog carries its own title.
  request.title = std::u16string(Text(TextId::kSaveSelectionAsTitle));
  window_.SetDialogOpen(true);
  const auto answer = output::RunSaveAsDialog(request);
  window_.SetDialogOpen(false);
  // A cancelled dialog and a path whose extension names no known type both end here, and both give
  // the counter number back.
  const auto type = answer ? SaveAsTypeFromExtension(answer->path) : std::nullopt;
  if (!type) {
    RestoreCounter(s, counter);
    return;
  }
  Status written;
  {
    win::WaitCursor wait;
    written = output::WriteImageFile(*picture, answer->path, output::SaveAsWriteRequest(*type, answer->options, s));
  }
  if (!written) {
    RestoreCounter(s, counter);
    ShowMessageBox(TextId::kSaveFailedMessage, true);
    return;
  }
  // The folder, the options and the recent files follow; the page keeps its own file name.
  output::NoteSavedAs(delivery, answer->path, answer->options, true, std::nullopt);
}

// Returns the path on success, or an empty string for an unknown extension or a failed write.
// AskBeforeReplacing and DoneCommand judge success by that emptiness.
std::u16string EditorPage::SaveAsTo(const std::u16string& path, const SaveAsOptions& options) {
  auto& s = host_.Settings().program;
  const auto type = SaveAsTypeFromExtension(path);
  if (!type) return {};
  // A page with no file name is a new image; NoteSavedAs is told so.
  const bool was_new_image = doc_.file_name().empty();
  // Every page of a multi-page file goes into the new one, this page edited.
  const bool rewrites_pages = doc_.RewritesPages(*type);
  Status saved;
  {
    win::WaitCursor wait;
    saved = doc_.Write(path, *type, output::SaveAsWriteRequest(*type, options, s));
  }
  if (!saved) {
    window_.SetDialogOpen(true);
    win::ShowMessage(MessageOwner(), win::UiText(TextId::kSaveFailedMessage), win::MessageIcon::kError);
    window_.SetDialogOpen(false);
    return {};
  }
  PageDelivery delivery(MessageOwner(), host_);
  output::NoteSavedAs(delivery, path, options, was_new_image, doc_.jpeg_quality());
  last_saved_path_ = path;
  // The picture counts as unchanged now, and the view shows what was written.
  const double zoom = view_.zoom();
  // The zoom and scroll position are kept so that, when SavedAs replaces the image shown, the
  // reloaded view looks the same as before.
  const POINT scroll = view_.scroll_position();
  if (doc_.SavedAs(path, *type, rewrites_pages)) {
    view_.SetImage(&doc_.image());
    view_.SetZoom(zoom);
    view_.ScrollTo(scroll.x, scroll.y);
  }
  RefreshTitle();
  UpdatePageButtons();
  UpdateStatusBar();
  UpdateCommandStates();
  // The editor closes itself only when AutoCloseEditor is on, the window is visible, no prompt
  // suppressed it, and no multi-page file was rewritten.
  if (s.Get(prog::AutoCloseEditor) && window_.visible() && !auto_close_suppressed_ && !rewrites_pages) {
    window_.RequestClose();
  }
  return path;
}

std::u16string EditorPage::AutoSaveCommand() {
  PageDelivery delivery(MessageOwner(), host_);
  output::DeliveryOutcome outcome;
  // An empty path means the auto-save failed; its message comes from the delivery.
  const std::u16string path = output::AutoSaveImage(doc_.image(), delivery, outcome);
  if (!path.empty()) last_saved_path_ = path;
  // opened_something_ is only ever set here, never cleared, so one opening during any auto-save
  // stays recorded.
  if (outcome.opened_something) opened_something_ = true;
  return path;
}

bool EditorPage::CopyToClipboardCommand() { return output::CopyImageToClipboard(MessageOwner(), doc_.image().view()); }

void EditorPage::DoneCommand() {
  const DestinationInfo& d = DestinationDetails(finish_mode_);
  // A destination that is not built yet only shows a notice.
  if (!d.built) {
    ShowNotYet();  // its delivery comes in a later version
    return;
  }
  bool done = false;
  switch (d.route) {
    case DeliveryRoute::kClipboard:
      output::ClipboardDelivery(MessageOwner(), doc_.image().view(), host_.Settings().program);
      done = true;  // the clipboard always counts as done
      break;
    // Done only when a file was written; a cancelled or failed Save As keeps the editor open.
    case DeliveryRoute::kSaveAs: done = !SaveAsCommand().empty(); break;
    case DeliveryRoute::kAutoSave:
      // A failed save (its message shown) keeps the editor open with the picture.
      done = !AutoSaveCommand().empty();
      break;
    case DeliveryRoute::kOffice:
      // The send empties the undo list and closes the window itself when it succeeds.
      OfficeCommand(d.office, false, nullptr);
      break;
    // Any other route does nothing and keeps the editor open.
    default: break;
  }
  if (done && window_.visible()) {
    // Closing after a done button does not ask to save.
    doc_.undo().ClearUndo();
    window_.RequestClose();
  }
}

}  // namespace cv::editor
