// wininspect: looks at top-level windows by class and sends command words, for the end-to-end
// tests and for anyone debugging the three programs.
//
//   wininspect wait CLASS [TIMEOUT_MS]      wait until a window of CLASS exists
//   wininspect wait-gone CLASS [TIMEOUT_MS] wait until none exists
//   wininspect wait-visible CLASS [TIMEOUT_MS] / wait-hidden CLASS [TIMEOUT_MS]
//   wininspect info CLASS                   visible, rectangle, styles, title, process id
//   wininspect child CLASS ID               screen rectangle of child control ID
//   wininspect descendant CLASS ID          rectangle, enabled, visible and text of a control at any depth
//                                          (a list view's text: its rows joined by " | ", the
//                                          columns of a row by " ; ")
//   wininspect count CLASS                  number of top-level windows of CLASS
//   wininspect send CLASS WORD              send a command word (ShowMe for the Chinese word)
//   wininspect send-raw CLASS SIZE HEX      send raw WM_COPYDATA bytes with cbData = SIZE
//   wininspect foreground                   class of the foreground window
//   wininspect monitors                     one line per monitor: left top right bottom
//   wininspect message-text [TIMEOUT_MS]    waits for a message box and prints its text
//   wininspect hold-hotkey MASK CODE MS     holds a global hotkey for MS milliseconds
//   wininspect hold-file PATH MS            keeps a file open and unshared (locked) for MS milliseconds;
//                                          prints "held" once it is
//   wininspect pattern X Y W H MS [round]   shows a window of known pixels for MS milliseconds
//                                          ("round": the window has an elliptic shape of its own)
//   wininspect clipboard-bmp FILE.bmp        puts a BMP file's picture on the clipboard (CF_DIB)
//   wininspect tooltip [TIMEOUT_MS]         waits for a hint window to show and prints its text
//   wininspect clipboard-save FILE.bmp       writes the clipboard's CF_DIB as a BMP file; prints the
//                                          formats on the clipboard (their numbers, comma-separated)
//
// With CORVANE_DESKTOP set, it looks inside that Wine virtual desktop (or Windows desktop), waiting
// up to CORVANE_DESKTOP_WAIT_MS (15 s) for it to appear.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "common/command_transport.h"
#include "core/base/utf.h"

namespace {

int Usage() {
  std::fwprintf(stderr, L"usage: wininspect wait|wait-gone|wait-visible|wait-hidden|info|child|count|send|send-raw|foreground ...\n");
  return 64;
}

struct CountSearch {
  const wchar_t* cls;
  int count;
};

BOOL CALLBACK CountIfClassMatches(HWND h, LPARAM data) {
  auto* s = reinterpret_cast<CountSearch*>(data);
  wchar_t name[256];
  if (GetClassNameW(h, name, 256) && wcscmp(name, s->cls) == 0) ++s->count;
  return TRUE;
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(monitor, &mi);
  std::printf("%ld %ld %ld %ld%s\n", mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom,
              (mi.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
  return TRUE;
}

struct DialogSearch {
  HWND found;
};

BOOL CALLBACK FindMessageBox(HWND h, LPARAM data) {
  wchar_t name[64];
  if (IsWindowVisible(h) && GetClassNameW(h, name, 64) && wcscmp(name, L"#32770") == 0) {
    reinterpret_cast<DialogSearch*>(data)->found = h;
    return FALSE;
  }
  return TRUE;
}

// The text of a message box is its static control with id 0xFFFF (65535).
std::wstring MessageBoxText(HWND box) {
  HWND label = GetDlgItem(box, 0xFFFF);
  if (!label) return {};
  wchar_t text[4096] = L"";
  GetWindowTextW(label, text, 4096);
  return text;
}

// A pattern no two neighbouring pixels share: colour bands, a diagonal gradient and a grid.
LRESULT CALLBACK PatternProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    for (int y = 0; y < rc.bottom; ++y) {
      for (int x = 0; x < rc.right; x += 4) {
        const COLORREF c = RGB((x * 255) / (rc.right ? rc.right : 1), (y * 255) / (rc.bottom ? rc.bottom : 1),
                               ((x / 16 + y / 16) % 2) ? 230 : 40);
        RECT cell{x, y, x + 4, y + 1};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
    }
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

int CountWindows(const wchar_t* cls) {
  CountSearch s{cls, 0};
  EnumWindows(CountIfClassMatches, reinterpret_cast<LPARAM>(&s));
  return s.count;
}

template <typename Pred>
int WaitFor(Pred pred, DWORD timeout) {
  const DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start >= timeout) return 1;
    Sleep(50);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  wchar_t desktop_name[256];
  const DWORD n = GetEnvironmentVariableW(L"CORVANE_DESKTOP", desktop_name, 256);
  if (n > 0 && n < 256) {
    // The desktop may still be starting together with the program being waited for.
    wchar_t wait_text[32];
    const DWORD wait_ms = GetEnvironmentVariableW(L"CORVANE_DESKTOP_WAIT_MS", wait_text, 32) ? _wtoi(wait_text) : 15000;
    HDESK desktop = nullptr;
    for (DWORD waited = 0; !desktop; waited += 50) {
      desktop = OpenDesktopW(desktop_name, 0, FALSE, GENERIC_ALL);
      if (desktop || waited >= wait_ms) break;
      Sleep(50);
    }
    if (desktop) SetThreadDesktop(desktop);
  }
  const std::wstring verb = argv[1];
  if (verb == L"foreground") {
    wchar_t name[256] = L"";
    HWND fg = GetForegroundWindow();
    if (fg) GetClassNameW(fg, name, 256);
    std::wprintf(L"%ls\n", name);
    return 0;
  }
  if (verb == L"message-text") {
    const DWORD wait = argc >= 3 ? static_cast<DWORD>(_wtoi(argv[2])) : 10000;
    DialogSearch search{nullptr};
    WaitFor([&] {
      EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
      return search.found != nullptr;
    }, wait);
    if (!search.found) return 1;
    std::printf("%s\n", cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(MessageBoxText(search.found).c_str())).c_str());
    return 0;
  }
  if (verb == L"hold-file" && argc >= 4) {
    HANDLE file = CreateFileW(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(_wtoi(argv[3])));
    CloseHandle(file);
    return 0;
  }
  if (verb == L"hold-hotkey" && argc >= 5) {
    // The holder window appears only once the hotkey is registered, so a test can wait for it.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CorvaneHotkeyHolder";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, L"CorvaneHotkeyHolder", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!RegisterHotKey(owner, 1, static_cast<UINT>(_wtoi(argv[2])), static_cast<UINT>(_wtoi(argv[3])))) return 1;
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    std::printf("held\n");
    std::fflush(stdout);
    const DWORD until = GetTickCount() + static_cast<DWORD>(_wtoi(argv[4]));
    MSG m;
    while (GetTickCount() < until) {
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      Sleep(20);
    }
    UnregisterHotKey(owner, 1);
    return 0;
  }
  if (verb == L"pattern" && argc >= 7) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CorvaneTestPattern";
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"CorvaneTestPattern", L"pattern", WS_POPUP | WS_VISIBLE,
                             _wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (argc >= 8 && std::wstring(argv[7]) == L"round") {
      SetWindowRgn(w, CreateEllipticRgn(0, 0, _wtoi(argv[4]) + 1, _wtoi(argv[5]) + 1), TRUE);
    }
    SetForegroundWindow(w);  // the active window, for active-window captures
    const DWORD until = GetTickCount() + static_cast<DWORD>(_wtoi(argv[6]));
    MSG m;
    while (GetTickCount() < until) {
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      Sleep(20);
    }
    DestroyWindow(w);
    return 0;
  }
  if (verb == L"cursor") {
    CURSORINFO ci{sizeof(ci)};
    const BOOL ok = GetCursorInfo(&ci);
    ICONINFO ii{};
    const BOOL icon = ci.hCursor && GetIconInfo(ci.hCursor, &ii);
    std::printf("ok=%d flags=%lu cursor=%p at=%ld,%ld icon=%d hotspot=%lu,%lu\n", ok,
                static_cast<unsigned long>(ci.flags), static_cast<void*>(ci.hCursor), ci.ptScreenPos.x,
                ci.ptScreenPos.y, icon, static_cast<unsigned long>(ii.xHotspot), static_cast<unsigned long>(ii.yHotspot));
    return 0;
  }
  if (verb == L"tooltip") {
    const DWORD wait = argc >= 3 ? static_cast<DWORD>(_wtoi(argv[2])) : 5000;
    HWND shown = nullptr;
    WaitFor([&] {
      shown = nullptr;
      for (HWND h = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); h && !shown;
           h = FindWindowExW(nullptr, h, L"tooltips_class32", nullptr)) {
        if (IsWindowVisible(h)) shown = h;
      }
      return shown != nullptr;
    }, wait);
    if (!shown) return 1;
    wchar_t text[1024] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(shown, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
    std::printf("%s\n", cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(text)).c_str());
    return 0;
  }
  if (verb == L"clipboard-save") {
    if (!OpenClipboard(nullptr)) return 1;
    std::string formats;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
      if (!formats.empty()) formats += ',';
      formats += std::to_string(f);
    }
    std::printf("%s\n", formats.c_str());
    HANDLE data = GetClipboardData(CF_DIB);
    const void* dib = data ? GlobalLock(data) : nullptr;
    if (!dib) {
      CloseClipboard();
      return 1;
    }
    const DWORD size = static_cast<DWORD>(GlobalSize(data));
    const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
    // The file header's pixel offset: info header, bit-field masks, palette.
    DWORD colours = header->biClrUsed;
    if (colours == 0 && header->biBitCount <= 8) colours = 1u << header->biBitCount;
    DWORD masks = header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    const DWORD offset = 14 + header->biSize + masks + colours * 4;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = 14 + size;
    fh.bfOffBits = offset;
    HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, &fh, 14, &written, nullptr) &&
                    WriteFile(file, dib, size, &written, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    GlobalUnlock(data);
    CloseClipboard();
    return ok ? 0 : 1;
  }
  if (verb == L"clipboard-bmp") {
    HANDLE file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    const DWORD size = GetFileSize(file, nullptr);
    std::vector<char> bytes(size);
    DWORD read = 0;
    ReadFile(file, bytes.data(), size, &read, nullptr);
    CloseHandle(file);
    if (read != size || size <= 14 || bytes[0] != 'B' || bytes[1] != 'M') return 1;
    // A DIB is the BMP file without its 14-byte file header.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size - 14);
    std::memcpy(GlobalLock(memory), bytes.data() + 14, size - 14);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) return 1;
    EmptyClipboard();
    SetClipboardData(CF_DIB, memory);
    CloseClipboard();
    return 0;
  }
  if (verb == L"monitors") {
    EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
    return 0;
  }
  if (argc < 3) return Usage();
  const wchar_t* cls = argv[2];
  const DWORD timeout = argc >= 4 ? static_cast<DWORD>(_wtoi(argv[3])) : 10000;

  if (verb == L"wait") return WaitFor([&] { return FindWindowW(cls, nullptr) != nullptr; }, timeout);
  if (verb == L"wait-gone") return WaitFor([&] { return FindWindowW(cls, nullptr) == nullptr; }, timeout);
  if (verb == L"wait-visible") {
    return WaitFor([&] { HWND h = FindWindowW(cls, nullptr); return h && IsWindowVisible(h); }, timeout);
  }
  if (verb == L"wait-hidden") {
    return WaitFor([&] { HWND h = FindWindowW(cls, nullptr); return h && !IsWindowVisible(h); }, timeout);
  }
  if (verb == L"count") {
    std::wprintf(L"%d\n", CountWindows(cls));
    return 0;
  }
  HWND target = FindWindowW(cls, nullptr);
  if (verb == L"info") {
    if (!target) return 1;
    RECT r;
    GetWindowRect(target, &r);
    wchar_t title[512] = L"";
    GetWindowTextW(target, title, 512);
    DWORD pid = 0;
    GetWindowThreadProcessId(target, &pid);
    BYTE alpha = 255;
    DWORD flags = 0;
    const LONG ex = GetWindowLongW(target, GWL_EXSTYLE);
    if (ex & WS_EX_LAYERED) GetLayeredWindowAttributes(target, nullptr, &alpha, &flags);
    std::printf("hwnd=%lu visible=%d x=%ld y=%ld w=%ld h=%ld style=0x%08lx exstyle=0x%08lx alpha=%u pid=%lu title=%s\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(target)), IsWindowVisible(target) ? 1 : 0,
                r.left, r.top, r.right - r.left, r.bottom - r.top,
                static_cast<unsigned long>(GetWindowLongW(target, GWL_STYLE)), static_cast<unsigned long>(ex),
                static_cast<unsigned>(alpha), static_cast<unsigned long>(pid),
                cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(title)).c_str());
    return 0;
  }
  if (verb == L"child" && argc >= 4) {
    if (!target) return 1;
    HWND child = GetDlgItem(target, _wtoi(argv[3]));
    if (!child) return 1;
    RECT r;
    GetWindowRect(child, &r);
    std::printf("%ld %ld %ld %ld %d\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                IsWindowEnabled(child) ? 1 : 0);
    return 0;
  }
  if (verb == L"descendant" && argc >= 4) {
    // A control anywhere inside the window, by id: "x y w h enabled visible text". For a status
    // bar the text is every part's, joined by " | "; SB_GETTEXT is not carried across processes,
    // so its buffer is borrowed from the owner's memory.
    if (!target) return 1;
    const int id = _wtoi(argv[3]);
    HWND found = nullptr;
    std::vector<HWND> stack{GetWindow(target, GW_CHILD)};
    while (!stack.empty() && !found) {
      HWND h = stack.back();
      stack.pop_back();
      for (; h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(h) == id) {
          found = h;
          break;
        }
        if (HWND child = GetWindow(h, GW_CHILD)) stack.push_back(child);
      }
    }
    if (!found) return 1;
    RECT r;
    GetWindowRect(found, &r);
    std::wstring text;
    wchar_t cls_name[64] = L"";
    GetClassNameW(found, cls_name, 64);
    if (_wcsicmp(cls_name, L"msctls_statusbar32") == 0) {
      constexpr UINT kGetParts = WM_USER + 6;
      constexpr UINT kGetTextW = WM_USER + 13;
      DWORD pid = 0;
      GetWindowThreadProcessId(found, &pid);
      HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
      void* remote = process ? VirtualAllocEx(process, nullptr, 8192, MEM_COMMIT, PAGE_READWRITE) : nullptr;
      const int parts = static_cast<int>(SendMessageW(found, kGetParts, 0, 0));
      for (int i = 0; remote && i < parts; ++i) {
        wchar_t buffer[4096] = L"";
        SendMessageW(found, kGetTextW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, buffer, sizeof(buffer) - sizeof(wchar_t), nullptr);
        if (i) text += L" | ";
        text += buffer;
      }
      if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
      if (process) CloseHandle(process);
    } else if (_wcsicmp(cls_name, L"SysListView32") == 0) {
      // The item and its text buffer live in the owner's memory, as for the status bar.
      constexpr UINT kGetItemCount = 0x1000 + 4;
      constexpr UINT kGetItemTextW = 0x1000 + 115;
      constexpr UINT kGetHeader = 0x1000 + 31;
      constexpr UINT kHeaderGetItemCount = 0x1200 + 0;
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
      DWORD pid = 0;
      GetWindowThreadProcessId(found, &pid);
      HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
      auto* remote = process ? static_cast<RemoteItem*>(VirtualAllocEx(process, nullptr, sizeof(RemoteItem), MEM_COMMIT,
                                                                       PAGE_READWRITE))
                             : nullptr;
      const int rows = static_cast<int>(SendMessageW(found, kGetItemCount, 0, 0));
      HWND header = reinterpret_cast<HWND>(SendMessageW(found, kGetHeader, 0, 0));
      const int columns = header ? std::max(1, static_cast<int>(SendMessageW(header, kHeaderGetItemCount, 0, 0))) : 1;
      for (int row = 0; remote && row < rows; ++row) {
        if (row) text += L" | ";
        for (int column = 0; column < columns; ++column) {
          RemoteItem local{};
          local.sub_item = column;
          local.text = remote->buffer;
          local.text_max = 1023;
          WriteProcessMemory(process, remote, &local, sizeof(local), nullptr);
          SendMessageW(found, kGetItemTextW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
          ReadProcessMemory(process, remote, &local, sizeof(local), nullptr);
          local.buffer[1023] = L'\0';
          if (column) text += L" ; ";
          text += local.buffer;
        }
      }
      if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
      if (process) CloseHandle(process);
    } else {
      // WM_GETTEXT rather than GetWindowText, which gives only captions of another process's windows
      // (an edit box's text would read empty).
      wchar_t buffer[4096] = L"";
      DWORD_PTR copied = 0;
      SendMessageTimeoutW(found, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &copied);
      text = buffer;
    }
    std::printf("%ld %ld %ld %ld %d %d %s\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                IsWindowEnabled(found) ? 1 : 0, IsWindowVisible(found) ? 1 : 0,
                cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(text.c_str())).c_str());
    return 0;
  }
  if (verb == L"send" && argc >= 4) {
    const std::string name = cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[3]));
    const auto word = name == "ShowMe" ? std::optional<cv::CommandWord>(cv::CommandWord::kShowMe)
                                       : cv::ParseCommandWord(name);
    if (!word) return Usage();
    return cv::win::SendCommandWord(cls, *word) ? 0 : 1;
  }
  if (verb == L"send-raw" && argc >= 5) {
    if (!target) return 1;
    const std::string hex = cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[4]));
    std::vector<char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    COPYDATASTRUCT cds{};
    cds.cbData = static_cast<DWORD>(_wtoi(argv[3]));
    // The system copies cbData bytes to the receiver, so the buffer must really be that long;
    // what lies past the given bytes is filled with 'X', never a NUL the receiver could lean on.
    if (bytes.size() < cds.cbData) bytes.resize(cds.cbData, 'X');
    cds.lpData = bytes.data();
    const LRESULT r = SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    std::printf("%ld\n", static_cast<long>(r));
    return 0;
  }
  return Usage();
}
