// The screen crosshair: two lines through the pointer across the whole virtual desktop, drawn by
// thin click-through windows that follow the pointer, and a small control bar (the program's main
// window, found by its class name) to change the style or close it.
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>

#include "common/command_transport.h"
#include "common/dpi.h"
#include "common/message_pump.h"
#include "common/peer_log.h"
#include "common/sibling_support.h"
#include "common/text.h"
#include "common/wire_handle.h"
#include "common/window.h"
#include "core/app/command_line.h"
#include "resources/resource_ids.h"

namespace {

using namespace cv;

constexpr wchar_t kLineClass[] = L"CorvaneCrossHairLine";
constexpr UINT_PTR kFollowTimer = 1;
constexpr UINT kMsgQuit = WM_APP + 1;
constexpr int kStyleButtonBase = 100;
constexpr int kCloseButton = 110;

// One straight piece of the crosshair.
class LineWindow final : public win::Window {
 public:
  // WS_EX_LAYERED together with WS_EX_TRANSPARENT lets clicks fall through to whatever is
  // underneath. WS_EX_NOACTIVATE keeps the lines from taking focus, and alpha 235 of 255 makes
  // them slightly see-through.
  bool Create(COLORREF colour) {
    RegisterWindowClass(kLineClass, 0, nullptr, nullptr, nullptr, nullptr);
    brush_ = CreateSolidBrush(colour);
    const bool ok = Window::Create(kLineClass, L"", WS_POPUP,
                                   WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT |
                                       WS_EX_NOACTIVATE,
                                   0, 0, 1, 1);
    if (ok) SetLayeredWindowAttributes(hwnd(), 0, 235, LWA_ALPHA);
    return ok;
  }
  ~LineWindow() override {
    if (brush_) DeleteObject(brush_);
  }
  void Place(const RECT& r) {
    // An empty or inverted rectangle hides the piece instead of placing it. This happens, for
    // example, when the pointer is so near a screen edge that the arm on that side has no room.
    if (r.right <= r.left || r.bottom <= r.top) {
      ShowWindow(hwnd(), SW_HIDE);
      return;
    }
    // SWP_SHOWWINDOW shows a piece that was hidden, and HWND_TOPMOST keeps it above other topmost
    // windows.
    SetWindowPos(hwnd(), HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }

 protected:
  void OnPaint(HDC dc, const RECT&) override {
    RECT rc;
    GetClientRect(hwnd(), &rc);
    FillRect(dc, &rc, brush_);
  }

 private:
  HBRUSH brush_ = nullptr;
};

// The control bar, which owns the four line pieces and the marker square. A 15 ms timer moves them
// to the pointer, and command words from the panel pause or end it.
class CrosshairWindow final : public win::Window {
 public:
  explicit CrosshairWindow(CrosshairArgs args) : args_(std::move(args)) {}

  bool Create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
    RegisterWindowClass(win::W(kCrosshairWindowClass), 0, icon, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        icon);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = win::Scale(260);
    const int h = win::Scale(34);
    // Centred horizontally on the work area and 2 pixels below its top.
    const int x = work.left + (work.right - work.left - w) / 2;
    return Window::Create(win::W(kCrosshairWindowClass), L"屏幕十字线", WS_POPUP | WS_BORDER,
                          WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, x, work.top + 2, w, h);
  }

 protected:
  bool OnCreate() override {
    // Only the low 24 bits are kept as the RGB colour.
    const COLORREF colour = static_cast<COLORREF>(args_.color & 0xFFFFFF);
    for (auto& line : lines_) line.Create(colour);
    label_.Create(colour);
    HFONT font = win::Font(win::UiFont::kDialog);
    int x = win::Scale(4);
    HWND caption = CreateWindowExW(0, L"STATIC", L"十字线样式", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, x,
                                   win::Scale(4), win::Scale(76), win::Scale(24), hwnd(), nullptr, nullptr, nullptr);
    SendMessageW(caption, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    x += win::Scale(78);
    for (int i = 0; i < 4; ++i) {
      wchar_t text[2] = {static_cast<wchar_t>(L'1' + i), 0};
      HWND b = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE, x,
                               win::Scale(4), win::Scale(28), win::Scale(24), hwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStyleButtonBase + i)), nullptr, nullptr);
      SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      // The starting style's button is checked here. BS_AUTORADIOBUTTON keeps just one of the four
      // checked after a click.
      if (i == args_.style) SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
      x += win::Scale(30);
    }
    HWND close = CreateWindowExW(0, L"BUTTON", L"关闭", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x + win::Scale(4),
                                 win::Scale(4), win::Scale(48), win::Scale(24), hwnd(),
                                 reinterpret_cast<HMENU>(kCloseButton), nullptr, nullptr);
    SendMessageW(close, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetTimer(hwnd(), kFollowTimer, 15, nullptr);
    // Forced once so the lines appear before the first timer tick.
    Follow(true);
    return true;
  }

  void OnTimer(UINT_PTR id) override {
    if (id == kFollowTimer && !paused_) Follow(false);
  }

  bool OnCommand(int id, int, HWND) override {
    // Buttons 100 to 103 map to styles 0 to 3, and that style also indexes the command word array
    // below.
    if (id >= kStyleButtonBase && id < kStyleButtonBase + 4) {
      args_.style = id - kStyleButtonBase;
      Follow(true);
      // Tell the capture panel, so its next start of the crosshair uses this style.
      const CommandWord words[] = {CommandWord::kCrosshairStyle0, CommandWord::kCrosshairStyle1,
                                   CommandWord::kCrosshairStyle2, CommandWord::kCrosshairStyle3};
      win::SendCommandWord(win::W(kPanelWindowClass), words[args_.style]);
      return true;
    }
    if (id == kCloseButton) {
      DestroyWindow(hwnd());
      return true;
    }
    return false;
  }

  LRESULT OnCopyData(HWND, const COPYDATASTRUCT& data) override {
    const auto word = win::ReceiveCommandWord(data);
    if (!word) return 0;
    win::PeerLog(L"recv " + win::WordName(*word));
    if (*word == CommandWord::kQuitNow) {
      // The flag is set before posting, so OnDestroy does not tell the panel about a close it
      // asked for. Posting defers DestroyWindow until after this WM_COPYDATA reply.
      quit_requested_ = true;
      PostMessageW(hwnd(), kMsgQuit, 0, 0);
      return 1;
    }
    if (*word == CommandWord::kPauseContinue) {
      paused_ = !paused_;
      // Resuming forces placement even if the pointer is where it last was.
      if (!paused_) Follow(true);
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
    KillTimer(hwnd(), kFollowTimer);
    // When the panel asked us to quit it already knows; otherwise tell it we are gone.
    if (!quit_requested_) win::SendCommandWord(win::W(kPanelWindowClass), CommandWord::kCrosshairClosed);
    // Ends the message loop that wWinMain runs.
    PostQuitMessage(0);
  }

 private:
  void Follow(bool force) {
    POINT pt;
    if (!GetCursorPos(&pt)) return;
    // The timer fires about 66 times a second, so an unmoved pointer costs nothing.
    if (!force && pt.x == last_.x && pt.y == last_.y) return;
    last_ = pt;
    const RECT v{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                 GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const int w = args_.line_width;
    const int half = w / 2;
    const int size_step = 6 + 6 * args_.size;
    // gap is the half-width of the clear area around the pointer: columns pt.x-gap through
    // pt.x+gap stay uncovered. Example: style 1 at size 0 gives gap 6. Style 2 at size 1 gives gap
    // 12 and arms 36 long; the other styles' 100000-pixel arms are clipped to the virtual screen.
    const int gap = (args_.style == 1 || args_.style == 2) ? size_step : 1;
    const int arm = args_.style == 2 ? 12 * (args_.size + 2) : 100000;
    const long left_end = std::max<long>(v.left, pt.x - gap - arm);
    const long right_end = std::min<long>(v.right, pt.x + gap + arm + 1);
    const long top_end = std::max<long>(v.top, pt.y - gap - arm);
    const long bottom_end = std::min<long>(v.bottom, pt.y + gap + arm + 1);
    // Width w is centred on the pointer row: w = 3 gives half 1 and covers pt.y-1 through pt.y+1.
    lines_[0].Place(RECT{left_end, pt.y - half, pt.x - gap, pt.y - half + w});
    lines_[1].Place(RECT{pt.x + gap + 1, pt.y - half, right_end, pt.y - half + w});
    lines_[2].Place(RECT{pt.x - half, top_end, pt.x - half + w, pt.y - gap});
    lines_[3].Place(RECT{pt.x - half, pt.y + gap + 1, pt.x - half + w, bottom_end});
    // Style 3 adds a small square marking the exact pixel.
    if (args_.style == 3) {
      // A 7 by 7 square centred on the pointer, pt.x-3 through pt.x+3.
      label_.Place(RECT{pt.x - 3, pt.y - 3, pt.x + 4, pt.y + 4});
    } else {
      ShowWindow(label_.hwnd(), SW_HIDE);
    }
  }

  CrosshairArgs args_;
  std::array<LineWindow, 4> lines_;
  LineWindow label_;
  POINT last_{-1, -1};
  bool paused_ = false;
  bool quit_requested_ = false;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace cv;
  // Exits 0 when there are no arguments to act on, 2 when they fail to parse and 1 when the bar
  // cannot be created.
  const auto args = win::BeginSibling();
  if (!args) return 0;
  int year = 0, month = 0;
  win::CurrentYearMonth(year, month);
  const auto parsed = ParseCrosshairArguments(*args, year, month);
  if (!parsed) {
    win::PeerLog(L"rejected");
    return 2;
  }
  CrosshairWindow window(*parsed);
  if (!window.Create()) return 1;
  // Shown without activation, so the bar does not take the focus it is about to hand back.
  ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
  // Hand the focus back to whoever had it when the crosshair was asked for.
  HWND previous = win::HandleFromWire(parsed->foreground_window);
  // The handle came from the command line, and that window may have closed since, hence the
  // IsWindow check.
  if (previous && IsWindow(previous)) {
    SetForegroundWindow(previous);
    win::PeerLog(L"focus back to " + std::to_wstring(parsed->foreground_window));
  }
  return win::RunMessageLoop();
}
