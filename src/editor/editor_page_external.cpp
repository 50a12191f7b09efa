// External editors on the image page: handing the image over (the exchange file or the page's own
// file), the edit-with button with its drop-down and submenus, the list dialog, and the watcher
// that takes every save of the editor back.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "common/dpi.h"
#include "common/message_box.h"
#include "common/program_icon.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "editor/editor_window.h"
#include "editor/external_editors_dialog.h"
#include "editor/editor_page.h"
#include "output/dispatch.h"
#include "output/image_writer.h"
#include "common/ui_text.h"

namespace cv::editor {

namespace {

// Menu item data of a program picture: this flag and the entry's number plus one.
constexpr ULONG_PTR kProgramPicture = 0x20000;
// As many programs as the command-id range holds; further entries get neither a menu item nor a
// picture.
constexpr size_t kMaxListedPrograms = kEdExternalLast - kEdExternalFirst + 1;
// The face shows at most this many characters of a program's name.
constexpr size_t kFaceCaptionLength = 12;

// The pointer is valid only while `s` lives.
const wchar_t* W16(const std::u16string& s) { return win::W(s.c_str()); }

bool FolderExists(const std::u16string& folder) {
  // An empty path is false without asking the file system.
  if (folder.empty()) return false;
  const DWORD a = GetFileAttributesW(W16(folder));
  // True only for an existing directory, not a file.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A name as a menu shows it: an ampersand is a character, not a mnemonic.
std::wstring MenuText(const std::u16string& name) {
  std::wstring text;
  for (char16_t c : name) {
    // Each ampersand is doubled, so "A&B" becomes "A&&B", which a menu shows as "A&B".
    if (c == u'&') text.push_back(L'&');
    text.push_back(static_cast<wchar_t>(c));
  }
  return text;
}

// "Alt+" and the key, the key alone, or empty for an entry without a shortcut; the menu shows it
// after a tab.
std::wstring ShortcutText(size_t index) {
  const std::optional<MenuShortcut> key = EditWithShortcut(index);
  if (!key) return {};
  std::wstring text = key->alt ? L"Alt+" : L"";
  text.push_back(static_cast<wchar_t>(key->key));
  return text;
}

}  // namespace

// ---- The list and its pictures ----

void EditorPage::RefreshExternalPrograms(bool force) {
  const std::u16string& text = host_.Settings().program.Get(prog::ExProgramsStringText);
  // The text is parsed again only when it changed since the last read, or when forced.
  if (!force && ex_programs_read_ && text == ex_programs_text_) return;
  ex_programs_text_ = text;
  ex_programs_read_ = true;
  ex_programs_ = ParseExProgramsText(text);
  const int count = static_cast<int>(std::min(ex_programs_.size(), kMaxListedPrograms));
  // Menu pictures are the 16-pixel list's size plus 4 scaled pixels, or 20 scaled pixels when that
  // list is empty; face pictures follow the 24-pixel list the same way.
  const int menu_size = images16_.size() > 0 ? images16_.size() + win::Scale(4) : win::Scale(20);
  const int face_size = images24_.size() > 0 ? images24_.size() : win::Scale(24);
  // Pictures are made only when there is a program and both lists could be created; otherwise no
  // imageIndex is assigned here.
  const bool made = count > 0 && ex_menu_pictures_.CreateBlank(menu_size, count) &&
                    ex_face_pictures_.CreateBlank(face_size, count);
  for (int i = 0; made && i < count; ++i) {
    const std::wstring path = win::ToWide(ex_programs_[i].path);
    HICON small = win::ProgramFileIcon(path, true);
    ex_menu_pictures_.SetIconOnWhite(i, small);
    if (small) DestroyIcon(small);
    HICON large = win::ProgramFileIcon(path, false);
    ex_face_pictures_.SetIconOnWhite(i, large);
    if (large) DestroyIcon(large);
    // The same index serves both the menu list and the face list.
    ex_programs_[i].imageIndex = i;
  }
}

void EditorPage::UpdateExternalFace() {
  RefreshExternalPrograms();
  ToolItem* t = FindTool(kEdExternalEdit);
  if (!t || !t->button) return;
  const std::optional<size_t> current = CurrentExProgram(host_.Settings().program, ex_programs_);
  std::wstring caption;
  // The face shows the current program only when it has a picture; otherwise it shows the
  // no-editor caption and the stock picture.
  if (current && ex_programs_[*current].imageIndex >= 0) {
    caption = win::ToWide(ex_programs_[*current].name);
    // A name over 12 characters is cut to 11 plus an ellipsis, e.g. 15 characters become 11 + "…".
    if (caption.size() > kFaceCaptionLength) caption = caption.substr(0, kFaceCaptionLength - 1) + L"…";
    t->button->SetImage(&ex_face_pictures_, ex_programs_[*current].imageIndex);
  } else {
    caption = win::UiText(TextId::kNoEditorCaption);
    t->button->SetImage(&images24_, kImgExternal);
  }
  // The toolbar is laid out again only when the caption really changed and the view window exists.
  if (caption != t->button->caption()) {
    t->button->SetCaption(caption);
    if (view_.hwnd()) LayOut();
  }
}

bool EditorPage::MeasureProgramPicture(MEASUREITEMSTRUCT& m) {
  // Only menu items flagged with kProgramPicture are handled here; false leaves any other item to
  // other handlers.
  if (m.CtlType != ODT_MENU || !(m.itemData & kProgramPicture)) return false;
  m.itemWidth = static_cast<UINT>(ex_menu_pictures_.size() + 3);  // a little air before the name
  m.itemHeight = static_cast<UINT>(ex_menu_pictures_.size());
  return true;
}

bool EditorPage::DrawProgramPicture(const DRAWITEMSTRUCT& d) {
  if (d.CtlType != ODT_MENU || !(d.itemData & kProgramPicture)) return false;
  // The low 16 bits hold the picture number plus one, e.g. itemData 0x20003 draws picture 2.
  const int image = static_cast<int>(d.itemData & 0xFFFF) - 1;
  const int size = ex_menu_pictures_.size();
  // The picture is centred vertically in the item.
  const int y = d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - size) / 2;
  // A greyed or disabled item gets a greyed picture.
  ex_menu_pictures_.Draw(d.hDC, image, d.rcItem.left, y, (d.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
  return true;
}

// ---- Menus and the button ----

HMENU EditorPage::BuildExternalMenu() {
  UpdateExternalFace();
  HMENU menu = CreatePopupMenu();
  const size_t count = std::min(ex_programs_.size(), kMaxListedPrograms);
  for (size_t i = 0; i < count; ++i) {
    std::wstring text = MenuText(ex_programs_[i].name);
    const std::wstring keys = ShortcutText(i);
    if (!keys.empty()) text += L"\t" + keys;
    MENUITEMINFOW mi{sizeof(mi)};
    mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
    mi.fType = MFT_STRING;
    mi.wID = static_cast<UINT>(kEdExternalFirst + i);
    mi.dwTypeData = text.data();
    // With no picture shown, the entries are listed but disabled.
    mi.fState = view_empty() ? MFS_DISABLED : MFS_ENABLED;
    if (ex_programs_[i].imageIndex >= 0) {
      mi.fMask |= MIIM_BITMAP | MIIM_DATA;
      mi.hbmpItem = HBMMENU_CALLBACK;
      // HBMMENU_CALLBACK makes the menu ask for size and drawing, which MeasureProgramPicture and
      // DrawProgramPicture answer.
      mi.dwItemData = kProgramPicture | static_cast<ULONG_PTR>(ex_programs_[i].imageIndex + 1);
    }
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
  }
  if (count > 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kEdExternalEditors, win::UiText(TextId::kManageExProgramsCaption));
  return menu;
}

void EditorPage::ShowExternalMenu() {
  HMENU menu = BuildExternalMenu();
  RECT r{};
  if (ToolItem* t = FindTool(kEdExternalEdit)) GetWindowRect(t->button->hwnd(), &r);
  // The menu is destroyed before the chosen id is dispatched; 0 means nothing was chosen.
  const UINT chosen = TrackDropDown(menu, r, window_.hwnd());
  DestroyMenu(menu);
  if (chosen) HandleCommand(static_cast<int>(chosen), 0);
}

void EditorPage::ExternalEditClick() {
  RefreshExternalPrograms();
  // With no current editor, the button opens the list dialog instead.
  if (const std::optional<size_t> current = CurrentExProgram(host_.Settings().program, ex_programs_)) {
    EditWithExternal(*current);
  } else {
    ManageExternalEditors();
  }
}

bool EditorPage::ManageExternalEditors() {
  auto& s = host_.Settings().program;
  RefreshExternalPrograms();
  TAddRemovePrograms dialog(ex_programs_, s.Get(prog::EXEInitialPath));
  if (tooltip_) SendMessageW(tooltip_, TTM_POP, 0, 0);
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner(), MessageOwner());
  window_.SetDialogOpen(false);
  // The starting folder is stored even when the dialog was cancelled.
  s.Set(prog::EXEInitialPath, dialog.exe_initial_path());
  if (ok && dialog.changed()) {
    // The current editor stays the same program wherever its row went.
    s.Set(prog::ExProgramNo, FollowExProgramNo(s.Get(prog::ExProgramNo), dialog.row_origins()));
    StoreExPrograms(s, dialog.programs());
  }
  if (ok) {
    // A forced refresh after OK rebuilds the pictures even if the text did not change.
    RefreshExternalPrograms(true);
    UpdateExternalFace();
  }
  return ok;
}

// ---- Handing the image over ----

void EditorPage::EditWithExternal(size_t index) {
  RefreshExternalPrograms();
  if (index >= ex_programs_.size()) return;
  auto& settings = host_.Settings();
  // The chosen program becomes the current one, and the face changes, even when there is no
  // picture to hand over.
  settings.program.Set(prog::ExProgramNo, static_cast<int32_t>(index));
  UpdateExternalFace();
  if (view_empty()) return;

  const SettingsFolders& folders = settings.folders();
  const std::u16string folder = ExchangeFolder(folders, FolderExists(folders.local));
  if (!win::MakeFolderPath(win::ToWide(folder))) return;
  const std::u16string exchange = folder + std::u16string(ExchangeFileName(settings.ini.supportBmp));
  // The page's own file can be handed over only when it has a name and exists; otherwise the
  // exchange file is used.
  const EditorHandover handover = ChooseEditorFile(settings.ini.useActualFileNameInExternalEditor, doc_.file_name(),
                                                   !doc_.file_name().empty() && FileExists(doc_.file_name()), exchange);
  if (handover.writeExchangeFile) {
    output::ImageWriteRequest what;
    what.encode.png.compression_level = kExchangePngCompression;
    // A failed write shows an error and starts no watch.
    if (!output::WriteImageFile(doc_.image().view(), handover.path, what)) {
      window_.SetDialogOpen(true);
      win::ShowMessage(MessageOwner(), win::UiText(TextId::kUnknownError), win::MessageIcon::kError);
      window_.SetDialogOpen(false);
      return;
    }
  }
  // The time is taken before the editor starts, so that its first save is already a change.
  StartExternalWatch(handover.path, !handover.writeExchangeFile);
  const std::wstring program = win::ToWide(ex_programs_[index].path);
  const std::wstring parameter = win::ToWide(EditorParameter(handover.path));
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteW(MessageOwner(), L"open", program.c_str(), parameter.c_str(), nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32.
  if (started <= 32) {
    // Nothing is reported; the page simply watches no file.
    external_file_.clear();
    external_time_ = FILETIME{};
  }
}

// ---- The watcher ----

void EditorPage::StartExternalWatch(const std::u16string& path, bool own_file) {
  // The time stays zero when the file cannot be read yet, so any later write time counts as a
  // change.
  external_file_ = path;
  external_is_own_file_ = own_file;
  external_time_ = FILETIME{};
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(W16(path), GetFileExInfoStandard, &data)) external_time_ = data.ftLastWriteTime;
}

void EditorPage::ExternalFileTimer() {
  // Nothing is watched, or a page load is under way.
  if (external_file_.empty() || loading_) return;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(W16(external_file_), GetFileExInfoStandard, &data)) return;
  // An unchanged write time means no new save.
  if (CompareFileTime(&data.ftLastWriteTime, &external_time_) == 0) return;
  view::PageLoadResult loaded = view::LoadPage(external_file_, 0);
  // A file still being written (or held open by its editor) is not taken yet: the time stays the
  // old one, so the next tick tries again.
  if (!loaded.page) return;
  // The page's own file is loaded again as a whole page, and the watch restarts to pick up the new
  // time. An exchange file instead becomes a new undo step whose image replaces the current one.
  if (external_is_own_file_) {
    const std::u16string path = external_file_;
    LoadPage(std::move(*loaded.page), path);
    StartExternalWatch(path, true);
  } else {
    external_time_ = data.ftLastWriteTime;
    SaveUndoStep("CVC_Canvas");
    doc_.ReplaceImage(std::move(loaded.page->image));
    ImageReplaced(true);
  }
  UpdateStatusBar();
}

}  // namespace cv::editor
