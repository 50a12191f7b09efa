/*
 * Runs a dialog that edits an ordered list of external programs, each a name and a path. The
 * constructor keeps only programs whose file exists and remembers each row's index in the given
 * list. OnInit builds the list view columns and icons. Every command edits rows_ and then calls
 * Fill, which rebuilds the list view and reselects a row; selecting a row refreshes the buttons.
 * Questions to the user and the file system go through the Questions callbacks, and
 * WithRealAnswers fills in real dialogs for any left empty. After OK the caller reads programs(),
 * row_origins(), changed() and exe_initial_path().
 */
#include "editor/external_editors_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

#include "common/file_dialogs.h"
#include "common/dpi.h"
#include "common/input_box.h"
#include "common/message_box.h"
#include "common/program_icon.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "common/ui_text.h"

namespace cv::editor {

namespace {

constexpr wchar_t kDialogClass[] = L"CorvaneExternalEditorsDialog";

// True only for an existing path that is not a directory; an empty path is rejected before the
// file system is asked.
bool IsFile(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Reads ProgramFilesDir from the machine's Windows CurrentVersion key; returns empty when the key
// or value can't be read or the value is not a string type.
std::wstring ProgramFilesFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return {};
  }
  wchar_t value[MAX_PATH + 1] = L"";
  // One wchar_t is held back from the buffer's byte count, so the terminator written below always
  // fits: bytes / sizeof(wchar_t) is at most MAX_PATH, which is the last valid index.
  DWORD bytes = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  std::wstring folder;
  if (RegQueryValueExW(key, L"ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) ==
          ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    value[std::min<DWORD>(bytes / sizeof(wchar_t), MAX_PATH)] = L'\0';  // the stored text need not end
    folder = value;
  }
  RegCloseKey(key);
  return folder;
}

// The file picker is centred on its owner. Its filter text is the localized caption and the
// program pattern joined by '|'.
std::optional<std::wstring> PickProgramFile(HWND owner, const std::wstring& start_folder) {
  win::FileDialogOptions o{owner, std::wstring(win::UiText(TextId::kExProgramFilterCaption)) + L"|" + win::ToWide(kExProgramFilterPattern),
                           start_folder};
  o.centre_on_owner = true;
  return win::AskOpenFile(o);
}

// Keeps any callback the caller supplied and fills each empty one with its real version. The
// constructor calls this, so every callback is set before any command runs.
TAddRemovePrograms::Questions WithRealAnswers(TAddRemovePrograms::Questions q) {
  if (!q.pick_program) q.pick_program = PickProgramFile;
  if (!q.ask_name) {
    q.ask_name = [](HWND owner, const std::wstring& title, const std::wstring& proposal) {
      return win::AskText(owner, owner, title, win::UiText(TextId::kName), proposal);
    };
  }
  if (!q.confirm_remove) {
    q.confirm_remove = [](HWND owner) {
      return win::ShowMessage(owner, win::UiText(TextId::kRemoveExProgramQuestion), win::MessageIcon::kConfirmation,
                              win::MessageButtons::kYesNo) == win::MessageResult::kYes;
    };
  }
  if (!q.file_exists) q.file_exists = IsFile;
  return q;
}

}  // namespace

TAddRemovePrograms::TAddRemovePrograms(std::vector<TExProgram> programs, std::u16string exe_initial_path,
                                       Questions questions)
    : exe_initial_path_(std::move(exe_initial_path)), questions_(WithRealAnswers(std::move(questions))) {
  // The index i is kept as the origin even when earlier programs were skipped. For example, with
  // A, B and C given and B missing, the rows are A with origin 0 and C with origin 2.
  for (size_t i = 0; i < programs.size(); ++i) {
    // Programs that are no longer there are not shown; saving the list drops them.
    if (!questions_.file_exists(win::ToWide(programs[i].path))) continue;
    // The icon stays -1 here; icons_ does not exist until OnInit.
    rows_.push_back(Row{std::move(programs[i]), static_cast<int>(i), -1});
  }
}

TAddRemovePrograms::~TAddRemovePrograms() {
  Destroy();
  if (icons_) ImageList_Destroy(icons_);
}

// A remembered folder that no longer exists falls back to the registry's Program Files folder,
// which can itself be empty.
std::wstring TAddRemovePrograms::StartFolder(const std::u16string& exe_initial_path) {
  const std::wstring given = win::ToWide(exe_initial_path);
  if (win::FolderExists(given)) return given;
  return ProgramFilesFolder();
}

// Open and ShowModal both store the owner and centring window for OnInit and register the dialog
// class before creating the window. Open returns without running a message loop.
bool TAddRemovePrograms::Open(HWND owner, HWND center_on) {
  owner_ = owner;
  center_on_ = center_on;
  win::Dialog::RegisterDialogClass(kDialogClass, GetSysColorBrush(COLOR_BTNFACE));
  return CreateModeless(owner, IDD_EXTERNAL_EDITORS);
}

// True only when the modal loop ended with IDOK.
bool TAddRemovePrograms::ShowModal(HWND owner, HWND center_on) {
  owner_ = owner;
  center_on_ = center_on;
  win::Dialog::RegisterDialogClass(kDialogClass, GetSysColorBrush(COLOR_BTNFACE));
  return RunModal(owner, IDD_EXTERNAL_EDITORS) == IDOK;
}

// Sets up the list view once the window exists: full-row selection, then an image list sized to
// the system small icon, then the two columns.
bool TAddRemovePrograms::OnInit() {
  PlaceCentred(owner_, center_on_);
  HWND list_view = list();
  ListView_SetExtendedListViewStyle(list_view, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  const int icon_size = GetSystemMetrics(SM_CXSMICON);
  icons_ = ImageList_Create(icon_size, icon_size, ILC_COLOR32 | ILC_MASK, 8, 8);
  ListView_SetImageList(list_view, icons_, LVSIL_SMALL);
  RECT inside;
  GetClientRect(list_view, &inside);
  const int name_width = win::Scale(170);
  const struct {
    const wchar_t* caption;
    int width;
  } columns[] = {{win::UiText(TextId::kName), name_width}, {win::UiText(TextId::kPath), std::max<int>(80, inside.right - name_width - 4)}};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = const_cast<wchar_t*>(columns[i].caption);
    c.cx = columns[i].width;
    c.iSubItem = i;
    ListView_InsertColumn(list_view, i, &c);
  }
  // Icons are loaded here, not in the constructor, because the image list has only now been
  // created.
  for (Row& row : rows_) row.icon = AddIcon(row.program.path);
  // Selects the first row when there is one, and nothing otherwise.
  Fill(rows_.empty() ? -1 : 0);
  SetFocus(list_view);
  return false;  // the focus is set
}

// Returns the image list index of the program's icon, or -1 when there is no image list or no
// icon. The icon is destroyed afterwards because ImageList_AddIcon stores its own copy.
int TAddRemovePrograms::AddIcon(const std::u16string& path) {
  if (!icons_) return -1;
  HICON icon = win::ProgramFileIcon(win::ToWide(path), true);
  const int index = icon ? ImageList_AddIcon(icons_, icon) : -1;
  if (icon) DestroyIcon(icon);
  return index;
}

// Rebuilds every item from rows_ with redraw turned off, so list indices always equal rows_
// indices. It then selects `select`; -1 selects nothing.
void TAddRemovePrograms::Fill(int select) {
  HWND view = list();
  if (!view) return;
  SendMessageW(view, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(view);
  for (size_t i = 0; i < rows_.size(); ++i) {
    std::wstring name = win::ToWide(rows_[i].program.name);
    std::wstring path = win::ToWide(rows_[i].program.path);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(i);
    item.pszText = name.data();
    item.iImage = rows_[i].icon;
    ListView_InsertItem(view, &item);
    ListView_SetItemText(view, static_cast<int>(i), 1, path.data());
  }
  SendMessageW(view, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(view, nullptr, TRUE);
  Select(select);
}

// Clears selection and focus from every item (index -1), then sets both on `row` when it is in
// range. An out-of-range row leaves nothing selected, and the buttons are updated either way.
void TAddRemovePrograms::Select(int row) {
  HWND view = list();
  if (!view) return;
  ListView_SetItemState(view, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0 && row < static_cast<int>(rows_.size())) {
    ListView_SetItemState(view, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(view, row, FALSE);
  }
  UpdateButtons();
}

// Returns the first selected item, or -1 when nothing is selected or the index lies beyond rows_.
int TAddRemovePrograms::selected() const {
  HWND view = list();
  if (!view) return -1;
  const int row = ListView_GetNextItem(view, -1, LVNI_SELECTED);
  return row < static_cast<int>(rows_.size()) ? row : -1;
}

// Edit and Remove need a selection, Up needs a row above it and Down a row below it. For example,
// with 3 rows and row 2 selected, only Down is greyed.
void TAddRemovePrograms::UpdateButtons() {
  const int row = selected();
  const int count = static_cast<int>(rows_.size());
  const auto enable = [&](int id, bool on) {
    HWND b = control(id);
    // EnableWindow is called only when the state actually differs.
    if (b && (IsWindowEnabled(b) != FALSE) != on) EnableWindow(b, on);
  };
  enable(kEditId, row >= 0);
  enable(kRemoveId, row >= 0);
  enable(kUpId, row > 0);
  enable(kDownId, row >= 0 && row + 1 < count);
}

// Picks a file, remembers its folder for the next pick, asks for a name proposed from the path,
// and appends the row. A cancelled or rejected step adds nothing, but once an existing file is
// picked its folder is kept.
void TAddRemovePrograms::AddCommand() {
  const std::optional<std::wstring> picked = questions_.pick_program(hwnd(), StartFolder(exe_initial_path_));
  if (!picked || !questions_.file_exists(*picked)) return;
  const std::u16string path = win::ToU16(*picked);
  exe_initial_path_ = FolderOfPath(path);
  const std::optional<std::wstring> answer =
      questions_.ask_name(hwnd(), win::UiText(TextId::kAdd), win::ToWide(ProposedExProgramName(path)));
  if (!answer) return;
  const std::optional<std::u16string> name = AcceptedExProgramName(win::ToU16(*answer));
  if (!name) return;
  Row row;
  // The path is cut to kMaxExProgramPath characters. The origin stays -1 because the row was added
  // here.
  row.program = TExProgram{*name, std::u16string(path.substr(0, kMaxExProgramPath))};
  row.icon = AddIcon(row.program.path);
  rows_.push_back(std::move(row));
  changed_ = true;
  // Selects the new last row.
  Fill(static_cast<int>(rows_.size()) - 1);
}

// Renames the selected row. changed_ is set only when the accepted name differs from the old one.
void TAddRemovePrograms::EditCommand() {
  const int row = selected();
  if (row < 0) return;
  const std::optional<std::wstring> answer = questions_.ask_name(hwnd(), win::UiText(TextId::kEdit), win::ToWide(rows_[row].program.name));
  if (!answer) return;
  const std::optional<std::u16string> name = AcceptedExProgramName(win::ToU16(*answer));
  if (!name) return;
  if (*name != rows_[row].program.name) {
    rows_[row].program.name = *name;
    changed_ = true;
  }
  // Refills even when nothing changed, keeping the same row selected.
  Fill(row);
}

void TAddRemovePrograms::RemoveCommand() {
  const int row = selected();
  if (row < 0 || !questions_.confirm_remove(hwnd())) return;
  // For example, removing row 2 of 3 leaves 2 rows and selects row 1. Removing the only row leaves
  // -1, so nothing is selected.
  rows_.erase(rows_.begin() + row);
  changed_ = true;
  // The next row takes the selection, or the previous one when the last went.
  Fill(std::min(row, static_cast<int>(rows_.size()) - 1));
}

// Swaps the selected row with the one `delta` away. Nothing happens when no row is selected or the
// target is out of range, for example row 0 with delta -1.
void TAddRemovePrograms::MoveCommand(int delta) {
  const int row = selected();
  const int to = row + delta;
  if (row < 0 || to < 0 || to >= static_cast<int>(rows_.size())) return;
  // The whole Row is swapped, so its origin and icon move with the program.
  std::swap(rows_[row], rows_[to]);
  changed_ = true;
  Fill(to);
}

std::vector<TExProgram> TAddRemovePrograms::programs() const {
  std::vector<TExProgram> out;
  for (const Row& row : rows_) out.push_back(row.program);
  return out;
}

// Runs parallel to programs(): entry i is the origin of row i.
std::vector<int> TAddRemovePrograms::row_origins() const {
  std::vector<int> out;
  for (const Row& row : rows_) out.push_back(row.origin);
  return out;
}

// Records that OK was pressed; accepted() reads it back.
bool TAddRemovePrograms::OnOk() {
  accepted_ = true;
  return true;
}

// Runs the command for a known button id and returns true; any other id returns false.
bool TAddRemovePrograms::OnCommand(int id, int, HWND) {
  switch (id) {
    case kAddId: AddCommand(); break;
    case kEditId: EditCommand(); break;
    case kRemoveId: RemoveCommand(); break;
    case kUpId: MoveCommand(-1); break;
    case kDownId: MoveCommand(1); break;
    default: return false;
  }
  // A button that just went grey must not keep the focus.
  HWND focus = GetFocus();
  if (focus && !IsWindowEnabled(focus)) SetFocus(list());
  return true;
}

// Handles only notifications from the list: a selection change refreshes the buttons, Insert adds,
// Delete removes, and a double-click on a selected row edits. handled is set only for these codes;
// the return value is 0 in every case.
INT_PTR TAddRemovePrograms::OnMessage(UINT msg, WPARAM, LPARAM lp, bool& handled) {
  if (msg != WM_NOTIFY) return 0;
  const auto* nm = reinterpret_cast<const NMHDR*>(lp);
  if (!nm || nm->hwndFrom != list()) return 0;
  switch (nm->code) {
    case LVN_ITEMCHANGED:
      UpdateButtons();
      break;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lp)->wVKey;
      if (key == VK_INSERT) AddCommand();
      if (key == VK_DELETE) RemoveCommand();
      break;
    }
    case NM_DBLCLK:
      if (selected() >= 0) EditCommand();
      break;
    default:
      return 0;
  }
  handled = true;
  return 0;
}

}  // namespace cv::editor
