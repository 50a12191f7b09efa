// wininspect: looks at top-level windows by class and sends command words, for the end-to-end
// tests and for anyone debugging the three programs.
//
//   wininspect wait CLASS [TIMEOUT_MS]      wait until a window of CLASS exists
//   wininspect wait-gone CLASS [TIMEOUT_MS] wait until none exists
//   wininspect wait-visible CLASS [TIMEOUT_MS] / wait-hidden CLASS [TIMEOUT_MS]
//   wininspect info CLASS                   visible, rectangle, styles, title, process id
//   wininspect child CLASS CONTROL          screen rectangle of child control CONTROL, and whether enabled
//   wininspect descendant CLASS CONTROL     rectangle, enabled, visible and text of a control at any depth
//                                          (a list view's text: its rows joined by " | ", the
//                                          columns of a row by " ; ")
//   wininspect count CLASS                  number of top-level windows of CLASS
//   wininspect foreground                   class of the foreground window
//   wininspect focus                        "foreground=CLASS focus=CLASS id=N": the foreground window
//                                          and the control of its thread that has the keyboard
//   wininspect clipboard                    "seq=N formats=a,b": the clipboard's change counter and formats
//   wininspect cursor                       the pointer: its shape (cursor=HANDLE) and place (at=X,Y)
//   wininspect shown CLASS...               "CLASS=1 CLASS=0...": whether a window of each class is shown
//   wininspect watch TIMEOUT_MS PATTERN QUERY...
//                                          repeats QUERY (one of the ten above, with its arguments)
//                                          until its line matches PATTERN (ECMAScript); prints the
//                                          last line, and fails when the time is up first
//   wininspect id NAME                      the number of a control or command name
//   wininspect names                        every name known, with its number
//   wininspect sync CLASS [TIMEOUT_MS]      returns once the thread of CLASS's window is back in its
//                                          message loop, done with what it was handling
//   wininspect quit TIMEOUT_MS CLASS...     sends CVQuitNow to the window of each class there is, and
//                                          waits until they are all gone; prints those still there
//   wininspect send CLASS WORD              send a command word (ShowMe for the Chinese word)
//   wininspect send-raw CLASS SIZE HEX      send raw WM_COPYDATA bytes with cbData = SIZE
//   wininspect monitors                     one line per monitor: left top right bottom
//   wininspect message-text [TIMEOUT_MS]    waits for a message box and prints its text
//   wininspect hold-hotkey MASK CODE MS     holds a global hotkey for MS milliseconds; a window of
//                                          class CorvaneHotkeyHolder exists while it does
//   wininspect hold-file PATH MS            keeps a file open and unshared (locked) for MS milliseconds;
//                                          prints "held"; a window of class CorvaneFileHolder exists while it does
//   wininspect hold-mutex NAME MS           owns a named mutex for MS milliseconds, as a copy of a
//                                          program does while it starts or ends; a window of class
//                                          CorvaneMutexHolder exists while it does
//   wininspect pattern X Y W H MS [round|#RRGGBB]
//                                          shows a window of known pixels for MS milliseconds
//                                          ("round": the window has an elliptic shape of its own;
//                                          a colour: the window is all that colour)
//   wininspect scroll-page X Y W H ROWS MS [ignore-vscroll] [row-height=N] [line-step=N]
//                                          shows the scrolling test page (scroll_page.cpp) for MS
//                                          milliseconds; "ignore-vscroll": it moves by the wheel only
//   wininspect wheel-lines [N]              prints the system's wheel-scroll lines; sets them first to N
//   wininspect clipboard-text               prints the clipboard's text
//   wininspect clipboard-bmp FILE.bmp        puts a BMP file's picture on the clipboard (CF_DIB)
//   wininspect tooltip [TIMEOUT_MS]         waits for a hint window to show and prints its text
//   wininspect clipboard-save FILE.bmp       writes the clipboard's CF_DIB as a BMP file; prints the
//                                          formats on the clipboard (their numbers, comma-separated)
//
// A CONTROL is the name its header gives it (kCmdFullScreen, kEdPageNext, IDC_EXT_LIST, IDOK,
// cmb13...), a number, or class=NAME for the first control of that window class.
//
// With CORVANE_DESKTOP set, it looks inside that Wine virtual desktop (or Windows desktop), waiting
// up to CORVANE_DESKTOP_WAIT_MS (15 s) for it to appear.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <regex>
#include <string>
#include <vector>

#include "common/command_transport.h"
#include "control_names.h"
#include "core/base/utf.h"
#include "queries.h"
#include "scroll_page.h"

namespace {

int Usage() {
  std::fwprintf(stderr, L"usage: wininspect wait|wait-gone|wait-visible|wait-hidden|info|child|descendant|count|foreground|clipboard|watch|id|send|send-raw ...\n");
  return 64;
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
  // Other dialogs are #32770 too: a message box is the one with a text of id 0xFFFF.
  if (IsWindowVisible(h) && GetClassNameW(h, name, 64) && wcscmp(name, L"#32770") == 0 && GetDlgItem(h, 0xFFFF)) {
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
// With a colour given ("#RRGGBB"), the window is that one colour instead.
LRESULT CALLBACK PatternProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    if (const LONG_PTR solid = GetWindowLongPtrW(h, GWLP_USERDATA)) {
      HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(solid & 0xFFFFFF));
      FillRect(dc, &rc, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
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

template <typename Pred>
int WaitFor(Pred pred, DWORD timeout, DWORD poll_ms = 50) {
  const DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start >= timeout) return 1;
    Sleep(poll_ms);
  }
  return 0;
}

// Handles the thread's messages for MS milliseconds.
void PumpFor(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  MSG m;
  while (GetTickCount() < until) {
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(20);
  }
}

// A 1x1 window of its own class that a test can wait for while something is held.
HWND MakeHolderWindow(const wchar_t* class_name, DWORD ex_style) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  RegisterClassW(&wc);
  return CreateWindowExW(ex_style, class_name, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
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
  if (verb == L"id" && argc >= 3) {
    const auto id = wininspect::ControlIdByName(argv[2]);
    if (!id) return 1;
    std::printf("%d\n", *id);
    return 0;
  }
  if (verb == L"names") {
    wininspect::PrintControlNames();
    return 0;
  }
  if (verb == L"watch" && argc >= 5) {
    const DWORD wait = static_cast<DWORD>(_wtoi(argv[2]));
    const std::regex pattern(cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[3])));
    const auto query = wininspect::MakeQuery(argc - 4, argv + 4);
    if (!query) return Usage();
    std::optional<std::string> line;
    const int result = WaitFor([&] {
      line = (*query)();
      return line && std::regex_search(*line, pattern);
    }, wait, 100);
    if (line) std::printf("%s\n", line->c_str());
    return result;
  }
  if (const auto query = wininspect::MakeQuery(argc - 1, argv + 1)) {
    const auto line = (*query)();
    if (!line) return 1;
    std::printf("%s\n", line->c_str());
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
    // A (hidden) window exists while the file is held, so a test can wait for it.
    HWND holder = MakeHolderWindow(L"CorvaneFileHolder", WS_EX_TOOLWINDOW);
    std::printf("held\n");
    std::fflush(stdout);
    PumpFor(static_cast<DWORD>(_wtoi(argv[3])));
    DestroyWindow(holder);
    CloseHandle(file);
    return 0;
  }
  if (verb == L"hold-mutex" && argc >= 4) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, argv[2]);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 1;
    HWND holder = MakeHolderWindow(L"CorvaneMutexHolder", WS_EX_TOOLWINDOW);
    std::printf("held\n");
    std::fflush(stdout);
    PumpFor(static_cast<DWORD>(_wtoi(argv[3])));
    DestroyWindow(holder);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
  }
  if (verb == L"hold-hotkey" && argc >= 5) {
    // The holder window appears only once the hotkey is registered, so a test can wait for it.
    HWND owner = MakeHolderWindow(L"CorvaneHotkeyHolder", 0);
    if (!RegisterHotKey(owner, 1, static_cast<UINT>(_wtoi(argv[2])), static_cast<UINT>(_wtoi(argv[3])))) return 1;
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    std::printf("held\n");
    std::fflush(stdout);
    PumpFor(static_cast<DWORD>(_wtoi(argv[4])));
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
    if (argc >= 8 && argv[7][0] == L'#') {
      const unsigned long rgb = std::wcstoul(argv[7] + 1, nullptr, 16);
      SetWindowLongPtrW(w, GWLP_USERDATA, static_cast<LONG_PTR>(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)) | (LONG_PTR(1) << 24));
      InvalidateRect(w, nullptr, TRUE);
    }
    SetForegroundWindow(w);  // the active window, for active-window captures
    PumpFor(static_cast<DWORD>(_wtoi(argv[6])));
    DestroyWindow(w);
    return 0;
  }
  if (verb == L"scroll-page" && argc >= 8) {
    ScrollPageOptions options;
    options.rows = _wtoi(argv[6]);
    for (int i = 8; i < argc; ++i) {
      const std::wstring a = argv[i];
      if (a == L"ignore-vscroll") options.ignore_vscroll = true;
      if (a.starts_with(L"row-height=")) options.row_height = _wtoi(a.c_str() + 11);
      if (a.starts_with(L"line-step=")) options.line_step = _wtoi(a.c_str() + 10);
    }
    HWND w = CreateScrollPage(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), options);
    PumpFor(static_cast<DWORD>(_wtoi(argv[7])));
    DestroyWindow(w);
    return 0;
  }
  if (verb == L"wheel-lines") {
    if (argc >= 3) {
      const UINT n = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10));
      SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, n, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    }
    UINT lines = 0;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    std::printf("%u\n", lines);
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
  if (verb == L"clipboard-text") {
    // The clipboard's Unicode text as UTF-8; fails when it holds none.
    if (!OpenClipboard(nullptr)) return 1;
    int rc = 1;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
        std::printf("%s\n", cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(text)).c_str());
        GlobalUnlock(data);
        rc = 0;
      }
    }
    CloseClipboard();
    return rc;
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
  if (verb == L"quit" && argc >= 4) {
    const DWORD wait = static_cast<DWORD>(_wtoi(argv[2]));
    for (int i = 3; i < argc; ++i) {
      if (FindWindowW(argv[i], nullptr)) cv::win::SendCommandWord(argv[i], cv::CommandWord::kQuitNow);
    }
    const auto all_gone = [&] {
      for (int i = 3; i < argc; ++i) {
        if (FindWindowW(argv[i], nullptr)) return false;
      }
      return true;
    };
    if (WaitFor(all_gone, wait) == 0) return 0;
    for (int i = 3; i < argc; ++i) {
      if (FindWindowW(argv[i], nullptr)) std::printf("%s\n", cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])).c_str());
    }
    return 1;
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
  if (verb == L"sync") {
    // A sent message is handled only when the receiving thread next looks at its messages.
    HWND target = FindWindowW(cls, nullptr);
    DWORD_PTR result = 0;
    return target && SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_NORMAL, timeout, &result) ? 0 : 1;
  }
  if (verb == L"send" && argc >= 4) {
    const std::string name = cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[3]));
    const auto word = name == "ShowMe" ? std::optional<cv::CommandWord>(cv::CommandWord::kShowMe)
                                       : cv::ParseCommandWord(name);
    if (!word) return Usage();
    return cv::win::SendCommandWord(cls, *word) ? 0 : 1;
  }
  if (verb == L"send-raw" && argc >= 5) {
    HWND target = FindWindowW(cls, nullptr);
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
