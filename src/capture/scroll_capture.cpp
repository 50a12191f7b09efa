/*
 * Runs a scrolling capture of a live window or screen region. RunScrollCapture shows a small
 * topmost notice, sets up scope guards that change system state for the run (stop hot keys, wheel
 * lines, cursor clipping, a hidden Start button) and restore it when they end, and wraps the
 * target in WindowScrollTarget. The core's ScrollSession drives that adapter: it grabs pixels,
 * scrolls by messages, the wheel or arrow clicks, waits, and polls for a stop. After the session
 * the notice is removed, and the assembled page becomes an image, cut to the row limit if it is
 * too tall.
 */
#include "capture/scroll_capture.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/dib_section.h"
#include "common/dpi.h"
#include "common/message_pump.h"
#include "common/ui_text.h"
#include "core/scroll/scroll_page.h"

namespace cv::capture {

namespace {

constexpr wchar_t kProgressClass[] = L"CorvaneScrollProgress";
constexpr COLORREF kNoticeYellow = RGB(255, 255, 170);
constexpr COLORREF kNoticeText = RGB(40, 40, 40);
constexpr int kNoticePadX = 14;
constexpr int kNoticePadY = 7;

// The page spills to a temporary file past this many bytes: a 32-bit process has little room.
constexpr uint64_t kSpillThreshold = 96ull * 1024 * 1024;

std::FILE* OpenSpillFile() {
  wchar_t dir[MAX_PATH] = L"";
  wchar_t path[MAX_PATH] = L"";
  // With 0 as the number, GetTempFileNameW creates an empty file under a unique name, which
  // CreateFileW then reopens.
  if (!GetTempPathW(MAX_PATH, dir) || !GetTempFileNameW(dir, L"cvs", 0, path)) return nullptr;
  // Deleted by the system once closed.
  HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  // From here the CRT descriptor owns the handle; the handle is closed directly only when this
  // conversion fails.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "w+b");
  // Closing the descriptor also closes the handle, and the delete-on-close flag then removes the
  // file.
  if (!f) _close(fd);
  return f;
}

HFONT NoticeFont() { return win::Font(win::UiFont::kOverlayTips); }

SIZE TextSize(HWND w, const wchar_t* text) {
  HDC dc = GetDC(w);
  HGDIOBJ old = SelectObject(dc, NoticeFont());
  SIZE s{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &s);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  return s;
}

// The target on the live screen, seen through the core's ScrollTarget.
class WindowScrollTarget final : public scroll::ScrollTarget {
 public:
  WindowScrollTarget(const ScrollRequest& r, ScrollProgressWindow& progress, WheelLinesScope& wheel,
                     CursorClipScope& clip)
      : r_(r), progress_(progress), wheel_(wheel), clip_(clip) {
    // If the region has no positive size, no DIB is made and every grab fails.
    width_ = r.area.right - r.area.left;
    height_ = r.area.bottom - r.area.top;
    // Without a target window, the window under the region's centre is the one whose paint is
    // flushed before grabs.
    paint_window_ = r.window ? r.window
                             : WindowFromPoint(POINT{(r.area.left + r.area.right) / 2, (r.area.top + r.area.bottom) / 2});
    if (width_ > 0 && height_ > 0) {
      HDC screen = GetDC(nullptr);
      dib_ = win::CreateTopDownDib(width_, height_, &bits_);
      mem_ = CreateCompatibleDC(screen);
      old_ = SelectObject(mem_, dib_);
      ReleaseDC(nullptr, screen);
    }
  }
  ~WindowScrollTarget() override {
    if (mem_) {
      SelectObject(mem_, old_);
      DeleteDC(mem_);
    }
    if (dib_) DeleteObject(dib_);
  }

  // A grab taken while the target paints may show half of the old and half of the new content:
  // a grab counts once the next one, a moment later, shows the same pixels.
  bool Grab(scroll::PixelGrid& out) override {
    // There are up to five rechecks, 15 ms apart. After each mismatch the newer grab becomes out,
    // so if none match, the most recent grab is returned as good.
    if (!GrabOnce(out)) return false;
    for (int tries = 0; tries < 5; ++tries) {
      Sleep(15);
      if (!GrabOnce(check_)) return false;
      if (check_.px == out.px) return true;
      std::swap(out, check_);
    }
    return true;
  }

  void ScrollDown(scroll::ScrollMethod method, int clicks) override {
    switch (method) {
      case scroll::ScrollMethod::kMessages:
        // The message method needs a window with a vertical bar; without one this step sends
        // nothing.
        if (!r_.window || !(Style() & WS_VSCROLL)) break;
        Send(WM_VSCROLL, SB_LINEDOWN, 0);
        break;
      case scroll::ScrollMethod::kWheel: Wheel(); break;
      case scroll::ScrollMethod::kArrowClicks: ClickArrow(clicks); break;
    }
    if (r_.window) UpdateWindow(r_.window);
  }

  void ScrollToTop() override {
    if (!r_.window) return;
    Send(WM_VSCROLL, SB_TOP, 0);
    UpdateWindow(r_.window);
  }
  // Sideways only for windows with a scroll bar of their own that take its messages (not the
  // browsers that scroll by the wheel).
  bool HasHorizontalBar() override {
    return r_.window && (Style() & WS_HSCROLL) && !scroll::ScrolledByWheelOnly(r_.kind);
  }
  void ScrollRight() override {
    Send(WM_HSCROLL, SB_LINERIGHT, 0);
    UpdateWindow(r_.window);
  }
  void ScrollToLeft() override {
    Send(WM_HSCROLL, SB_LEFT, 0);
    UpdateWindow(r_.window);
  }
  int HorizontalPosition() override {
    // -1 means no usable position, whether there is no bar or the query failed.
    if (!HasHorizontalBar()) return -1;
    SCROLLINFO si{sizeof(si), SIF_POS};
    return GetScrollInfo(r_.window, SB_HORZ, &si) ? si.nPos : -1;
  }

  int VerticalPosition() override {
    if (!r_.window || !(Style() & WS_VSCROLL)) return -1;
    SCROLLINFO si{sizeof(si), SIF_POS};
    return GetScrollInfo(r_.window, SB_VERT, &si) ? si.nPos : -1;
  }
  int VerticalMaximum() override {
    if (!r_.window || !(Style() & WS_VSCROLL)) return -1;
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE};
    if (!GetScrollInfo(r_.window, SB_VERT, &si)) return -1;
    // Gives the highest position the thumb can reach: a range of 0 to 99 with a page of 20 gives
    // 99 - 19 = 80, and nMin is the floor.
    return std::max(si.nMin, si.nMax - std::max(0, static_cast<int>(si.nPage) - 1));
  }
  void Wait(int ms) override {
    // Messages are handled while waiting, so the notice and the stop keys keep working.
    if (ms > 0) win::WaitProcessingMessages(static_cast<DWORD>(ms));
  }
  int64_t NowMs() override { return static_cast<int64_t>(GetTickCount64()); }
  bool StopRequested() override {
    // Pending messages are handled first, so a stop key pressed since the last check has reached
    // the notice.
    win::ProcessPendingMessages();
    return progress_.stop_requested();
  }
  void BeforeStep() override { progress_.BringToFront(); }

 private:
  LONG_PTR Style() const { return r_.window ? GetWindowLongPtrW(r_.window, GWL_STYLE) : 0; }
  void Send(UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR unused = 0;
    // Gives up at once if the target is hung, otherwise after at most one second; the result is
    // ignored.
    SendMessageTimeoutW(r_.window, msg, wp, lp, SMTO_ABORTIFHUNG, 1000, &unused);
  }

  // One notch down, with the pointer inside the target (some programs scroll what lies under it).
  void Wheel() {
    wheel_.Fix();
    const RECT inner{r_.area.left + 1, r_.area.top + 1, r_.area.right - 1, r_.area.bottom - 1};
    POINT pt{};
    GetCursorPos(&pt);
    // If the pointer is outside the area it is moved 6 pixels inside the right edge, at a height
    // set by kind and never past the middle. For kMozilla that is 180 below the top, or 150 under
    // 500 high; for kOther it is 10, 50 or 100 by height. Example: kOther, 400 high, gives top +
    // 50.
    if (!PtInRect(&inner, pt)) {
      const int top = static_cast<int>(inner.top);
      const int middle = static_cast<int>(inner.top + inner.bottom) / 2;
      const int h = static_cast<int>(inner.bottom - inner.top);
      int y = middle;
      if (r_.kind == scroll::BrowserKind::kMozilla) {
        y = std::min(top + (h >= 500 ? 180 : 150), middle);
      } else if (r_.kind == scroll::BrowserKind::kOther) {
        y = std::min(top + (h < 300 ? 10 : h < 500 ? 50 : 100), middle);
      }
      pt = POINT{inner.right - 6, y};
      SetCursorPos(pt.x, pt.y);
    }
    // Without a target window the pointer is still placed, but no wheel message is sent.
    if (!r_.window) return;
    // One notch down: a delta of minus WHEEL_DELTA, with the pointer position in screen
    // coordinates.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(pt.x, pt.y));
    win::ProcessPendingMessages();
  }

  // Clicks on the scroll arrow the user showed, the pointer held on it meanwhile.
  void ClickArrow(int clicks) {
    SetCursorPos(r_.arrow.x, r_.arrow.y);
    // The pointer is clipped to the 2 x 2 square around the arrow so it stays there between
    // clicks; RunScrollCapture releases the clip after the session.
    clip_.Clip(RECT{r_.arrow.x - 1, r_.arrow.y - 1, r_.arrow.x + 1, r_.arrow.y + 1});
    for (int i = 0; i < clicks; ++i) {
      if (i > 0) Sleep(50);
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
      // SendInput without coordinates clicks wherever the pointer is, which is on the arrow.
      SendInput(1, &in, sizeof(in));
      Sleep(50);
      in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
      SendInput(1, &in, sizeof(in));
    }
    // Lets the target handle the clicks: 150 ms after one click, 250 ms after several.
    win::WaitProcessingMessages(clicks == 1 ? 150 : 250);
  }

  bool GrabOnce(scroll::PixelGrid& out) {
    if (!dib_ || !bits_) return false;
    if (paint_window_) UpdateWindow(paint_window_);
    HDC screen = GetDC(nullptr);
    const BOOL ok = BitBlt(mem_, 0, 0, width_, height_, screen, r_.area.left, r_.area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    if (!ok) return false;
    GdiFlush();
    if (out.width != width_ || out.height != height_) out.Resize(width_, height_);
    const auto* src = static_cast<const uint32_t*>(bits_);
    const size_t n = static_cast<size_t>(width_) * height_;
    // The top byte of each 32-bit pixel is cleared, so Grab compares colour alone; pixel i is at
    // row i / width, column i % width.
    for (size_t i = 0; i < n; ++i) out.px[i] = src[i] & 0xFFFFFF;
    return true;
  }

  const ScrollRequest& r_;
  ScrollProgressWindow& progress_;
  WheelLinesScope& wheel_;
  CursorClipScope& clip_;
  // The window that paints the target's pixels: the target, or in the custom method the window
  // under the region's middle; its pending paint is done before every grab.
  HWND paint_window_ = nullptr;
  scroll::PixelGrid check_;
  int width_ = 0;
  int height_ = 0;
  HBITMAP dib_ = nullptr;
  void* bits_ = nullptr;
  HDC mem_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

// ---- Scope guards ----

WheelLinesScope::WheelLinesScope() {
  // If the read fails, read_ stays false and Fix changes nothing.
  read_ = SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &user_value_, 0) != FALSE;
}

WheelLinesScope::~WheelLinesScope() {
  // The user's value is written back with SPIF_UPDATEINIFILE, whereas Fix sets the temporary value
  // without that flag.
  if (changed_) SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, user_value_, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

void WheelLinesScope::Fix() {
  if (fixed_ || !read_) return;
  fixed_ = true;
  // WheelLinesForCapture derives the capture value from the user's; if the two are equal, nothing
  // changes and nothing needs restoring.
  const unsigned wanted = scroll::WheelLinesForCapture(user_value_);
  if (wanted == user_value_) return;
  // Marked first: a set that half succeeds is still put back.
  changed_ = true;
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, wanted, nullptr, SPIF_SENDCHANGE);
  Sleep(50);
}

StopKeysScope::StopKeysScope(HWND owner) : owner_(owner) {
  const wchar_t* names[2] = {L"CVCapture1ScrollStopKey", L"CVCapture2ScrollStopKey"};
  const UINT keys[2] = {VK_ESCAPE, VK_SPACE};
  for (int i = 0; i < 2; ++i) {
    atoms_[i] = GlobalAddAtomW(names[i]);
    if (!atoms_[i]) continue;
    // Each key is registered on the notice window with no modifiers, so it reaches the notice
    // whichever window has the keyboard. String atoms lie from 0xC000 up, so subtracting 0xC000
    // gives an id in the range a program's own hot keys use.
    registered_[i] = RegisterHotKey(owner_, atoms_[i] - 0xC000, 0, keys[i]) != FALSE;
    // A key that cannot be registered gives up its atom and is left out, so IsStopKey ignores it.
    if (!registered_[i]) {
      GlobalDeleteAtom(atoms_[i]);
      atoms_[i] = 0;
    }
  }
}

StopKeysScope::~StopKeysScope() {
  for (int i = 0; i < 2; ++i) {
    if (registered_[i]) UnregisterHotKey(owner_, atoms_[i] - 0xC000);
    if (atoms_[i]) GlobalDeleteAtom(atoms_[i]);
  }
}

bool StopKeysScope::IsStopKey(WPARAM id) const {
  for (int i = 0; i < 2; ++i)
    if (registered_[i] && id == static_cast<WPARAM>(atoms_[i] - 0xC000)) return true;
  return false;
}

void CursorClipScope::Clip(const RECT& r) {
  ClipCursor(&r);
  clipped_ = true;
}

void CursorClipScope::Release() {
  // The clip is released only if this scope set one.
  if (clipped_) ClipCursor(nullptr);
  clipped_ = false;
}

void StartButtonScope::HideOver(const RECT& target) {
  HWND start = FindWindowW(L"Button", L"Start");
  if (!start || !IsWindowVisible(start)) return;
  RECT r{};
  GetWindowRect(start, &r);
  // Windows 150 or more pixels wide, or 80 or more high, are left alone.
  if (r.right - r.left >= 150 || r.bottom - r.top >= 80) return;
  // The window is hidden only if it straddles the target's top edge and overlaps it sideways: with
  // the target's top at 100, a window from 90 to 130 that overlaps horizontally is hidden.
  if (!(r.top < target.top && r.bottom > target.top && r.right > target.left && r.left < target.right)) return;
  ShowWindow(start, SW_HIDE);
  hidden_ = start;
}

StartButtonScope::~StartButtonScope() {
  // Shown again without activation, and only if the window still exists.
  if (hidden_ && IsWindow(hidden_)) ShowWindow(hidden_, SW_SHOWNA);
}

// ---- The progress notice ----

bool ScrollProgressWindow::Show(const RECT& target, const DesktopLayout& desktop) {
  win::Window::RegisterWindowClass(kProgressClass, 0, nullptr, LoadCursorW(nullptr, IDC_WAIT));
  // The window is created once and reused by later calls; if creation fails, Show returns false.
  if (!hwnd() && !Create(kProgressClass, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 10, 10)) return false;
  const SIZE text = TextSize(hwnd(), win::UiText(TextId::kScrollProgress));
  // The size is the text plus padding on each side: text of 200 x 16 gives a 228 x 30 notice.
  const geo::Size size{text.cx + 2 * kNoticePadX, text.cy + 2 * kNoticePadY};
  const geo::Rect screen = desktop.virtual_desktop;
  const geo::Point at = scroll::ProgressPosition({target.left, target.top, target.right, target.bottom}, screen, size);
  SetWindowPos(hwnd(), HWND_TOPMOST, at.x, at.y, size.width, size.height, SWP_SHOWWINDOW);
  UpdateWindow(hwnd());
  return true;
}

void ScrollProgressWindow::BringToFront() {
  if (!hwnd()) return;
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // Foreground is requested only when another window holds it.
  if (GetForegroundWindow() != hwnd()) SetForegroundWindow(hwnd());
}

void ScrollProgressWindow::OnPaint(HDC dc, const RECT&) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  HBRUSH back = CreateSolidBrush(kNoticeYellow);
  FillRect(dc, &rc, back);
  DeleteObject(back);
  RECT frame = rc;
  DrawEdge(dc, &frame, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_RECT);
  HGDIOBJ old = SelectObject(dc, NoticeFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kNoticeText);
  DrawTextW(dc, win::UiText(TextId::kScrollProgress), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

bool ScrollProgressWindow::OnKeyDown(WPARAM vk, LPARAM) {
  // Keys arrive here when the notice itself has the keyboard; the hot keys cover all other cases.
  if (vk == VK_ESCAPE || vk == VK_SPACE) {
    stop_requested_ = true;
    return true;
  }
  return false;
}

LRESULT ScrollProgressWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The low word of lParam holds the modifier flags, and only a press with none counts as a stop.
  if (msg == WM_HOTKEY && keys_ && keys_->IsStopKey(wp) && LOWORD(lp) == 0) {
    stop_requested_ = true;
    return 0;
  }
  // Clicking the notice does not activate it.
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return Window::HandleMessage(msg, wp, lp);
}

// ---- The capture ----

RECT ScrollAreaOf(HWND window, const RECT& bounds) {
  RECT area = bounds;
  const LONG_PTR style = window ? GetWindowLongPtrW(window, GWL_STYLE) : 0;
  // Takes off the system scroll bar sizes so the area holds only content, keeping at least one
  // pixel: a width of 0 to 300 with a 17-pixel bar gives right = 283.
  if (style & WS_VSCROLL) area.right = std::max(area.left + 1, area.right - GetSystemMetrics(SM_CXVSCROLL));
  if (style & WS_HSCROLL) area.bottom = std::max(area.top + 1, area.bottom - GetSystemMetrics(SM_CYHSCROLL));
  return area;
}

ScrollOutcome RunScrollCapture(const ScrollRequest& request, const DesktopLayout& desktop) {
  ScrollOutcome outcome;
  ScrollProgressWindow progress;
  progress.Show(request.area, desktop);
  // Declared after the notice so that they end before it (the keys are registered to it).
  StopKeysScope stop_keys(progress.hwnd());
  // The notice asks stop_keys whether a WM_HOTKEY id belongs to one of its keys.
  progress.AttachStopKeys(&stop_keys);
  WheelLinesScope wheel;
  CursorClipScope clip;
  StartButtonScope start_button;
  // For kChromeRender the wheel lines are fixed before the session starts, and a Start button
  // across the area's top edge is hidden.
  if (request.kind == scroll::BrowserKind::kChromeRender) {
    wheel.Fix();
    start_button.HideOver(request.area);
  }
  WindowScrollTarget target(request, progress, wheel, clip);
  scroll::SessionOptions options;
  // Custom regions scroll by arrow clicks, kinds that scroll only by the wheel use the wheel, and
  // all others use WM_VSCROLL messages.
  options.method = request.custom ? scroll::ScrollMethod::kArrowClicks
                   : scroll::ScrolledByWheelOnly(request.kind) ? scroll::ScrollMethod::kWheel
                                                               : scroll::ScrollMethod::kMessages;
  options.settle_delay_ms = request.settle_delay_ms;
  options.spill_threshold = kSpillThreshold;
  options.spill_opener = OpenSpillFile;
  scroll::ScrollSession session(target, options);
  outcome.report = session.Run();
  // The pointer is freed and the notice removed before the page image is built.
  clip.Release();
  progress.Destroy();
  // With no screen and no scroll at all, the outcome is returned without an image.
  if (outcome.report.end == scroll::SessionEnd::kNoScreen && !outcome.report.scrolled) return outcome;
  scroll::ScrollPage& page = session.page();
  outcome.page_height = page.height();
  const int rows = page.MaxImageRows();
  outcome.cut_to_limit = page.height() > rows;
  // keep_whole_page is optional; when it is set, it receives the full page and the row limit
  // before the cut.
  if (outcome.cut_to_limit && request.keep_whole_page) request.keep_whole_page(page, rows);
  // The row limit is passed only when cutting, and -1 otherwise; if TakeImage fails, outcome.image
  // is left empty.
  auto image = page.TakeImage(kMaxImagePixels, outcome.cut_to_limit ? rows : -1);
  if (image) outcome.image = std::move(*image);
  return outcome;
}

}  // namespace cv::capture
