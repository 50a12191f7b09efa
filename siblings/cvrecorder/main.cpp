// The screen recorder's window: started by the capture program with a checked command line, found
// by its class name, and talking to the capture panel with command words. Recording itself is a
// later piece of work; the window says so plainly.
#include <windows.h>

#include <string>

#include "common/command_transport.h"
#include "common/dpi.h"
#include "common/message_pump.h"
#include "common/peer_log.h"
#include "common/sibling_support.h"
#include "common/text.h"
#include "common/window.h"
#include "core/app/command_line.h"
#include "core/base/utf.h"
#include "resources/resource_ids.h"

namespace {

using namespace cv;

// Command ids of the two buttons; each only forwards a sound request to the panel.
constexpr int kPauseButton = 10;
constexpr int kResumeButton = 11;
// A private message, posted to itself so destruction happens outside the sender's call.
constexpr UINT kMsgQuit = WM_APP + 1;

class RecorderWindow final : public win::Window {
 public:
  explicit RecorderWindow(RecorderArgs args) : args_(std::move(args)) {}

  bool Create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
    RegisterWindowClass(win::W(kRecorderWindowClass), CS_DBLCLKS, icon, nullptr,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);
    const int w = win::Scale(380);
    const int h = win::Scale(150);
    // Centred on the chosen monitor's work area, which falls back to the primary work area.
    RECT area = MonitorArea(args_.monitor_index);
    const int x = area.left + (area.right - area.left - w) / 2;
    const int y = area.top + (area.bottom - area.top - h) / 2;
    return Window::Create(win::W(kRecorderWindowClass), L"屏幕录像机", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU |
                          WS_MINIMIZEBOX, 0, x, y, w, h);
  }

 protected:
  bool OnCreate() override {
    HFONT font = win::Font(win::UiFont::kDialog);
    HWND label = CreateWindowExW(0, L"STATIC", L"录像功能将在后续版本中提供。", WS_CHILD | WS_VISIBLE | SS_CENTER,
                                 win::Scale(10), win::Scale(20), win::Scale(340), win::Scale(24), hwnd(), nullptr,
                                 nullptr, nullptr);
    HWND pause = CreateWindowExW(0, L"BUTTON", L"暂停", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, win::Scale(90),
                                 win::Scale(62), win::Scale(90), win::Scale(28), hwnd(),
                                 reinterpret_cast<HMENU>(kPauseButton), nullptr, nullptr);
    HWND resume = CreateWindowExW(0, L"BUTTON", L"继续", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, win::Scale(190),
                                  win::Scale(62), win::Scale(90), win::Scale(28), hwnd(),
                                  reinterpret_cast<HMENU>(kResumeButton), nullptr, nullptr);
    // The label and both buttons share the dialog font.
    for (HWND c : {label, pause, resume}) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return true;
  }

  bool OnCommand(int id, int, HWND) override {
    if (id == kPauseButton) {
      win::SendCommandWord(win::W(kPanelWindowClass), CommandWord::kPlayPauseSound);
      return true;
    }
    if (id == kResumeButton) {
      win::SendCommandWord(win::W(kPanelWindowClass), CommandWord::kPlayResumeSound);
      return true;
    }
    return false;
  }

  LRESULT OnCopyData(HWND, const COPYDATASTRUCT& data) override {
    const auto word = win::ReceiveCommandWord(data);
    if (!word) return 0;
    win::PeerLog(L"recv " + win::WordName(*word));
    if (*word == CommandWord::kShowMe) {
      // A minimized window is restored first, since bringing it to the foreground alone would
      // leave it minimized.
      if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
      SetForegroundWindow(hwnd());
      return 1;
    }
    if (*word == CommandWord::kQuitNow) {
      // Not from inside the sender's call: the window goes once the word has been handled.
      PostMessageW(hwnd(), kMsgQuit, 0, 0);
      return 1;
    }
    return 0;
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == kMsgQuit) {
      DestroyWindow(hwnd());
      return 0;
    }
    return Window::HandleMessage(msg, wp, lp);
  }

  void OnDestroy() override {
    // Ends the message loop that wWinMain runs.
    PostQuitMessage(0);
  }

 private:
  // wanted is the index sought, seen counts the monitors visited so far, and area holds the
  // result.
  struct MonitorSearch {
    int wanted;
    int seen;
    RECT area;
  };

  static BOOL CALLBACK MatchMonitor(HMONITOR m, HDC, LPRECT, LPARAM data) {
    auto* s = reinterpret_cast<MonitorSearch*>(data);
    // The post-increment compares before counting, so the first monitor is index 0. Example:
    // wanted 1 fails on the first call (seen 0) and matches on the second (seen 1), which stops
    // the enumeration.
    if (s->seen++ == s->wanted) {
      MONITORINFO mi{sizeof(mi)};
      GetMonitorInfoW(m, &mi);
      s->area = mi.rcWork;
      return FALSE;
    }
    return TRUE;
  }

  // The work area of monitor `index` as the system numbers them, or the primary one.
  static RECT MonitorArea(int index) {
    MonitorSearch s{index, 0, {}};
    // Preset to the primary work area, which is what remains when the index is negative or past
    // the last monitor.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &s.area, 0);
    EnumDisplayMonitors(nullptr, nullptr, MatchMonitor, reinterpret_cast<LPARAM>(&s));
    return s.area;
  }

  RecorderArgs args_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace cv;
  const auto args = win::BeginSibling();
  // Exits 0 when there are no arguments to act on, 2 when they fail to parse and 1 when the window
  // cannot be created.
  if (!args) return 0;
  int year = 0, month = 0;
  win::CurrentYearMonth(year, month);
  const auto parsed = ParseRecorderArguments(*args, year, month);
  if (!parsed) {
    win::PeerLog(L"rejected");
    return 2;
  }
  RecorderWindow window(*parsed);
  if (!window.Create()) return 1;
  ShowWindow(window.hwnd(), SW_SHOWNORMAL);
  return win::RunMessageLoop();
}
