/*
 * Turns a verb and its arguments into a Query closure, and carries out each kind of look at the
 * desktop. Windows are found by class through FindWindowW or EnumWindows, and controls by id or
 * class through FindChild or FindDescendant. Each result is formatted as one UTF-8 line. MakeQuery
 * only parses the arguments and captures them by value, so no window is touched until the returned
 * Query runs, and the same Query can be run again to follow a changing state. Status bar, list
 * view and tab text is read through a buffer allocated inside the owning process; every other
 * control's text comes from WM_GETTEXT with a timeout.
 */
#include "queries.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "control_names.h"
#include "core/base/utf.h"

namespace wininspect {

namespace {

// The cast relies on wchar_t being 16 bits, as it is on Windows, so the UTF-16 text goes to the
// converter unchanged.
std::string Utf8(const wchar_t* text) { return cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(text)); }
std::string Utf8(const std::wstring& text) { return Utf8(text.c_str()); }

// Writes into a fixed 256-byte buffer, and snprintf truncates anything longer while still ending
// it with a terminator. Callers pass only the fixed fields through here and append titles and
// control text afterwards, so long text is never cut at this limit.
std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof(line), format, values...);
  return line;
}

// Shared with CountIfClassMatches through the LPARAM: the exact class name to find and a running
// count that starts at zero.
struct CountSearch {
  const wchar_t* cls;
  int count;
};

// Compares case-sensitively with wcscmp, unlike Matches. It always returns TRUE, so EnumWindows
// visits every top-level window, hidden ones included; child windows are never counted.
BOOL CALLBACK CountIfClassMatches(HWND h, LPARAM data) {
  auto* s = reinterpret_cast<CountSearch*>(data);
  wchar_t name[256];
  if (GetClassNameW(h, name, 256) && wcscmp(name, s->cls) == 0) ++s->count;
  return TRUE;
}

// An id, when present, decides alone and the class is not looked at. Otherwise the class is
// compared without regard to case.
bool Matches(HWND h, const ControlRef& control) {
  if (control.id) return GetDlgCtrlID(h) == *control.id;
  wchar_t name[256] = L"";
  return GetClassNameW(h, name, 256) && _wcsicmp(name, control.window_class.c_str()) == 0;
}

// Looks only at direct children: GetDlgItem by id, or else the first child of the class that
// FindWindowExW finds.
HWND FindChild(HWND parent, const ControlRef& control) {
  if (control.id) return GetDlgItem(parent, *control.id);
  return FindWindowExW(parent, nullptr, control.window_class.c_str(), nullptr);
}

// Depth-first search with an explicit stack. Each stack entry is the first child of some window;
// the inner loop walks that child and its siblings, pushing each one's first child for later.
// Example: a parent has children A and B, and A has a child A1. The stack starts as [A]. A is
// checked and A1 pushed, then B is checked, and A1 is checked only after that. A parent with no
// children puts a null entry on the stack, which ends the search at once.
HWND FindDescendant(HWND parent, const ControlRef& control) {
  std::vector<HWND> stack{GetWindow(parent, GW_CHILD)};
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    for (; h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (Matches(h, control)) return h;
      if (HWND child = GetWindow(h, GW_CHILD)) stack.push_back(child);
    }
  }
  return nullptr;
}

// A status bar's parts joined by " | ". SB_GETTEXT is not carried across processes, so its buffer
// is borrowed from the owner's memory.
std::wstring StatusBarText(HWND bar) {
  // Message numbers are written out as constants here and in the two readers below; the replies go
  // into memory of the control's owner, not of this process.
  constexpr UINT kGetParts = WM_USER + 6;
  constexpr UINT kGetTextW = WM_USER + 13;
  std::wstring text;
  DWORD pid = 0;
  GetWindowThreadProcessId(bar, &pid);
  // These three rights cover the remote allocate/free, read and write calls. If opening fails,
  // process is null, nothing is allocated and the loop is skipped, so the result is an empty
  // string rather than an error.
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  // 8192 bytes is room for 4096 wide characters, the size of the local buffer below.
  void* remote = process ? VirtualAllocEx(process, nullptr, 8192, MEM_COMMIT, PAGE_READWRITE) : nullptr;
  const int parts = static_cast<int>(SendMessageW(bar, kGetParts, 0, 0));
  for (int i = 0; remote && i < parts; ++i) {
    wchar_t buffer[4096] = L"";
    // The owner writes part i's text into the remote block. The message's return value is not
    // used.
    SendMessageW(bar, kGetTextW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
    // Reads one wide character less than the 8192-byte local buffer, so its zero-initialized last
    // element stays a terminator even when the remote text fills the whole block.
    ReadProcessMemory(process, remote, buffer, sizeof(buffer) - sizeof(wchar_t), nullptr);
    if (i) text += L" | ";
    text += buffer;
  }
  // Each release is guarded because either step above may have failed and left its handle null.
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  if (process) CloseHandle(process);
  return text;
}

// A list view's rows joined by " | ", the columns of a row by " ; ". The item and its text buffer
// live in the owner's memory, as for the status bar.
std::wstring ListViewText(HWND list) {
  constexpr UINT kGetItemCount = 0x1000 + 4;
  constexpr UINT kGetItemTextW = 0x1000 + 115;
  constexpr UINT kGetHeader = 0x1000 + 31;
  constexpr UINT kHeaderGetItemCount = 0x1200 + 0;
  // The item fields and the text buffer share one remote allocation. One write therefore sets up
  // the request, with text pointing at buffer inside that same block, and one read brings back the
  // item and its text together.
  struct RemoteItem {  // LVITEMW's leading fields, then the text
    UINT mask;
    int item;
    int sub_item;
    UINT state;
    UINT state_mask;
    wchar_t* text;
    int text_max;
    int rest[8];
    wchar_t buffer[1024];
  };
  std::wstring text;
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  auto* remote = process ? static_cast<RemoteItem*>(
                               VirtualAllocEx(process, nullptr, sizeof(RemoteItem), MEM_COMMIT, PAGE_READWRITE))
                         : nullptr;
  const int rows = static_cast<int>(SendMessageW(list, kGetItemCount, 0, 0));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, kGetHeader, 0, 0));
  // With no header, or a header reporting zero or fewer items, one column is still read, so each
  // row yields at least its main text. Example: 3 rows of 2 columns give "a ; b | c ; d | e ; f".
  const int columns = header ? std::max(1, static_cast<int>(SendMessageW(header, kHeaderGetItemCount, 0, 0))) : 1;
  for (int row = 0; remote && row < rows; ++row) {
    if (row) text += L" | ";
    for (int column = 0; column < columns; ++column) {
      // A fresh zeroed item for each cell. sub_item picks the column (0 is the item's own text).
      // The text pointer is an address in the owner's process and is only meaningful there.
      RemoteItem local{};
      local.sub_item = column;
      local.text = remote->buffer;
      // One less than the 1024-slot buffer, and slot 1023 is zeroed after reading, so the copied
      // string always ends inside buffer.
      local.text_max = 1023;
      WriteProcessMemory(process, remote, &local, sizeof(local), nullptr);
      // The row goes in wParam; the owner fills remote->buffer through the pointer written just
      // before.
      SendMessageW(list, kGetItemTextW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
      ReadProcessMemory(process, remote, &local, sizeof(local), nullptr);
      local.buffer[1023] = L'\0';
      if (column) text += L" ; ";
      text += local.buffer;
    }
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  if (process) CloseHandle(process);
  return text;
}

// A tab control's captions joined by " | ", the selected one marked with "*"; the item and its text
// buffer live in the owner's memory, as for the status bar.
std::wstring TabText(HWND tabs) {
  constexpr UINT kGetItemCount = 0x1300 + 4;
  constexpr UINT kGetItemW = 0x1300 + 60;
  constexpr UINT kGetCurSel = 0x1300 + 11;
  struct RemoteItem {  // TCITEMW, then the text
    UINT mask;
    DWORD state;
    DWORD state_mask;
    wchar_t* text;
    int text_max;
    int image;
    LPARAM param;
    wchar_t buffer[256];
  };
  std::wstring text;
  DWORD pid = 0;
  GetWindowThreadProcessId(tabs, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  auto* remote = process ? static_cast<RemoteItem*>(
                               VirtualAllocEx(process, nullptr, sizeof(RemoteItem), MEM_COMMIT, PAGE_READWRITE))
                         : nullptr;
  const int count = static_cast<int>(SendMessageW(tabs, kGetItemCount, 0, 0));
  // A selection result outside 0..count-1, such as -1, matches no index and so stars no caption.
  // Example: tabs A, B and C with B selected give "A | *B | C".
  const int selected = static_cast<int>(SendMessageW(tabs, kGetCurSel, 0, 0));
  for (int i = 0; remote && i < count; ++i) {
    RemoteItem local{};
    local.mask = 1;  // TCIF_TEXT
    local.text = remote->buffer;
    local.text_max = 255;
    WriteProcessMemory(process, remote, &local, sizeof(local), nullptr);
    SendMessageW(tabs, kGetItemW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &local, sizeof(local), nullptr);
    // Forces a terminator in the last slot, as the list view reader does, since text_max leaves
    // room for it.
    local.buffer[255] = 0;
    if (i) text += L" | ";
    if (i == selected) text += L"*";
    text += local.buffer;
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  if (process) CloseHandle(process);
  return text;
}

// Dispatches on the class name, compared without regard to case. The three common controls go to
// their cross-process readers; everything else falls through to WM_GETTEXT.
std::wstring ControlText(HWND control) {
  wchar_t cls_name[64] = L"";
  // 64 characters is enough for the three names tested. A longer class name is truncated and
  // matches none of them, so it takes the WM_GETTEXT path.
  GetClassNameW(control, cls_name, 64);
  if (_wcsicmp(cls_name, L"msctls_statusbar32") == 0) return StatusBarText(control);
  if (_wcsicmp(cls_name, L"SysListView32") == 0) return ListViewText(control);
  if (_wcsicmp(cls_name, L"SysTabControl32") == 0) return TabText(control);
  // WM_GETTEXT rather than GetWindowText, which gives only captions of another process's windows
  // (an edit box's text would read empty).
  wchar_t buffer[4096] = L"";
  DWORD_PTR copied = 0;
  // With SMTO_ABORTIFHUNG and 2000 ms, a hung or busy owner cannot stall the query. On timeout or
  // failure the zero-initialized buffer yields an empty string. 4096 is the buffer size in
  // characters, as WM_GETTEXT's wParam expects.
  SendMessageTimeoutW(control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &copied);
  return buffer;
}

// "hwnd=.. visible=.. x=.. y=.. w=.. h=.. style=.. exstyle=.. alpha=.. pid=.. title=.."
std::optional<std::string> WindowInfo(const std::wstring& cls) {
  // Looks only at a top-level window of the exact class. The result is nothing when there is none.
  HWND target = FindWindowW(cls.c_str(), nullptr);
  if (!target) return std::nullopt;
  RECT r;
  GetWindowRect(target, &r);
  wchar_t title[512] = L"";
  GetWindowTextW(target, title, 512);
  DWORD pid = 0;
  GetWindowThreadProcessId(target, &pid);
  // Alpha reports 255 for any window without WS_EX_LAYERED, because the layered attributes are
  // read only for layered windows.
  BYTE alpha = 255;
  DWORD flags = 0;
  const LONG ex = GetWindowLongW(target, GWL_EXSTYLE);
  if (ex & WS_EX_LAYERED) GetLayeredWindowAttributes(target, nullptr, &alpha, &flags);
  // Width and height come from the rectangle's edges: for example, left 100 and right 900 give
  // w=800. The title follows "title=" unformatted, so it may contain spaces and runs to the end of
  // the line.
  return Format("hwnd=%lu visible=%d x=%ld y=%ld w=%ld h=%ld style=0x%08lx exstyle=0x%08lx alpha=%u pid=%lu title=",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(target)), IsWindowVisible(target) ? 1 : 0,
                r.left, r.top, r.right - r.left, r.bottom - r.top,
                static_cast<unsigned long>(GetWindowLongW(target, GWL_STYLE)), static_cast<unsigned long>(ex),
                static_cast<unsigned>(alpha), static_cast<unsigned long>(pid)) +
         Utf8(title);
}

// "x y w h enabled" of a direct child.
std::optional<std::string> ChildRect(const std::wstring& cls, const ControlRef& control) {
  HWND target = FindWindowW(cls.c_str(), nullptr);
  // Only a direct child counts here; a control nested inside a group or pane needs Descendant.
  HWND child = target ? FindChild(target, control) : nullptr;
  if (!child) return std::nullopt;
  RECT r;
  GetWindowRect(child, &r);
  return Format("%ld %ld %ld %ld %d", r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowEnabled(child) ? 1 : 0);
}

// "x y w h enabled visible text" of a control at any depth.
std::optional<std::string> Descendant(const std::wstring& cls, const ControlRef& control) {
  HWND target = FindWindowW(cls.c_str(), nullptr);
  HWND found = target ? FindDescendant(target, control) : nullptr;
  if (!found) return std::nullopt;
  RECT r;
  GetWindowRect(found, &r);
  // The trailing space separates the fixed fields from the text, which may itself be empty or
  // contain spaces, so readers should split off only the first six fields.
  return Format("%ld %ld %ld %ld %d %d ", r.left, r.top, r.right - r.left, r.bottom - r.top,
                IsWindowEnabled(found) ? 1 : 0, IsWindowVisible(found) ? 1 : 0) +
         Utf8(ControlText(found));
}

// Counts top-level windows of exactly this class (case matters), whether visible or not, and gives
// "0" when there are none.
std::string Count(const std::wstring& cls) {
  CountSearch s{cls.c_str(), 0};
  EnumWindows(CountIfClassMatches, reinterpret_cast<LPARAM>(&s));
  return std::to_string(s.count);
}

std::string Foreground() {
  wchar_t name[256] = L"";
  HWND fg = GetForegroundWindow();
  // With no foreground window the name stays empty, and the line is an empty string.
  if (fg) GetClassNameW(fg, name, 256);
  return Utf8(name);
}

// "foreground=CLASS focus=CLASS id=N": where the keyboard goes, the foreground window and the
// control of its thread that has the focus.
std::string Focus() {
  wchar_t foreground[256] = L"";
  wchar_t focus[256] = L"";
  int id = 0;
  if (HWND fg = GetForegroundWindow()) {
    GetClassNameW(fg, foreground, 256);
    // The brace initializer sets cbSize, the first member, which GetGUIThreadInfo requires. Focus
    // belongs to a thread, so it is looked up in the foreground window's thread. When there is
    // none, focus stays empty and id stays 0.
    GUITHREADINFO info{sizeof(info)};
    if (GetGUIThreadInfo(GetWindowThreadProcessId(fg, nullptr), &info) && info.hwndFocus) {
      GetClassNameW(info.hwndFocus, focus, 256);
      id = GetDlgCtrlID(info.hwndFocus);
    }
  }
  return "foreground=" + Utf8(foreground) + " focus=" + Utf8(focus) + " id=" + std::to_string(id);
}

// "ok=.. flags=.. cursor=HANDLE at=X,Y icon=.. hotspot=X,Y": the pointer's shape and place.
std::string Cursor() {
  CURSORINFO ci{sizeof(ci)};
  const BOOL ok = GetCursorInfo(&ci);
  ICONINFO ii{};
  // GetIconInfo hands back bitmaps that the caller must delete, which the next two lines do. When
  // there is no cursor or the call fails, ii stays zeroed, nothing is deleted and the hotspot
  // prints as 0,0.
  const BOOL icon = ci.hCursor && GetIconInfo(ci.hCursor, &ii);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  return Format("ok=%d flags=%lu cursor=%p at=%ld,%ld icon=%d hotspot=%lu,%lu", ok, static_cast<unsigned long>(ci.flags),
                static_cast<void*>(ci.hCursor), ci.ptScreenPos.x, ci.ptScreenPos.y, icon,
                static_cast<unsigned long>(ii.xHotspot), static_cast<unsigned long>(ii.yHotspot));
}

struct ShownSearch {
  const wchar_t* cls;
  bool shown;
};

// Returns FALSE to stop enumeration at the first visible top-level window of the class. The
// comparison is case-sensitive, as in CountIfClassMatches.
BOOL CALLBACK FindShown(HWND h, LPARAM data) {
  auto* s = reinterpret_cast<ShownSearch*>(data);
  wchar_t name[256];
  if (IsWindowVisible(h) && GetClassNameW(h, name, 256) && wcscmp(name, s->cls) == 0) {
    s->shown = true;
    return FALSE;
  }
  return TRUE;
}

// "CLASS=1 CLASS=0 ...": whether a window of each class is shown, for waiting on whichever comes first.
std::string Shown(const std::vector<std::wstring>& classes) {
  std::string line;
  for (const auto& cls : classes) {
    ShownSearch s{cls.c_str(), false};
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&s));
    if (!line.empty()) line += ' ';
    line += Utf8(cls) + (s.shown ? "=1" : "=0");
  }
  return line;
}

// "seq=N formats=a,b,c": the clipboard's change counter and its formats (numbers). While another
// program has the clipboard open it cannot be read: nothing.
std::optional<std::string> Clipboard() {
  // No early return sits between opening and closing, so a successful OpenClipboard is always
  // matched by CloseClipboard.
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::string formats;
  // Starting from 0 lists the first format; a return of 0 ends the list, whether at its end or on
  // an error.
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
    if (!formats.empty()) formats += ',';
    formats += std::to_string(f);
  }
  CloseClipboard();
  return "seq=" + std::to_string(GetClipboardSequenceNumber()) + " formats=" + formats;
}

}  // namespace

// Tries three forms in order: the case-sensitive prefix "class=", all digits, and then a name
// looked up by ControlIdByName. Example: "class=Edit" gives {none, "Edit"} and "1001" gives {1001,
// ""}. An empty string fails the digit test and goes to the name lookup.
std::optional<ControlRef> ParseControl(const wchar_t* text) {
  const std::wstring_view view(text);
  if (view.starts_with(L"class=")) return ControlRef{std::nullopt, std::wstring(view.substr(6))};
  if (!view.empty() && std::all_of(view.begin(), view.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
    return ControlRef{_wtoi(text), {}};
  }
  if (const auto id = ControlIdByName(view)) return ControlRef{*id, {}};
  // The reason goes to stderr because the caller only sees nothing.
  std::fprintf(stderr, "wininspect: no control is named %s\n", Utf8(text).c_str());
  return std::nullopt;
}

std::optional<Query> MakeQuery(int argc, wchar_t** argv) {
  // Verbs that take no arguments are checked first, and "shown" needs at least one class. Every
  // other verb needs a class in argv[1], and "child" or "descendant" also needs a control in
  // argv[2]. Extra arguments are ignored.
  if (argc < 1) return std::nullopt;
  const std::wstring verb = argv[0];
  if (verb == L"foreground") return Query([] { return std::optional<std::string>(Foreground()); });
  if (verb == L"focus") return Query([] { return std::optional<std::string>(Focus()); });
  // Clipboard already returns an optional line, so it serves as the Query without wrapping.
  if (verb == L"clipboard") return Query(Clipboard);
  if (verb == L"cursor") return Query([] { return std::optional<std::string>(Cursor()); });
  if (verb == L"shown" && argc >= 2) {
    // The class names are copied into the closure, so the Query does not depend on argv after it
    // is built.
    const std::vector<std::wstring> classes(argv + 1, argv + argc);
    return Query([classes] { return std::optional<std::string>(Shown(classes)); });
  }
  if (argc < 2) return std::nullopt;
  const std::wstring cls = argv[1];
  if (verb == L"info") return Query([cls] { return WindowInfo(cls); });
  if (verb == L"count") return Query([cls] { return std::optional<std::string>(Count(cls)); });
  // Any remaining verb other than "child" or "descendant", such as a misspelled one, ends here
  // with nothing.
  if (argc < 3 || (verb != L"child" && verb != L"descendant")) return std::nullopt;
  const auto control = ParseControl(argv[2]);
  if (!control) return std::nullopt;
  if (verb == L"child") return Query([cls, control = *control] { return ChildRect(cls, control); });
  return Query([cls, control = *control] { return Descendant(cls, control); });
}

}  // namespace wininspect
