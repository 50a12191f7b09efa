/*
 * Shows a full-screen overlay over a frozen desktop with a lens child window that magnifies the
 * area around the pointer. On creation a worker thread resamples each monitor's part of the frozen
 * image at the configured ratio, or at a lower one when memory is short. StartLens waits for that
 * work, confines the pointer to its monitor, animates the lens in and paints it. Pointer moves,
 * arrow and page keys, and the wheel move the lens. Clicks, keys, Alt released alone and WM_CLOSE
 * end through Close, which can animate out. The static g_open keeps RunScreenMagnifier from
 * opening a second magnifier while one is open.
 */
#include "tools/magnifier.h"

#include <algorithm>
#include <string>

#include "capture/screen_grab.h"
#include "common/cursors.h"
#include "common/dpi.h"
#include "common/message_pump.h"
#include "common/stage_clock.h"
#include "common/ui_text.h"
#include "core/capture/desktop.h"
#include "core/image/resample.h"
#include "core/image/transform.h"

namespace cv::tools {
namespace {

constexpr wchar_t kLensClass[] = L"CorvaneMagnifierLens";
// While the automatic start is pending, this timer fires every 50 ms until the overlay is active.
constexpr UINT_PTR kClickTimer = 1;
// The same corner size is used for the lens region and its border, so the two match.
constexpr int kCorner = 18;
// May still hold a destroyed window's handle, which is why readers check it with IsWindow.
HWND g_open = nullptr;

geo::Size SizeOf(const geo::Rect& r) { return {r.Width(), r.Height()}; }

}  // namespace

MagnifierOptions MagnifierOptions::FromSettings(const TProgramSettings& s) {
  MagnifierOptions o;
  o.smooth = s.Get(prog::SmoothMagnifier);
  o.crosshair = s.Get(prog::MagnifierCrossHair);
  // The zoom ratio also depends on the crosshair and smoothing settings, not just the ratio
  // setting.
  o.ratio = MagnifierZoomRatio(s.Get(prog::MagnifierRatio), o.crosshair, o.smooth);
  o.size = MagnifierLensSize(s.Get(prog::MagnifierSize));
  o.shape_setting = s.Get(prog::MagnifierShape);
  o.half_height = s.Get(prog::MagnifierHalfHeight);
  o.hair_type = s.Get(prog::MagnifierHairType);
  o.hair_thin = s.Get(prog::MagnifierHairThin);
  o.border = s.Get(prog::MagnifierBorder);
  o.pixel_move = s.Get(prog::MagnifierPixelMove);
  return o;
}

// The lens window: paints through a buffer; the pointer passes through it to the overlay.
class TScreenMagnifier::Lens final : public win::Window {
 public:
  explicit Lens(TScreenMagnifier& owner) : owner_(owner) {}
  bool Create(HWND parent) {
    RegisterWindowClass(kLensClass, 0, nullptr, nullptr, nullptr);
    // Created hidden at 1 by 1; StartLens gives it its real size and shape.
    return Window::Create(kLensClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 1, 1, parent);
  }
  // Draws into the window's own device context at once (the animation's steps).
  template <typename Draw>
  void DrawNow(Draw draw) {
    RECT rc;
    GetClientRect(hwnd(), &rc);
    HDC dc = GetDC(hwnd());
    draw(dc, rc.right, rc.bottom);
    ReleaseDC(hwnd(), dc);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // Input passes through to the overlay. Skipping the erase avoids flicker, because PaintLens
    // fills the whole area.
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    if (msg == WM_ERASEBKGND) return 1;
    return Window::HandleMessage(msg, wp, lp);
  }
  // Buffered like the colour picker's panel: PaintLens draws into a memory bitmap, which is copied
  // in one BitBlt.
  void OnPaint(HDC screen, const RECT&) override {
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0) return;
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP buffer = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, buffer);
    owner_.PaintLens(dc, w, h);
    BitBlt(screen, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteObject(buffer);
    DeleteDC(dc);
    win::NoteStage("lens-painted");
  }

 private:
  TScreenMagnifier& owner_;
};

// Keeps one entry per monitor, with ratio 0 meaning no enlarged image yet. The virtual-desktop
// fallback keeps zoomed_ non-empty, so index current_ = 0 is always valid.
TScreenMagnifier::TScreenMagnifier(const Image& frozen, const DesktopLayout& desktop, const MagnifierOptions& options,
                                   bool start_at_once)
    : CaptureOverlay(frozen, desktop), options_(options), start_at_once_(start_at_once) {
  for (const auto& m : desktop.monitors) zoomed_.push_back(Zoomed{m.bounds, 0, {}});
  if (zoomed_.empty()) zoomed_.push_back(Zoomed{desktop.virtual_desktop, 0, {}});
  // With an automatic start, the cursor is hidden from the beginning.
  cursor_hidden_ = start_at_once_;
}

// Waits for the worker thread and joins it before the members it writes go away, then releases the
// cursor clip if the lens was showing.
TScreenMagnifier::~TScreenMagnifier() {
  WaitPrepared();
  if (preparation_.joinable()) preparation_.join();
  if (magnifying_) ClipCursor(nullptr);
  // Clears g_open only when it is this window or stale, so another open magnifier is not
  // forgotten.
  if (g_open == hwnd() || !IsWindow(g_open)) g_open = nullptr;
}

HWND TScreenMagnifier::OpenWindow() { return g_open && IsWindow(g_open) ? g_open : nullptr; }

bool TScreenMagnifier::OnCreate() {
  // Recorded before the lens exists, so OpenWindow already sees this magnifier while it starts.
  g_open = hwnd();
  lens_ = std::make_unique<Lens>(*this);
  if (!lens_->Create(hwnd())) return false;
  // The enlarged images are made while the user finds the place to look at.
  preparation_ = std::thread([this] { Prepare(); });
  if (start_at_once_) {
    // click_pending_ blocks clicks until the timer has started the lens.
    click_pending_ = true;
    SetTimer(hwnd(), kClickTimer, 50, nullptr);
  }
  return true;
}

// Fills one enlarged image per monitor from the frozen image, then sets prepared_.
void TScreenMagnifier::Prepare() {
  const ResampleFilter filter = options_.smooth ? ResampleFilter::kBilinear : ResampleFilter::kNearest;
  const geo::Point origin = desktop().origin();
  win::NoteStage("magnifier-preparing");
  for (Zoomed& z : zoomed_) {
    // Monitor bounds are in screen coordinates; subtracting the desktop origin gives frozen-image
    // coordinates.
    const geo::Rect rel = z.monitor.Offset(-origin.x, -origin.y);
    const ConstImageView part = frozen().view().Sub(Rect{rel.left, rel.top, rel.Width(), rel.Height()});
    if (part.width() <= 0 || part.height() <= 0) continue;
    // An enlarged 4K monitor can take hundreds of megabytes: take a lower ratio when that will not
    // fit, and again when the memory cannot be had after all.
    const geo::Size size{part.width(), part.height()};
    // Ratios above the configured one and sizes over kZoomedImageBudget are skipped. For example,
    // a configured ratio of 4 whose image exceeds the budget tries 3.0 next. If nothing succeeds,
    // the ratio stays 0 and PaintLens shows the no-memory text.
    for (double r : {options_.ratio, 3.0, 2.5, 2.0, 1.5}) {
      if (r > options_.ratio || ZoomedImageBytes(ZoomedSize(size, r)) > kZoomedImageBudget) continue;
      const geo::Size zsize = ZoomedSize(size, r);
      auto zoomed = Resample(part, zsize.width, zsize.height, filter);
      // Only 24-bit BGR is accepted, because PaintLens hands these rows to SetDIBitsToDevice as
      // 24-bit pixels.
      if (zoomed && zoomed->view().format() == PixelFormat::kBgr24) {
        z.image = std::move(*zoomed);
        z.ratio = r;
        break;
      }
    }
    win::NoteStage("magnifier-monitor-prepared");
  }
  prepared_ = true;
}

void TScreenMagnifier::WaitPrepared() {
  while (preparation_.joinable() && !prepared_) Sleep(50);
}

LensShape TScreenMagnifier::shape() const { return MagnifierLensShape(options_.size, options_.shape_setting); }

// The lens rectangle in screen coordinates, for the current pointer and monitor.
geo::Rect TScreenMagnifier::LensScreenRect() const {
  return LensRect(pointer_, monitor(), options_.size, shape(), options_.half_height);
}

HCURSOR TScreenMagnifier::OverlayCursor() {
  // A null cursor hides the pointer while the lens shows where it is.
  return cursor_hidden_ ? nullptr : win::GetProgramCursor(win::kCursorMagnifier);
}

void TScreenMagnifier::StartLens() {
  // Shows a wait cursor, because WaitPrepared below may block.
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  POINT pt{0, 0};
  GetCursorPos(&pt);
  pointer_ = {pt.x, pt.y};
  current_ = 0;
  // Uses the last monitor that contains the pointer, or monitor 0 when none does.
  for (size_t i = 0; i < zoomed_.size(); ++i) {
    if (zoomed_[i].monitor.Contains(pointer_)) current_ = i;
  }
  const geo::Rect lens = LensScreenRect();
  const geo::Rect at = ToDesktopRelative(desktop(), lens);
  // SWP_NOREDRAW is used because the lens is still hidden and is painted after the animation.
  SetWindowPos(lens_->hwnd(), HWND_TOP, at.left, at.top, at.Width(), at.Height(), SWP_NOACTIVATE | SWP_NOREDRAW);
  const LensShape s = shape();
  HRGN region = nullptr;
  // Regions exclude their right and bottom edges, hence the +1. No region gives a plain rectangle.
  if (s == LensShape::kRounded) region = CreateRoundRectRgn(0, 0, at.Width() + 1, at.Height() + 1, kCorner, kCorner);
  if (s == LensShape::kCircle) region = CreateEllipticRgn(0, 0, at.Width() + 1, at.Height() + 1);
  SetWindowRgn(lens_->hwnd(), region, FALSE);
  // zoomed_ is read from here on, so the worker must have finished.
  WaitPrepared();
  cursor_hidden_ = true;
  SetCursor(nullptr);
  magnifying_ = true;
  // The pointer is confined to the monitor whose enlarged image the lens shows.
  const RECT clip{monitor().left, monitor().top, monitor().right, monitor().bottom};
  ClipCursor(&clip);
  ShowWindow(lens_->hwnd(), SW_SHOWNA);
  Animate(true);
  InvalidateRect(lens_->hwnd(), nullptr, FALSE);
  UpdateWindow(lens_->hwnd());
  // The start time lets LeftReleaseCloses decide whether a left release right after the start
  // closes the lens.
  shown_at_ = GetTickCount64();
}

// Animates with stretched copies of the frozen image itself; a monitor without an enlarged image
// gets no animation.
void TScreenMagnifier::Animate(bool zoom_in) {
  const Zoomed& z = zoomed_[current_];
  if (z.ratio <= 0) return;
  const geo::Rect lens = LensScreenRect();
  const geo::Size size = SizeOf(lens);
  const LensSource source = LensSourceFor(pointer_, z.monitor, size, shape(), z.ratio, geo::Size{z.image.width(), z.image.height()});
  const geo::Point o = desktop().origin();
  // own is the lens's own area and view is the part of the monitor the magnified lens shows, both
  // converted to frozen-image coordinates.
  const geo::Rect own = lens.Offset(-o.x, -o.y);
  const geo::Rect view = LensViewOnScreen(source, size, z.monitor, z.ratio).Offset(-o.x, -o.y);
  // In: five stretched steps from the lens's own area to the magnified view; the real paint is the
  // sixth. Out: four steps back, then the area 1:1.
  const int steps = zoom_in ? 6 : 5;
  const int last = 5;
  for (int i = 1; i <= last; ++i) {
    const geo::Rect src = zoom_in ? ZoomStepRect(own, view, i, steps) : ZoomStepRect(view, own, i, steps);
    lens_->DrawNow([&](HDC dc, int w, int h) {
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, 0, 0, w, h, frozen_dc(), src.left, src.top, std::max(src.Width(), 1), std::max(src.Height(), 1),
                 SRCCOPY);
    });
    // GdiFlush puts each frame on screen before the 15 ms pause. After the last zoom-in frame an
    // extra pause keeps it visible before the real paint.
    GdiFlush();
    if (i < last) Sleep(15);
  }
  if (zoom_in) Sleep(15);
}

void TScreenMagnifier::PaintLens(HDC dc, int w, int h) {
  RECT all{0, 0, w, h};
  // The black fill shows wherever the enlarged image does not reach, such as beyond the monitor's
  // edges.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const Zoomed& z = zoomed_[current_];
  const LensShape s = shape();
  if (z.ratio <= 0 || z.image.width() == 0) {
    HGDIOBJ old_font = SelectObject(dc, win::Font(win::UiFont::kDialog));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring text = win::UiText(TextId::kMagnifierNoMemory);
    DrawTextW(dc, text.c_str(), -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old_font);
  } else {
    const geo::Size zoomed{z.image.width(), z.image.height()};
    const LensSource src = LensSourceFor(pointer_, z.monitor, {w, h}, s, z.ratio, zoomed);
    if (src.copy.width > 0 && src.copy.height > 0) {
      BITMAPINFO bmi{};
      bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
      bmi.bmiHeader.biWidth = zoomed.width;
      // The header describes only the copied block: full image width for the row stride, a
      // negative height for top-down rows, and bits starting at row origin.y. So only those rows
      // are passed, with the source column at origin.x.
      bmi.bmiHeader.biHeight = -src.copy.height;  // the rows from the block's top, top-down
      bmi.bmiHeader.biPlanes = 1;
      bmi.bmiHeader.biBitCount = 24;
      bmi.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, src.offset.x, src.offset.y, src.copy.width, src.copy.height, src.origin.x, 0, 0,
                        src.copy.height, z.image.row(src.origin.y), &bmi, DIB_RGB_COLORS);
    }
    if (options_.crosshair) {
      const CrosshairPen pen = CrosshairPenFor(z.ratio, options_.smooth, options_.hair_thin);
      const geo::Point c = CrosshairCentre(pointer_, z.monitor, z.ratio);
      // The crosshair centre is in enlarged-image coordinates; subtracting the source origin and
      // adding the draw offset places it in the lens. pen.shift centres a wide pen on the pixel.
      const int x = c.x - src.origin.x + src.offset.x + pen.shift;
      const int y = c.y - src.origin.y + src.offset.y + pen.shift;
      HPEN p = CreatePen(PS_SOLID, pen.width, RGB(0, 255, 255));
      HGDIOBJ old_pen = SelectObject(dc, p);
      const int old_rop = SetROP2(dc, R2_XORPEN);
      // hair_type 2 leaves out the horizontal line and 1 the vertical one; any other value draws
      // both.
      if (options_.hair_type != 2) {
        MoveToEx(dc, src.offset.x, y, nullptr);
        LineTo(dc, src.offset.x + src.copy.width, y);
      }
      if (options_.hair_type != 1) {
        MoveToEx(dc, x, src.offset.y, nullptr);
        LineTo(dc, x, src.offset.y + src.copy.height);
      }
      SetROP2(dc, old_rop);
      SelectObject(dc, old_pen);
      DeleteObject(p);
    }
  }
  if (options_.border && s != LensShape::kMonitor) {
    HPEN p = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ old_pen = SelectObject(dc, p);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    switch (s) {
      case LensShape::kRounded: RoundRect(dc, 0, 0, w, h, kCorner, kCorner); break;
      case LensShape::kCircle: Ellipse(dc, 0, 0, w, h); break;
      // The strip's rectangle reaches one pixel past each side, so only its top and bottom edges
      // show.
      case LensShape::kStrip: Rectangle(dc, -1, 0, w + 1, h); break;
      default: Rectangle(dc, 0, 0, w, h); break;
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(p);
  }
}

void TScreenMagnifier::UpdateLens() {
  if (!magnifying_) return;
  win::NoteStage("lens-move");
  POINT pt{0, 0};
  GetCursorPos(&pt);
  // pointer_ stays inside the current monitor even if the real cursor is reported outside it.
  pointer_ = ClampToMonitor({pt.x, pt.y}, monitor());
  // With a lens size of 0 the lens window is not moved; only its content follows the pointer.
  if (options_.size > 0) {
    const geo::Rect at = ToDesktopRelative(desktop(), LensScreenRect());
    SetWindowPos(lens_->hwnd(), nullptr, at.left, at.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOREDRAW);
    // What the lens uncovered shows the frozen screen again.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  InvalidateRect(lens_->hwnd(), nullptr, FALSE);
  UpdateWindow(lens_->hwnd());
}

void TScreenMagnifier::MovePointerTo(geo::Point screen) {
  if (!magnifying_) return;
  const geo::Point to = ClampToMonitor(screen, monitor());
  // Moves the real cursor too, so the next mouse message agrees with pointer_.
  SetCursorPos(to.x, to.y);
  UpdateLens();
}

void TScreenMagnifier::Close(bool zoom_out) {
  // Runs only once; later calls from keys, buttons or WM_CLOSE return at once.
  if (closing_) return;
  closing_ = true;
  KillTimer(hwnd(), kClickTimer);
  // Cancels a pending automatic start, so the timer cannot open the lens during closing.
  click_pending_ = false;
  if (magnifying_) {
    if (zoom_out) Animate(false);
    ShowWindow(lens_->hwnd(), SW_HIDE);
    ClipCursor(nullptr);
    magnifying_ = false;
    UpdateWindow(hwnd());
  }
  // Restores the arrow cursor, which StartLens had set to none.
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  EndOverlay(false);
}

void TScreenMagnifier::OverlayMouseMove(geo::Point) { UpdateLens(); }

void TScreenMagnifier::OverlayButtonDown(UINT button_msg, geo::Point) {
  // Clicks are ignored while the automatic start is pending or the magnifier is closing.
  if (click_pending_ || closing_) return;  // the automatic start comes first
  if (button_msg == WM_LBUTTONDOWN) {
    // The left button toggles: it starts the lens, or closes it with the zoom-out animation. The
    // middle button closes, animating only when the lens is showing.
    if (magnifying_) Close(true);
    else StartLens();
  } else if (button_msg == WM_MBUTTONDOWN) {
    Close(magnifying_);
  }
}

void TScreenMagnifier::OverlayButtonUp(UINT button_msg, geo::Point) {
  if (click_pending_ || closing_) return;
  if (button_msg == WM_RBUTTONUP) {
    Close(magnifying_);
  } else if (button_msg == WM_LBUTTONUP && magnifying_ && LeftReleaseCloses(shown_at_, GetTickCount64())) {
    Close(true);
  }
}

bool TScreenMagnifier::Key(WPARAM vk) {
  const auto move = [&](MagnifierMove m) {
    MovePointerTo(MagnifierMovePointer(pointer_, monitor(), m, options_.pixel_move));
  };
  // Every key clears the Alt flag, so Alt closes on release only when no other key came between.
  alt_pressed_ = false;
  switch (vk) {
    case VK_LEFT: move(MagnifierMove::kLeft); break;
    case VK_RIGHT: move(MagnifierMove::kRight); break;
    case VK_UP: move(MagnifierMove::kUp); break;
    case VK_DOWN: move(MagnifierMove::kDown); break;
    case VK_PRIOR: move(MagnifierMove::kPageUp); break;
    case VK_NEXT: move(MagnifierMove::kPageDown); break;
    case VK_HOME:
    // Shift does the same as Home; Ctrl is ignored; any other unlisted key closes the magnifier.
    case VK_SHIFT: move(MagnifierMove::kHome); break;
    case VK_END: move(MagnifierMove::kEnd); break;
    case VK_CONTROL: break;
    case VK_MENU: alt_pressed_ = true; break;
    default: Close(magnifying_); break;
  }
  return true;
}

LRESULT TScreenMagnifier::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // System key presses such as Alt come here too, so they reach Key instead of the default
      // handling.
      if (!closing_) Key(wp);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wp == VK_MENU && alt_pressed_ && !closing_) Close(magnifying_);
      return 0;
    // Swallowed so Alt combinations do not reach default system handling.
    case WM_SYSCHAR:
      return 0;
    case WM_MOUSEWHEEL: {
      if (!magnifying_ || closing_) return 0;
      // The wheel step comes from the ratio actually prepared for this monitor, or from the
      // configured ratio when preparation failed.
      const int step = MagnifierWheelStep(zoomed_[current_].ratio > 0 ? zoomed_[current_].ratio : options_.ratio);
      const int dir = GET_WHEEL_DELTA_WPARAM(wp) < 0 ? 1 : -1;
      // The high bit of GetKeyState marks a key as down, so >= 0 means Alt is up. Ctrl alone moves
      // sideways; anything else moves up or down. A downward turn moves right or down.
      const bool ctrl_only = (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) && !(GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) &&
                             GetKeyState(VK_MENU) >= 0;
      MovePointerTo(ctrl_only ? geo::Point{pointer_.x + dir * step, pointer_.y}
                              : geo::Point{pointer_.x, pointer_.y + dir * step});
      return 0;
    }
    case WM_TIMER:
      if (wp == kClickTimer) {
        // Returning early leaves the timer running, so the check repeats in 50 ms.
        if (!active()) return 0;  // not in the foreground yet: again in 50 ms
        KillTimer(hwnd(), kClickTimer);
        click_pending_ = false;
        if (!closing_ && !magnifying_) StartLens();
        return 0;
      }
      break;
    case WM_CLOSE:
      Close(magnifying_);
      return 0;
    default:
      break;
  }
  return CaptureOverlay::HandleMessage(msg, wp, lp);
}

void RunScreenMagnifier(const TProgramSettings& settings, bool by_hotkey) {
  // Does nothing while a magnifier is already open.
  if (TScreenMagnifier::OpenWindow()) return;
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabFrozenDesktop(desktop, false);
  if (!grab) return;
  // The colours are inverted in the grabbed image itself, before the overlay paints it.
  if (settings.Get(prog::NegativeMagnifier)) Negate(grab->image.view());
  // Mouse messages from before the screen was frozen are stale.
  MSG m;
  // Drains every queued mouse message, so none reaches the new overlay.
  while (PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  {
    // The lens opens at once only when started by hotkey with area selection turned off; otherwise
    // the first left click opens it.
    const bool at_once = by_hotkey && !settings.Get(prog::SelectMagArea);
    TScreenMagnifier magnifier(grab->image, desktop, MagnifierOptions::FromSettings(settings), at_once);
    magnifier.RunModal();
  }
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

}  // namespace cv::tools
