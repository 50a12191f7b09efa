#include "capture/capture_overlay.h"

#include <windowsx.h>

#include <cstring>

#include "common/dib_section.h"
#include "common/message_pump.h"
#include "core/capture/desktop.h"
#include "core/image/transform.h"

#include "common/stage_clock.h"

namespace cv::capture {

namespace {
constexpr wchar_t kOverlayClass[] = L"CorvaneCaptureOverlay";
constexpr UINT kMsgActivate = WM_APP + 20;
}  // namespace

CaptureOverlay::CaptureOverlay(const Image& frozen, const DesktopLayout& desktop)
    : frozen_(frozen), desktop_(desktop) {
  HDC screen = GetDC(nullptr);
  frozen_dc_ = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
}

void CaptureOverlay::AdoptScreenBitmap(ScreenBitmap bitmap) {
  BITMAP info{};
  if (frozen_old_ || !frozen_dc_ || !bitmap.get() || !GetObjectW(bitmap.get(), sizeof(info), &info) ||
      info.bmWidth != frozen_.width() || info.bmHeight != frozen_.height() || info.bmBitsPixel != 32) {
    return;
  }
  frozen_bitmap_ = bitmap.release();
  frozen_old_ = SelectObject(frozen_dc_, frozen_bitmap_);
}

void CaptureOverlay::PrepareFrozenBitmap() {
  if (frozen_old_ || !frozen_dc_ || frozen_.view().format() != PixelFormat::kBgr24) return;
  // The frozen screen lives in a DIB section, so restoring and repainting are single blits. It has
  // the screen's own 32 bits per pixel: a blit to the screen then needs no conversion.
  void* bits = nullptr;
  frozen_bitmap_ = win::CreateTopDownDib(frozen_.width(), frozen_.height(), &bits);
  if (!frozen_bitmap_ || !bits) return;
  const int w = frozen_.width();
  for (int y = 0; y < frozen_.height(); ++y) {
    UnpackBgrRow(frozen_.view().row(y), static_cast<uint8_t*>(bits) + static_cast<size_t>(w) * 4 * static_cast<size_t>(y), w);
  }
  frozen_old_ = SelectObject(frozen_dc_, frozen_bitmap_);
}

CaptureOverlay::~CaptureOverlay() {
  if (frozen_old_) SelectObject(frozen_dc_, frozen_old_);
  if (frozen_dc_) DeleteDC(frozen_dc_);
  if (frozen_bitmap_) DeleteObject(frozen_bitmap_);
}

bool CaptureOverlay::RunModal() {
  PrepareFrozenBitmap();
  RegisterWindowClass(kOverlayClass, CS_DBLCLKS, nullptr, nullptr, nullptr, nullptr);
  const geo::Rect v = desktop_.virtual_desktop;
  if (!Create(kOverlayClass, L"Corvane Capture", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, v.left, v.top,
              v.Width(), v.Height())) {
    return false;
  }
  ShowWindow(hwnd(), SW_SHOW);
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(hwnd());
  PostMessageW(hwnd(), kMsgActivate, 0, 0);
  MSG msg;
  while (!done_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (!done_) PostQuitMessage(0);  // WM_QUIT arrived: pass it on to the main loop
  Destroy();
  return result_;
}

void CaptureOverlay::EndOverlay(bool with_result) {
  result_ = with_result;
  done_ = true;
  active_ = false;
  ShowWindow(hwnd(), SW_HIDE);
  PostMessageW(hwnd(), WM_NULL, 0, 0);  // wakes the modal loop
}

geo::Point CaptureOverlay::PointerPosition() const {
  POINT pt{0, 0};
  GetCursorPos(&pt);
  return ToDesktopRelative(desktop_, geo::Point{pt.x, pt.y});
}

void CaptureOverlay::NudgePointer(int dx, int dy) {
  POINT pt{0, 0};
  GetCursorPos(&pt);
  const geo::Point to = cv::NudgePointer(desktop_, {pt.x, pt.y}, dx, dy);
  SetCursorPos(to.x, to.y);
}

bool CaptureOverlay::NudgeByArrowKey(WPARAM vk) {
  switch (vk) {
    case VK_UP: NudgePointer(0, -1); return true;
    case VK_DOWN: NudgePointer(0, 1); return true;
    case VK_LEFT: NudgePointer(-1, 0); return true;
    case VK_RIGHT: NudgePointer(1, 0); return true;
    default: return false;
  }
}

void CaptureOverlay::Activate() {
  if (!activation_pending_) return;
  activation_pending_ = false;
  // A full-screen window shown while another program has the foreground does not get the keyboard
  // until it is clicked; take the foreground the polite way first, then by a click if needed.
  SetForegroundWindow(hwnd());
  if (GetForegroundWindow() != hwnd()) ClickForForeground();
  SetFocus(hwnd());
  // Mouse messages that queued up before now belong to no one.
  MSG m;
  while (PeekMessageW(&m, hwnd(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  active_ = true;
  OverlayMouseMove(PointerPosition());
}

void CaptureOverlay::ClickForForeground() {
  // The click goes to the overlay's bottom-right pixel, once the overlay is the window there.
  RECT r;
  GetWindowRect(hwnd(), &r);
  const POINT target{r.right - 1, r.bottom - 1};
  Sleep(100);
  const DWORD shown_wait = GetTickCount();
  while (WindowFromPoint(target) != hwnd() && GetTickCount() - shown_wait < 1000) {
    win::ProcessPendingMessages();
    Sleep(10);
  }
  if (WindowFromPoint(target) != hwnd()) return;
  POINT old;
  GetCursorPos(&old);
  SetCursorPos(target.x, target.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // The synthetic click reaches the queue some time after it was sent: it is swallowed when it
  // arrives, and the overlay starts counting clicks only after its button-up was seen (or after a
  // second without it), so it can never count as the user's.
  swallowing_click_ = true;
  SendInput(2, inputs, sizeof(INPUT));
  const DWORD sent = GetTickCount();
  while (swallowing_click_ && GetTickCount() - sent < 1000) {
    win::ProcessPendingMessages();
    if (swallowing_click_) Sleep(5);
  }
  swallowing_click_ = false;
  SetCursorPos(old.x, old.y);
}

LRESULT CaptureOverlay::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  const geo::Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case kMsgActivate:
      Activate();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        SetCursor(OverlayCursor());
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      if (active_) OverlayMouseMove(p);
      return 0;
    case WM_LBUTTONDOWN:
      if (swallowing_click_) return 0;
      [[fallthrough]];
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (active_) OverlayButtonDown(msg, p);
      return 0;
    case WM_LBUTTONUP:
      if (swallowing_click_) {
        swallowing_click_ = false;  // the synthetic click is over
        return 0;
      }
      [[fallthrough]];
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (active_) OverlayButtonUp(msg, p);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wp == VK_ESCAPE) {
        EndOverlay(false);
        return 0;
      }
      if (active_ && OverlayKey(wp)) return 0;
      break;
    case WM_CLOSE:
      EndOverlay(false);
      return 0;
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

void CaptureOverlay::OnPaint(HDC dc, const RECT&) {
  BitBlt(dc, 0, 0, frozen_.width(), frozen_.height(), frozen_dc_, 0, 0, SRCCOPY);
  OverlayPaint(dc);
  if (!painted_) {
    GdiFlush();
    win::NoteStage("overlay-painted");
    painted_ = true;
  }
}

}  // namespace cv::capture
