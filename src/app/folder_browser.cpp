/*
 * Runs a dialog with a tree of folders that is filled lazily. Each tree item carries an index into
 * paths_ as its lParam, and paths_ only grows, so every index stays valid even after items are
 * deleted. Items start out marked as having children, and FillChildren reads the disk only when an
 * item is first expanded. SelectPath walks down from the top level to a starting folder. The
 * new-folder button and label editing create and rename folders on disk, and OK turns the selected
 * path into the result.
 */
#include "app/folder_browser.h"

#include <commctrl.h>
#include <shlobj.h>

#include "common/dpi.h"
#include "common/input_box.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "core/app/folder_browser.h"
#include "resources/dialog_ids.h"

namespace cv::app {

namespace {

// An empty path stays empty; "D:\Docs" becomes "D:\Docs\", and "C:\" is left as it is.
std::wstring WithBackslash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
  return path;
}

// Ignores case and one trailing backslash: "d:\docs" and "D:\Docs\" compare equal.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(WithBackslash(a).c_str(), WithBackslash(b).c_str()) == 0;
}

// `path` lies inside `folder` (or is it).
bool IsUnder(const std::wstring& path, const std::wstring& folder) {
  // Both sides get a trailing backslash so a sibling with a longer name does not count.
  // "D:\Docs2\" does not start with "D:\Docs\", while "D:\Docs\A\" does.
  const std::wstring f = WithBackslash(folder);
  const std::wstring p = WithBackslash(path);
  return p.size() >= f.size() && _wcsnicmp(p.c_str(), f.c_str(), f.size()) == 0;
}

}  // namespace

HWND TMyBrowseForFolder::tree() const { return Item(IDC_BROWSE_TREE); }

// result_ is cleared first, so a cancel, where OnOk never fills it, returns an empty string.
std::wstring TMyBrowseForFolder::ShowModal(HWND owner) {
  result_.clear();
  RunModal(owner, IDD_FOLDER_BROWSER);
  return result_;
}

bool TMyBrowseForFolder::Create(HWND owner) { return CreateModeless(owner, IDD_FOLDER_BROWSER); }

// The path is stored before insertion, and its index becomes the item's lParam; entries are never
// erased, because that would shift the indexes other items hold.
HTREEITEM TMyBrowseForFolder::AddItem(HTREEITEM parent, const std::wstring& text, const std::wstring& path) {
  paths_.push_back(path);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.lParam = static_cast<LPARAM>(paths_.size() - 1);
  insert.item.cChildren = 1;  // worked out when the item is opened
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Any existing child means the item was filled before, which is why NewFolder deletes the children
// before it refills them.
void TMyBrowseForFolder::FillChildren(HTREEITEM item) {
  if (reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)))) {
    return;  // filled before
  }
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  // The trailing backslash lets "*" form a search pattern: "C:\" gives "C:\*" and "D:\Docs" gives
  // "D:\Docs\*".
  const std::wstring folder = WithBackslash(paths_[static_cast<size_t>(data.lParam)]);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
  int count = 0;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // Only subfolders are listed; "." and "..", and hidden or system folders unless show_hidden_
      // is set, are left out.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
      if (!show_hidden_ && (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) continue;
      AddItem(item, found.cFileName, folder + found.cFileName);
      ++count;
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  // Children arrive in the order the disk search returns them. Siblings share the same parent
  // prefix, so sorting by full path orders them by name.
  TVSORTCB sort{};
  sort.hParent = item;
  sort.lpfnCompare = &TMyBrowseForFolder::ComparePaths;
  sort.lParam = reinterpret_cast<LPARAM>(this);
  SendMessageW(tree(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  // With no subfolders, or when the search failed, the placeholder flag is cleared so the item
  // loses its expand button.
  if (count == 0) {
    data.mask = TVIF_CHILDREN;
    data.cChildren = 0;
    SendMessageW(tree(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  }
}

// self is the dialog, passed through sort.lParam, because the callback is static and must reach
// paths_.
int CALLBACK TMyBrowseForFolder::ComparePaths(LPARAM a, LPARAM b, LPARAM self) {
  const auto* me = reinterpret_cast<TMyBrowseForFolder*>(self);
  return _wcsicmp(me->paths_[static_cast<size_t>(a)].c_str(), me->paths_[static_cast<size_t>(b)].c_str());
}

// A null parent walks the top-level items instead of a child list. Returns null when no item
// contains the path.
HTREEITEM TMyBrowseForFolder::FindChild(HTREEITEM parent, const std::wstring& path) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree(), TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT, reinterpret_cast<LPARAM>(parent)));
  HTREEITEM best = nullptr;
  size_t best_length = 0;
  for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    const std::wstring& p = paths_[static_cast<size_t>(data.lParam)];
    // The deepest item on the way (the desktop folder lies inside a drive too).
    if (IsUnder(path, p) && p.size() > best_length) {
      // With a desktop item "C:\Home\Desktop" and a drive item "C:\", the path
      // "C:\Home\Desktop\Shots" lies under both. The longer path wins, so the walk goes through
      // the desktop item.
      best = item;
      best_length = p.size();
    }
  }
  return best;
}

// Selects each item on the way down and stops once the item's path equals the target. If no child
// contains the target (a hidden folder, for example), the loop ends with the deepest ancestor
// selected.
void TMyBrowseForFolder::SelectPath(const std::wstring& path) {
  HTREEITEM item = FindChild(nullptr, path);
  while (item) {
    SendMessageW(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    if (SamePath(paths_[static_cast<size_t>(data.lParam)], path)) break;
    // The item must be filled and expanded before FindChild can look among its children.
    FillChildren(item);
    SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    item = FindChild(item, path);
  }
  // Scrolls to whatever ended up selected, which may be an ancestor rather than the target.
  SendMessageW(tree(), TVM_ENSUREVISIBLE, 0,
               SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// Empty when no item is selected.
std::wstring TMyBrowseForFolder::SelectedPath() const {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return {};
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return paths_[static_cast<size_t>(data.lParam)];
}

bool TMyBrowseForFolder::OnInit() {
  if (!title_.empty()) SetText(IDC_BROWSE_LABEL, title_);
  // Makes the client area 450 by 420 scaled units, then converts it to an outer size with the
  // dialog's own styles before centring it on the owner.
  RECT client{0, 0, win::Scale(450), win::Scale(420)};
  AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongW(hwnd(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(hwnd(), GWL_EXSTYLE)));
  const int w = client.right - client.left, h = client.bottom - client.top;
  const RECT place = win::CentredWindowRect(GetWindow(hwnd(), GW_OWNER), nullptr, w, h);
  SetWindowPos(hwnd(), nullptr, place.left, place.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // The desktop, the documents and every drive at the top level.
  for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL}) {
    const std::wstring path = win::ShellFolder(csidl);
    if (path.empty() || !win::FolderExists(path)) continue;
    // A top-level folder is shown by its last path component.
    const size_t slash = path.find_last_of(L'\\');
    AddItem(TVI_ROOT, slash == std::wstring::npos ? path : path.substr(slash + 1), path);
  }
  // Bit d of the mask stands for drive letter 'A' + d; a mask of 0b101 gives A: and C:.
  const DWORD drives = GetLogicalDrives();
  for (int d = 0; d < 26; ++d) {
    if (!(drives & (1u << d))) continue;
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + d)) + L":\\";
    const UINT type = GetDriveTypeW(root.c_str());
    if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) continue;
    // The root "C:\" is shown as "C:" but stored with its backslash.
    AddItem(TVI_ROOT, root.substr(0, 2), root);
  }
  Layout();
  // The start folder is selected only when it exists; otherwise the tree opens unselected.
  if (!start_.empty() && win::FolderExists(start_)) SelectPath(start_);
  SetFocus(tree());
  // Returns false because the focus has already been set on the tree.
  return false;
}

// Keeps the label across the top and the tree below it, with Cancel and OK at the bottom right and
// the new-folder button at the bottom left. The buttons keep the sizes they have now.
void TMyBrowseForFolder::Layout() {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const int w = rc.right, h = rc.bottom;
  const int margin = win::Scale(10);
  RECT label;
  GetWindowRect(Item(IDC_BROWSE_LABEL), &label);
  const int label_h = label.bottom - label.top;
  MoveWindow(Item(IDC_BROWSE_LABEL), margin, win::Scale(8), w - 2 * margin, label_h, TRUE);
  const int top = win::Scale(8) + label_h + win::Scale(4);
  // The width leaves a 10-unit margin on each side, and the height leaves room for the label and
  // the button row. Both are clamped to 30 so a small window never gives a negative size.
  MoveWindow(tree(), margin, top, std::max(w - win::Scale(20), win::Scale(30)), std::max(h - win::Scale(72), win::Scale(30)), TRUE);
  RECT button;
  GetWindowRect(Item(IDOK), &button);
  const int bw = button.right - button.left, bh = button.bottom - button.top;
  const int y = h - win::Scale(35);
  // Cancel sits 9 units from the right edge, and OK sits 10 units to its left.
  const int cancel_x = w - win::Scale(9) - bw;
  MoveWindow(Item(IDCANCEL), cancel_x, y, bw, bh, TRUE);
  MoveWindow(Item(IDOK), cancel_x - win::Scale(10) - bw, y, bw, bh, TRUE);
  RECT add;
  GetWindowRect(Item(IDC_BROWSE_NEW), &add);
  MoveWindow(Item(IDC_BROWSE_NEW), margin, y, add.right - add.left, bh, TRUE);
}

bool TMyBrowseForFolder::NewFolder() {
  HTREEITEM parent = reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  const std::wstring folder = SelectedPath();
  // Fails when nothing is selected or the selected folder is gone from disk.
  if (!parent || folder.empty() || !win::FolderExists(folder)) return false;
  // NewFolderPath gets a test of whether a path already exists on disk; an empty result, or a
  // failed CreateDirectoryW, makes the method return false.
  const auto made = NewFolderPath(win::ToU16(folder), [](const std::u16string& p) {
    return GetFileAttributesW(win::ToWide(p).c_str()) != INVALID_FILE_ATTRIBUTES;
  });
  if (!made || !CreateDirectoryW(win::ToWide(*made).c_str(), nullptr)) return false;
  // Refresh the node from the disk, then select the new folder and name it.
  for (HTREEITEM child; (child = reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_CHILD,
                                                                              reinterpret_cast<LPARAM>(parent))));) {
    // Removing the children makes FillChildren read the folder again, so the new folder appears in
    // sorted order.
    SendMessageW(tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
  }
  FillChildren(parent);
  SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
  // Starting the label edit hands the naming to TVN_ENDLABELEDITW, which renames the folder on
  // disk.
  if (HTREEITEM item = FindChild(parent, win::ToWide(*made))) {
    SendMessageW(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SetFocus(tree());
    SendMessageW(tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
  }
  return true;
}

bool TMyBrowseForFolder::OnCommand(int id, int code, HWND) {
  if (id == IDC_BROWSE_NEW && code == BN_CLICKED) {
    // The click is handled even when NewFolder fails; other ids fall through to the base dialog.
    NewFolder();
    return true;
  }
  return false;
}

INT_PTR TMyBrowseForFolder::OnMessage(UINT msg, WPARAM, LPARAM lp, bool& handled) {
  if (msg == WM_SIZE) {
    Layout();
    handled = true;
    return 0;
  }
  if (msg == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lp);
    info->ptMinTrackSize = {win::Scale(260), win::Scale(200)};
    handled = true;
    return 0;
  }
  // Any other message is left unhandled.
  if (msg != WM_NOTIFY) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lp);
  if (header->idFrom != IDC_BROWSE_TREE) return 0;
  if (header->code == TVN_ITEMEXPANDINGW) {
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lp);
    // Filling happens before the tree opens the item. Returning FALSE lets the expansion go ahead.
    if (change->action & TVE_EXPAND) FillChildren(change->itemNew.hItem);
    handled = true;
    return FALSE;
  }
  if (header->code == TVN_ENDLABELEDITW) {
    // A new name is given to the folder on the disk; the tree takes it only when that worked.
    const auto* edit = reinterpret_cast<const NMTVDISPINFOW*>(lp);
    handled = true;
    // A null text means the edit was cancelled, and an empty name is refused; returning FALSE
    // keeps the old label.
    if (!edit->item.pszText || !*edit->item.pszText) return FALSE;
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = edit->item.hItem;
    SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    std::wstring& path = paths_[static_cast<size_t>(data.lParam)];
    // Keeps the parent part up to and including the last backslash: "D:\Docs\New folder" renamed
    // to "Shots" becomes "D:\Docs\Shots".
    const std::wstring renamed = path.substr(0, path.find_last_of(L'\\') + 1) + edit->item.pszText;
    if (!MoveFileW(path.c_str(), renamed.c_str())) return FALSE;
    // The entry is updated in place, so the item's lParam index now leads to the new path.
    path = renamed;
    return TRUE;
  }
  if (header->code == NM_RCLICK) {
    // A right click selects the folder under the pointer.
    TVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(tree(), &hit.pt);
    if (HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))) {
      SendMessageW(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    handled = true;
    // Returning TRUE stops the tree's default right-click handling.
    return TRUE;
  }
  return 0;
}

bool TMyBrowseForFolder::OnOk() {
  // A name still being typed is committed first.
  SetFocus(Item(IDOK));
  // FALSE in wParam keeps the typed text rather than discarding it.
  SendMessageW(tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
  const std::wstring path = SelectedPath();
  // Returning false keeps the dialog open when no existing folder is selected.
  if (path.empty() || !win::FolderExists(path)) return false;
  result_ = win::ToWide(ChosenFolderPath(win::ToU16(path)));
  return true;
}

}  // namespace cv::app
