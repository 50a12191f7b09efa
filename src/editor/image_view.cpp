/*
 * A scrollable, zoomable child control that shows an image it does not copy: it holds the caller's
 * Image pointer. Every change of zoom, scroll or size goes through view::LayOutView or
 * view::ZoomAbout to a ViewState. Apply then sets zoom_, the scroll bars and mapping_ from that
 * state, either repaints or shifts the pixels already on screen, and tells the listener. Painting
 * renders only the dirty area through view::RenderView into a reusable 32-bit back buffer, adds
 * the label and the listener's overlay, then blits the result. Mouse drags, the wheel, keys and
 * touch gestures scroll or zoom. The listener gets the first chance at most input.
 */
#include "editor/image_view.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "common/cursors.h"
#include "common/dib_section.h"
#include "common/dpi.h"

namespace cv::editor {

namespace {

constexpr wchar_t kViewClass[] = L"CorvaneImageView";
// These steps are in the same units as the scroll positions handed to ScrollBy and ScrollTo.
constexpr int kLineStep = 60;    // arrow keys
constexpr int kPageStep = 500;   // Page Up / Page Down
constexpr int kWheelStep = 100;  // one wheel notch
// A press that moves more than 2 pixels along either axis becomes a pan drag. A 3-pixel move
// therefore pans and shows no context menu.
constexpr int kClickSlack = 2;   // a right click may move this much and still be a click

view::IntRect ToIntRect(const RECT& r) { return view::IntRect{r.left, r.top, r.right, r.bottom}; }

// Each timer id must be distinct because both timers arrive at the same WM_TIMER case. The dash
// pattern of the selection advances every 150 ms.
constexpr UINT_PTR kTouchZoomTimer = 1;
constexpr UINT_PTR kAntsTimer = 2;
constexpr UINT kAntsInterval = 150;

// The gesture functions of Windows 7, looked up at run time so older systems still start.
struct GestureApi {
  using GetInfo = BOOL(WINAPI*)(HGESTUREINFO, PGESTUREINFO);
  using CloseInfo = BOOL(WINAPI*)(HGESTUREINFO);
  using SetConfig = BOOL(WINAPI*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT);
  GetInfo get_info = nullptr;
  CloseInfo close_info = nullptr;
  SetConfig set_config = nullptr;
};

const GestureApi& Gestures() {
  // The function-local static resolves the entries once, on first use. Any entry that is missing
  // stays null, and every caller checks it before calling.
  static const GestureApi api = [] {
    GestureApi a;
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
      a.get_info = reinterpret_cast<GestureApi::GetInfo>(reinterpret_cast<void*>(GetProcAddress(user32, "GetGestureInfo")));
      a.close_info = reinterpret_cast<GestureApi::CloseInfo>(
          reinterpret_cast<void*>(GetProcAddress(user32, "CloseGestureInfoHandle")));
      a.set_config = reinterpret_cast<GestureApi::SetConfig>(
          reinterpret_cast<void*>(GetProcAddress(user32, "SetGestureConfig")));
    }
    return a;
  }();
  return api;
}

}  // namespace

bool ImageViewControl::Create(HWND parent, int control_id, const RECT& rect, ImageViewListener* listener) {
  // The listener is stored before the window exists, and Relayout then lays out the empty view and
  // sends the first OnViewChanged.
  listener_ = listener;
  RegisterWindowClass(kViewClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr);
  options_.background = FromColorRef(0xC8C8C8);
  const bool ok = Window::Create(kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0,
                                 rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id)));
  if (ok) Relayout(true);
  return ok;
}

// This is the outer window size, scroll bars included, and it is zero before the window exists.
// Box hands it to the layout together with the scroll bar sizes, so the layout itself decides
// whether bars fit.
int ImageViewControl::FullWidth() const {
  RECT r{};
  if (hwnd()) GetWindowRect(hwnd(), &r);
  return r.right - r.left;
}

int ImageViewControl::FullHeight() const {
  RECT r{};
  if (hwnd()) GetWindowRect(hwnd(), &r);
  return r.bottom - r.top;
}

view::ViewBox ImageViewControl::Box() const {
  return view::ViewBox{FullWidth(), FullHeight(), GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

view::IntPoint ImageViewControl::Centre() const {
  return view::IntPoint{mapping_.client_width() / 2, mapping_.client_height() / 2};
}

// A new image restarts at scroll (0, 0) with the zoom unchanged. A null or empty image lays out as
// 0×0.
void ImageViewControl::SetImage(const Image* image) {
  image_ = image;
  const int w = empty() ? 0 : image_->width();
  const int h = empty() ? 0 : image_->height();
  const view::ViewBox box = Box();
  Apply(view::LayOutView(w, h, zoom_, 0, 0, box.width, box.height, box.scrollbar_width, box.scrollbar_height),
        true);
}

void ImageViewControl::ImageChanged(const std::optional<Rect>& area) {
  if (!hwnd()) return;
  if (!area) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    return;
  }
  // area is in image pixels. It is mapped to view coordinates and widened by one pixel on each
  // side so partly covered pixels at the scaled edges are repainted too.
  view::IntRect r = mapping_.ImageRectToView(view::IntRect{area->x, area->y, area->x + area->width,
                                                           area->y + area->height});
  RECT rc{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  InvalidateRect(hwnd(), &rc, FALSE);
}

void ImageViewControl::SetZoom(double zoom) {
  const view::IntPoint c = Centre();
  ZoomAbout(zoom, POINT{c.x, c.y});
}

void ImageViewControl::ZoomAbout(double zoom, POINT anchor) {
  zoom = view::ClampZoom(zoom);
  // An unchanged zoom returns before any layout, so there is no repaint and no OnViewChanged.
  // view::ZoomAbout places the scroll relative to the anchor's client point.
  if (view::SameZoom(zoom, zoom_)) return;
  const view::ViewBox box = Box();
  Apply(view::ZoomAbout(mapping_, zoom, view::IntPoint{anchor.x, anchor.y}, box.width, box.height,
                        box.scrollbar_width, box.scrollbar_height),
        true);
}

void ImageViewControl::ScrollTo(int x, int y) {
  const view::ViewBox box = Box();
  // Passing false lets Apply move the on-screen pixels rather than repaint everything.
  Apply(view::LayOutView(mapping_.image_width(), mapping_.image_height(), zoom_, x, y, box.width, box.height,
                         box.scrollbar_width, box.scrollbar_height),
        false);
}

void ImageViewControl::Relayout(bool repaint_all) {
  const view::ViewBox box = Box();
  const int w = empty() ? 0 : image_->width();
  const int h = empty() ? 0 : image_->height();
  Apply(view::LayOutView(w, h, zoom_, mapping_.scroll_x(), mapping_.scroll_y(), box.width, box.height,
                         box.scrollbar_width, box.scrollbar_height),
        repaint_all);
}

void ImageViewControl::UpdateScrollBars(const view::ViewState& state) {
  // ShowScrollBar changes the client size and sends WM_SIZE, and in_layout_ makes OnSize ignore
  // those messages instead of starting a second layout inside this one.
  in_layout_ = true;
  const view::ZoomScale scale(state.zoom);
  const int w = empty() ? 0 : image_->width();
  const int h = empty() ? 0 : image_->height();
  const auto set = [&](int bar, bool shown, int64_t content, int page, int pos) {
    SCROLLINFO si{sizeof(si)};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (shown) {
      // The range is in content pixels at the new zoom and is capped to int. For example, 500
      // content pixels give nMax 499 with a page as wide as the client. A hidden bar gets an
      // all-zero range.
      si.nMax = static_cast<int>(std::min<int64_t>(content - 1, 0x7FFFFFFF));
      si.nPage = static_cast<UINT>(std::max(page, 1));
      si.nPos = pos;
    }
    SetScrollInfo(hwnd(), bar, &si, TRUE);
    ShowScrollBar(hwnd(), bar, shown);
  };
  set(SB_HORZ, state.bars.horizontal, scale.ImageToContent(w), state.bars.client_width, state.scroll_x);
  set(SB_VERT, state.bars.vertical, scale.ImageToContent(h), state.bars.client_height, state.scroll_y);
  in_layout_ = false;
}

void ImageViewControl::Apply(const view::ViewState& state, bool repaint_all) {
  if (!hwnd()) return;
  const view::ViewMapping old = mapping_;
  zoom_ = state.zoom;
  UpdateScrollBars(state);
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const int w = empty() ? 0 : image_->width();
  const int h = empty() ? 0 : image_->height();
  mapping_ = view::ViewMapping(w, h, zoom_, rc.right, rc.bottom, state.scroll_x, state.scroll_y);
  // Geometry counts as the same when the scale matches to the thousandth. Only then is a pure
  // scroll drawn by shifting pixels.
  const bool same_geometry = old.image_width() == w && old.image_height() == h &&
                             old.scale().milli() == mapping_.scale().milli() &&
                             old.client_width() == mapping_.client_width() &&
                             old.client_height() == mapping_.client_height();
  if (repaint_all || !same_geometry) {
    InvalidateRect(hwnd(), nullptr, FALSE);
  } else {
    // The shift is the change of the image origin. ScrollWindowEx moves the existing pixels by
    // that much and invalidates only the uncovered strip.
    const int dx = mapping_.origin_x() - old.origin_x();
    const int dy = mapping_.origin_y() - old.origin_y();
    if (dx || dy) {
      // Move what is on screen and paint only the strip that comes into view. The label stays put,
      // so its old and new places are repainted too.
      if (!label_.empty()) {
        RECT label = LabelRect();
        InvalidateRect(hwnd(), &label, FALSE);
        ScrollWindowEx(hwnd(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        InvalidateRect(hwnd(), &label, FALSE);
      } else {
        ScrollWindowEx(hwnd(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
      }
      // Painting at once keeps the next shift from moving an area that has not been painted yet.
      UpdateWindow(hwnd());
    }
  }
  // The listener is told after every Apply, including a plain scroll.
  if (listener_) listener_->OnViewChanged();
}

void ImageViewControl::SetBackground(COLORREF colour, bool chessboard) {
  options_.background = FromColorRef(colour);
  options_.chessboard = chessboard;
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void ImageViewControl::SetSmoothReduction(bool smooth) {
  options_.smooth_reduction = smooth;
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void ImageViewControl::SetSelection(const std::optional<view::IntRect>& bounds, const Image* mask) {
  // Empty bounds count as no selection. The mask is kept only as a view of its pixels, so the mask
  // image must outlive the selection.
  has_selection_ = bounds.has_value() && !bounds->empty();
  if (has_selection_) {
    selection_.bounds = *bounds;
    selection_.mask = mask ? mask->view() : ConstImageView();
  }
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void ImageViewControl::SetOutlineAnimated(bool animated) {
  // With no window the call does nothing and the flag is left unchanged, so a later call can still
  // start the timer.
  if (animated == outline_animated_ || !hwnd()) return;
  outline_animated_ = animated;
  if (animated) {
    SetTimer(hwnd(), kAntsTimer, kAntsInterval, nullptr);
  } else {
    KillTimer(hwnd(), kAntsTimer);
  }
}

void ImageViewControl::SetDimSelection(bool dim) {
  selection_.dim_outside = dim;
  if (has_selection_ && hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void ImageViewControl::SetLabel(const std::wstring& text, COLORREF colour, int x, int y) {
  // The old label rectangle is invalidated before the text changes and the new one after, so both
  // places are repainted.
  if (hwnd() && !label_.empty()) {
    RECT old = LabelRect();
    InvalidateRect(hwnd(), &old, FALSE);
  }
  label_ = text;
  if (hwnd()) SetWindowTextW(hwnd(), text.c_str());  // lets tests read what the label says
  label_colour_ = colour;
  label_at_ = POINT{x, y};
  if (hwnd() && !label_.empty()) {
    RECT now = LabelRect();
    InvalidateRect(hwnd(), &now, FALSE);
  }
}

RECT ImageViewControl::LabelRect() const {
  RECT r{label_at_.x, label_at_.y, label_at_.x, label_at_.y};
  // An empty label or a missing window gives a zero-size rectangle at label_at_. Otherwise the
  // text is measured in the label font with 2 pixels of slack.
  if (label_.empty() || !hwnd()) return r;
  HDC dc = GetDC(hwnd());
  HGDIOBJ old = SelectObject(dc, win::Font(win::UiFont::kViewLabel));
  SIZE size{};
  GetTextExtentPoint32W(dc, label_.c_str(), static_cast<int>(label_.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd(), dc);
  r.right += size.cx + 2;
  r.bottom += size.cy + 2;
  return r;
}

void ImageViewControl::PaintLabel(HDC dc) {
  if (label_.empty()) return;
  HGDIOBJ old = SelectObject(dc, win::Font(win::UiFont::kViewLabel));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, label_colour_);
  TextOutW(dc, label_at_.x, label_at_.y, label_.c_str(), static_cast<int>(label_.size()));
  SelectObject(dc, old);
}

POINT ImageViewControl::ImagePointAt(POINT client) const {
  return POINT{mapping_.ViewToImageX(client.x), mapping_.ViewToImageY(client.y)};
}

bool ImageViewControl::EnsureBuffer(int width, int height) {
  // The buffer only grows, and a smaller client reuses the larger buffer. A failed allocation
  // leaves no buffer with size 0, so the next paint tries again.
  if (buffer_ && buffer_width_ >= width && buffer_height_ >= height) return true;
  if (buffer_) DeleteObject(buffer_);
  buffer_ = nullptr;
  buffer_ = win::CreateTopDownDib(std::max(width, 1), std::max(height, 1), &buffer_bits_);
  if (!buffer_) {
    buffer_width_ = buffer_height_ = 0;
    return false;
  }
  buffer_width_ = std::max(width, 1);
  buffer_height_ = std::max(height, 1);
  return true;
}

void ImageViewControl::OnPaint(HDC dc, const RECT& dirty) {
  RECT client;
  GetClientRect(hwnd(), &client);
  RECT area_rect;
  if (!IntersectRect(&area_rect, &dirty, &client)) return;
  // If the buffer cannot be made, the dirty area is filled grey rather than left stale.
  if (!EnsureBuffer(client.right, client.bottom)) {
    FillRect(dc, &area_rect, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    return;
  }
  const view::IntRect area = ToIntRect(area_rect);
  const ptrdiff_t stride = static_cast<ptrdiff_t>(buffer_width_) * 4;
  // The buffer is top-down 32-bit with the client's coordinates, so the dirty area is rendered at
  // the same offsets it is later blitted from.
  uint8_t* origin = static_cast<uint8_t*>(buffer_bits_) + area.top * stride + area.left * 4;
  ImageView out(origin, area.width(), area.height(), stride, PixelFormat::kBgra32);
  options_.selection = has_selection_ ? &selection_ : nullptr;
  // GDI may still hold drawing for the DIB section in its queue, so it is flushed before
  // RenderView writes the bits directly.
  GdiFlush();
  view::RenderView(empty() ? ConstImageView() : image_->view(), mapping_, area, options_, out);
  painted_pixels_ += static_cast<uint64_t>(area.width()) * static_cast<uint64_t>(area.height());

  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, buffer_);
  RECT label = LabelRect();
  RECT overlap;
  // The label and the listener's overlay are drawn into the buffer over the rendered pixels, so
  // the single blit shows them without flicker.
  if (!label_.empty() && IntersectRect(&overlap, &label, &area_rect)) PaintLabel(mem);
  if (listener_ && !empty()) listener_->OnViewPaintOverlay(mem);
  BitBlt(dc, area.left, area.top, area.width(), area.height(), mem, area.left, area.top, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void ImageViewControl::OnSize(int, int) {
  if (in_layout_) return;
  Relayout(true);
}

void ImageViewControl::OnScroll(int bar, int code) {
  SCROLLINFO si{sizeof(si)};
  si.fMask = SIF_ALL;
  GetScrollInfo(hwnd(), bar, &si);
  const bool horizontal = bar == SB_HORZ;
  int pos = horizontal ? mapping_.scroll_x() : mapping_.scroll_y();
  // One line step is 20 units and one page is the client's extent. The thumb uses nTrackPos, and
  // SB_BOTTOM uses nMax. Other codes, such as SB_ENDSCROLL, are ignored.
  const int page = horizontal ? mapping_.client_width() : mapping_.client_height();
  switch (code) {
    case SB_LINEUP: pos -= 20; break;
    case SB_LINEDOWN: pos += 20; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  if (horizontal) {
    ScrollTo(pos, mapping_.scroll_y());
  } else {
    ScrollTo(mapping_.scroll_x(), pos);
  }
}

void ImageViewControl::DefaultKey(WPARAM vk) {
  switch (vk) {
    case VK_LEFT: ScrollBy(-kLineStep, 0); break;
    case VK_RIGHT: ScrollBy(kLineStep, 0); break;
    case VK_UP: ScrollBy(0, -kLineStep); break;
    case VK_DOWN: ScrollBy(0, kLineStep); break;
    case VK_PRIOR: ScrollBy(0, -kPageStep); break;
    case VK_NEXT: ScrollBy(0, kPageStep); break;
    case VK_HOME: ScrollTo(0, 0); break;
    // End goes to the largest scroll position on both axes at once.
    case VK_END: ScrollTo(mapping_.max_scroll_x(), mapping_.max_scroll_y()); break;
    default: break;
  }
}

bool ImageViewControl::OnGesture(HGESTUREINFO handle) {
  const GestureApi& api = Gestures();
  if (!api.get_info) return false;
  GESTUREINFO gi{};
  gi.cbSize = sizeof(gi);
  if (!api.get_info(handle, &gi)) return false;
  POINT at{gi.ptsLocation.x, gi.ptsLocation.y};
  ScreenToClient(hwnd(), &at);
  bool handled = true;
  switch (gi.dwID) {
    case GID_ZOOM: {
      // For GID_ZOOM the low 32 bits of ullArguments hold the distance between the two touch
      // points.
      const double distance = static_cast<double>(static_cast<DWORD>(gi.ullArguments & 0xFFFFFFFF));
      if (gi.dwFlags & GF_END) {
        touch_zoom_.End();
        break;
      }
      if (auto target = touch_zoom_.OnDistance(distance, zoom_, view::IntPoint{at.x, at.y})) {
        pending_touch_zoom_ = *target;
        // The zoom is not applied right away. Each new target replaces the pending one, and
        // SetTimer with the same id restarts the 50 ms wait, so a burst of pinch messages ends in
        // one ZoomAbout.
        SetTimer(hwnd(), kTouchZoomTimer, 50, nullptr);
      }
      break;
    }
    case GID_PAN:
      if (gi.dwFlags & GF_BEGIN) {
        pan_start_ = at;
        pan_scroll_ = scroll_position();
      } else {
        // The content follows the finger. A 30-pixel move to the right scrolls 30 units to the
        // left of where the pan began.
        ScrollTo(pan_scroll_.x - (at.x - pan_start_.x), pan_scroll_.y - (at.y - pan_start_.y));
      }
      break;
    default:
      handled = false;
      break;
  }
  // Only handled gestures close their handle here. Unhandled ones go on to the default handling.
  if (handled && api.close_info) api.close_info(handle);
  return handled;
}

LRESULT ImageViewControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GESTURENOTIFY: {
      // Pinch and pan belong to the view only while no tool wants the touches.
      const GestureApi& api = Gestures();
      if (api.set_config && (!listener_ || listener_->OnViewAllowsGestures())) {
        GESTURECONFIG config[2] = {{GID_ZOOM, GC_ZOOM, 0}, {GID_PAN, GC_PAN, 0}};
        api.set_config(hwnd(), 0, 2, config, sizeof(GESTURECONFIG));
      }
      break;
    }
    case WM_GESTURE:
      if (OnGesture(reinterpret_cast<HGESTUREINFO>(lp))) return 0;
      break;
    case WM_TIMER:
      if (wp == kAntsTimer) {
        if (has_selection_) {
          // Only the outline moves: repaint a band along the selection's border.
          selection_.dash_phase = (selection_.dash_phase + 1) % 8;
          const view::IntRect r = mapping_.ImageRectToView(selection_.bounds);
          const RECT band[4] = {{r.left - 1, r.top - 1, r.right + 1, r.top + 2},
                                {r.left - 1, r.bottom - 2, r.right + 1, r.bottom + 1},
                                {r.left - 1, r.top - 1, r.left + 2, r.bottom + 1},
                                {r.right - 2, r.top - 1, r.right + 1, r.bottom + 1}};
          if (selection_.mask.empty()) {
            for (const RECT& b : band) InvalidateRect(hwnd(), &b, FALSE);
          } else {
            const RECT all{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
            InvalidateRect(hwnd(), &all, FALSE);
          }
        }
        return 0;
      }
      if (wp == kTouchZoomTimer) {
        KillTimer(hwnd(), kTouchZoomTimer);
        const view::IntPoint c = touch_zoom_.centre();
        ZoomAbout(pending_touch_zoom_, POINT{c.x, c.y});
        touch_zoom_.Applied(pending_touch_zoom_);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // OnPaint covers every pixel of the dirty area, so skipping the erase avoids flicker.
      return 1;
    case WM_GETDLGCODE:
      // Arrow keys and characters reach the control even inside a dialog.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wp));
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wp));
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        HCURSOR c = nullptr;
        if (!drag_down_ && listener_) {
          POINT pt;
          GetCursorPos(&pt);
          ScreenToClient(hwnd(), &pt);
          c = listener_->OnViewCursor(pt);
        }
        // The listener's cursor wins except during a pan drag. Without it, a moving drag gets the
        // closed hand, a scrollable view the open hand, and anything else the arrow.
        if (c) {
        } else if (drag_moved_) {
          c = win::GetProgramCursor(win::kCursorCloseHand);
        } else if (scrollable()) {
          c = win::GetProgramCursor(win::kCursorOpenHand);
        }
        SetCursor(c ? c : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (listener_ && listener_->OnViewKeyDown(wp)) return 0;
      // A WM_SYSKEYDOWN the listener leaves alone goes on to the default handling, so Alt keys
      // keep working.
      if (msg == WM_KEYDOWN) {
        DefaultKey(wp);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      // Wheel coordinates arrive in screen space. Only the vertical wheel is offered to the
      // listener.
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd(), &pt);
      const int delta = GET_WHEEL_DELTA_WPARAM(wp);
      if (msg == WM_MOUSEWHEEL && listener_ && listener_->OnViewWheel(delta, GET_KEYSTATE_WPARAM(wp), pt)) return 0;
      // The remainder carries over for fine wheels. Three deltas of 40 add up to one notch and a
      // 100-unit scroll. Division truncates toward zero, so the remainder of a negative total
      // stays negative too.
      wheel_rest_ += delta;
      const int notches = wheel_rest_ / WHEEL_DELTA;
      wheel_rest_ -= notches * WHEEL_DELTA;
      if (msg == WM_MOUSEWHEEL) {
        // A positive vertical delta scrolls up, while a positive horizontal delta scrolls right.
        ScrollBy(0, -notches * kWheelStep);
      } else {
        ScrollBy(notches * kWheelStep, 0);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      SetFocus(hwnd());
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The left button goes to the listener first. The right button always starts a pan, and so
      // does a left press the listener declines.
      if (msg == WM_LBUTTONDOWN && listener_ && listener_->OnViewLeftButton(msg, pt, wp)) return 0;
      drag_down_ = true;
      drag_moved_ = false;
      drag_button_ = msg;
      drag_start_ = pt;
      drag_scroll_ = scroll_position();
      SetCapture(hwnd());
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (drag_down_) {
        if (!drag_moved_ && (std::abs(pt.x - drag_start_.x) > kClickSlack || std::abs(pt.y - drag_start_.y) > kClickSlack)) {
          drag_moved_ = true;
          HCURSOR c = win::GetProgramCursor(win::kCursorCloseHand);
          SetCursor(c ? c : LoadCursorW(nullptr, IDC_SIZEALL));
        }
        // The drag scroll is measured from the scroll position at the press, so the image stays
        // under the pointer.
        if (drag_moved_) ScrollTo(drag_scroll_.x - (pt.x - drag_start_.x), drag_scroll_.y - (pt.y - drag_start_.y));
      } else if (listener_) {
        listener_->OnViewMouseMove(pt);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // Only the release of the button that started the pan ends it. Any other left release is
      // passed to the listener.
      const bool mine = drag_down_ && ((msg == WM_RBUTTONUP) == (drag_button_ == WM_RBUTTONDOWN));
      if (!mine) {
        if (msg == WM_LBUTTONUP && listener_) listener_->OnViewLeftButton(msg, pt, wp);
        return 0;
      }
      const bool was_click = !drag_moved_;
      drag_down_ = false;
      drag_moved_ = false;
      ReleaseCapture();
      // A right press that never passed the slack counts as a click and opens the context menu.
      if (msg == WM_RBUTTONUP && was_click && listener_) listener_->OnViewContextMenu(pt);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (listener_) listener_->OnViewLeftButton(msg, pt, wp);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing capture ends any pan drag. The listener hears of it only when no pan drag was in
      // progress at that moment.
      if (!drag_down_ && listener_) listener_->OnViewCaptureLost();
      drag_down_ = false;
      drag_moved_ = false;
      return 0;
    case WM_DESTROY:
      // The back buffer is freed with the window, and the next paint after a new Create would
      // allocate it again.
      if (buffer_) DeleteObject(buffer_);
      buffer_ = nullptr;
      break;
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace cv::editor
