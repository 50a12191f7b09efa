/*
 * Binds each Window object to its HWND and turns raw messages into calls of its virtual handlers.
 * StaticProc stores the object pointer passed to CreateWindowExW in GWLP_USERDATA on WM_NCCREATE,
 * looks it up for every later message, and clears the link on WM_NCDESTROY. The destructor clears
 * it before destroying a window that is still alive. Timer drives SetTimer and KillTimer on its
 * owner's window.
 */
#include "common/window.h"

#include <windowsx.h>

namespace cv::win {

Window::~Window() {
  if (hwnd_) {
    // The link is cleared first so the messages DestroyWindow sends go to DefWindowProcW, not to
    // an object whose derived parts have already been destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
}

bool Window::RegisterWindowClass(const wchar_t* class_name, UINT style, HICON icon, HCURSOR cursor,
                                 HBRUSH background, HICON small_icon) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{sizeof(existing)};
  // An existing class is kept as it is, so a later call with another style or icon changes
  // nothing.
  if (GetClassInfoExW(instance, class_name, &existing)) return true;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.style = style;
  wc.lpfnWndProc = &Window::StaticProc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hIconSm = small_icon;
  wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = class_name;
  return RegisterClassExW(&wc) != 0;
}

bool Window::Create(const wchar_t* class_name, const wchar_t* title, DWORD style, DWORD ex_style, int x, int y,
                    int width, int height, HWND parent, HMENU menu) {
  HWND hwnd = CreateWindowExW(ex_style, class_name, title, style, x, y, width, height, parent, menu,
                              GetModuleHandleW(nullptr), this);
  return hwnd != nullptr;
}

void Window::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
}

Window* Window::FromHandle(HWND hwnd) {
  return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK Window::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* self = nullptr;
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    self = static_cast<Window*>(cs->lpCreateParams);
    if (self) {
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = FromHandle(hwnd);
  }
  // Messages that arrive before the link exists or after it is cleared go to the default
  // procedure.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);

  LRESULT result = 0;
  // If a handler throws, WM_NCCREATE still answers TRUE so creation goes on; any other message
  // answers 0.
  try {
    result = self->HandleMessage(msg, wp, lp);
  } catch (...) {
    // Errors in user-interface handlers are swallowed: the event that raised them just ends.
    result = (msg == WM_NCCREATE) ? TRUE : 0;
  }
  // The link is cleared after the handler, so OnDestroy and the last messages still reach the
  // object; afterwards hwnd() is null and Destroy does nothing.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

LRESULT Window::DefaultHandling(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT Window::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // Returning -1 from WM_CREATE makes CreateWindowExW return null, so Create reports false.
      return OnCreate() ? 0 : -1;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      // The window is destroyed only when OnClose agrees; returning 0 without DefWindowProcW
      // leaves a refused window open.
      if (OnClose()) DestroyWindow(hwnd_);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      OnPaint(dc, ps.rcPaint);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_SIZE:
      OnSize(LOWORD(lp), HIWORD(lp));
      // WM_SIZE, and any command, mouse or key message the handler declines, also reach
      // DefWindowProcW.
      break;
    case WM_TIMER:
      OnTimer(wp);
      return 0;
    case WM_COMMAND:
      if (OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp))) return 0;
      break;
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      // A null COPYDATASTRUCT answers 0 without calling the handler.
      return cds ? OnCopyData(reinterpret_cast<HWND>(wp), *cds) : 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (OnMouse(msg, pt, wp)) return 0;
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKeyDown(wp, lp)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void Timer::Start(UINT interval_ms) {
  // Without a window, nothing starts and interval_ keeps its old value.
  if (!owner_.hwnd()) return;
  interval_ = interval_ms;
  // SetTimer with the same window and id replaces a running timer, which is how a restart changes
  // the interval.
  running_ = SetTimer(owner_.hwnd(), id_, interval_ms, nullptr) != 0;
}

void Timer::Stop() {
  if (running_ && owner_.hwnd()) KillTimer(owner_.hwnd(), id_);
  running_ = false;
}

}  // namespace cv::win
