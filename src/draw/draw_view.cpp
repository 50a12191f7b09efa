// The Draw board's view: the zoomed image with the objects over it, and what the mouse does there.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/cursors.h"
#include "common/dib_section.h"
#include "common/dpi.h"
#include "core/draw/render.h"
#include "draw/draw_board.h"

namespace cv::draw {
namespace {

constexpr COLORREF kOutside = RGB(128, 128, 128);
constexpr int kGrip = 6;  // grip squares, screen pixels

}  // namespace

// Routes the view window's messages to the board, which holds all view state. A button press takes
// focus and mouse capture, so moves and the release still arrive after the pointer leaves the
// window. A release frees the capture before the board handles it. Anything not handled here goes
// to the base window.
LRESULT DrawView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      board_.PaintView(dc, ps.rcPaint);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    // Claiming the background as erased avoids a fill before WM_PAINT, which covers the whole
    // dirty area from the back buffer anyway.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: board_.ViewSized(); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(hwnd());
      SetCapture(hwnd());
      board_.ViewMouse(msg, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, wp);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (GetCapture() == hwnd()) ReleaseCapture();
      board_.ViewMouse(msg, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, wp);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
      board_.ViewMouse(msg, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, wp);
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel position arrives in screen coordinates; ViewWheel converts it to client
      // coordinates itself.
      board_.ViewWheel(GET_WHEEL_DELTA_WPARAM(wp), GET_KEYSTATE_WPARAM(wp), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_HSCROLL: board_.ViewScroll(SB_HORZ, LOWORD(wp)); return 0;
    case WM_VSCROLL: board_.ViewScroll(SB_VERT, LOWORD(wp)); return 0;
    case WM_SETCURSOR:
      // For WM_SETCURSOR, lp carries the hit-test code rather than a position, so the pointer is
      // read with GetCursorPos. Over scroll bars and borders the message falls through to the
      // default cursor handling.
      if (LOWORD(lp) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd(), &p);
        SetCursor(board_.ViewCursor(p));
        return TRUE;
      }
      break;
    // Arrow keys, Tab and Enter reach the view instead of being taken for dialog navigation.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    default: break;
  }
  return win::Window::HandleMessage(msg, wp, lp);
}

// ---- Geometry ----

PointF DrawBoard::ToImage(POINT p) const {
  // When the zoomed image is smaller than the client area it is centred (ox, oy), and scrolling is
  // then zero. Example: client 800 wide, image 300 at zoom 2 gives iw 600 and ox 100, so view x
  // 100 maps to image x 0. ToView must compute the offsets the same way.
  RECT c;
  GetClientRect(view_.hwnd(), &c);
  const Image& bg = board_.background();
  const int iw = static_cast<int>(std::lround(bg.width() * zoom_)), ih = static_cast<int>(std::lround(bg.height() * zoom_));
  const int ox = std::max(0, (static_cast<int>(c.right) - iw) / 2), oy = std::max(0, (static_cast<int>(c.bottom) - ih) / 2);
  return {(p.x + scroll_x_ - ox) / zoom_, (p.y + scroll_y_ - oy) / zoom_};
}

// The inverse of ToImage, rounded to the nearest view pixel. Example: image x 0 at zoom 2 with ox
// 100 and no scroll gives view x 100.
POINT DrawBoard::ToView(PointF p) const {
  RECT c;
  GetClientRect(view_.hwnd(), &c);
  const Image& bg = board_.background();
  const int iw = static_cast<int>(std::lround(bg.width() * zoom_)), ih = static_cast<int>(std::lround(bg.height() * zoom_));
  const int ox = std::max(0, (static_cast<int>(c.right) - iw) / 2), oy = std::max(0, (static_cast<int>(c.bottom) - ih) / 2);
  return {static_cast<LONG>(std::lround(p.x * zoom_ - scroll_x_ + ox)), static_cast<LONG>(std::lround(p.y * zoom_ - scroll_y_ + oy))};
}

// Scroll runs from 0 to the zoomed size minus the client size. Example: iw 1000 in a client 800
// wide allows scroll_x_ from 0 to 200. If the image fits, the maximum is 0, so scroll is forced to
// 0 and the centring offset takes over.
void DrawBoard::ClampScroll() {
  RECT c;
  GetClientRect(view_.hwnd(), &c);
  const Image& bg = board_.background();
  const int iw = static_cast<int>(std::lround(bg.width() * zoom_)), ih = static_cast<int>(std::lround(bg.height() * zoom_));
  scroll_x_ = std::clamp(scroll_x_, 0, std::max(0, iw - static_cast<int>(c.right)));
  scroll_y_ = std::clamp(scroll_y_, 0, std::max(0, ih - static_cast<int>(c.bottom)));
}

// A range of 0..iw-1 with a page of one client width lets the thumb reach iw minus the client
// width, the same limit ClampScroll uses. SIF_DISABLENOSCROLL keeps the bars visible but disabled
// when everything fits. Call this after ClampScroll so nPos is already in range.
void DrawBoard::UpdateScrollBars() {
  RECT c;
  GetClientRect(view_.hwnd(), &c);
  const Image& bg = board_.background();
  const int iw = static_cast<int>(std::lround(bg.width() * zoom_)), ih = static_cast<int>(std::lround(bg.height() * zoom_));
  SCROLLINFO si{sizeof(si), SIF_ALL | SIF_DISABLENOSCROLL};
  si.nMin = 0;
  si.nMax = std::max(0, iw - 1);
  si.nPage = static_cast<UINT>(c.right);
  si.nPos = scroll_x_;
  SetScrollInfo(view_.hwnd(), SB_HORZ, &si, TRUE);
  si.nMax = std::max(0, ih - 1);
  si.nPage = static_cast<UINT>(c.bottom);
  si.nPos = scroll_y_;
  SetScrollInfo(view_.hwnd(), SB_VERT, &si, TRUE);
}

// A resize changes both the scroll limits and the centring origin, and the cached background
// depends on both. Before the window exists there is nothing to update.
void DrawBoard::ViewSized() {
  if (!view_.hwnd()) return;
  ClampScroll();
  UpdateScrollBars();
  cache_valid_ = false;
  InvalidateView();
}

// The position is read back from the scroll bar, not from scroll_x_/scroll_y_. A line step is 20
// pixels and a page step is one client size. Other codes, such as SB_ENDSCROLL, change nothing.
// Overshooting the range is harmless because ClampScroll follows.
void DrawBoard::ViewScroll(int bar, int code) {
  SCROLLINFO si{sizeof(si), SIF_ALL};
  GetScrollInfo(view_.hwnd(), bar, &si);
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos -= 20; break;
    case SB_LINEDOWN: pos += 20; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    default: return;
  }
  (bar == SB_HORZ ? scroll_x_ : scroll_y_) = pos;
  ClampScroll();
  UpdateScrollBars();
  cache_valid_ = false;
  InvalidateView();
}

void DrawBoard::ViewWheel(int delta, WPARAM keys, POINT screen) {
  if (keys & MK_CONTROL) {
    POINT p = screen;
    ScreenToClient(view_.hwnd(), &p);
    // Ctrl+wheel steps through three levels, fit, 1 and 4, about the pointer. Down goes from above
    // 1 to 1, otherwise to fit. Up goes from 1 or more to 4, otherwise to 1.
    if (delta < 0) SetZoom(zoom_ > 1 ? 1.0 : FitZoom(), p);
    else SetZoom(zoom_ >= 1 ? 4.0 : 1.0, p);
    return;
  }
  // A plain wheel event scrolls 100 pixels whatever the size of delta; a positive delta scrolls
  // up.
  scroll_y_ -= delta > 0 ? 100 : -100;
  ClampScroll();
  UpdateScrollBars();
  cache_valid_ = false;
  InvalidateView();
}

// Never enlarges: an image that fits gives 1.0. Otherwise the smaller of the two ratios is used,
// so the whole image fits, with a floor of 0.05. Example: 2000x1000 in an 800x600 client gives
// min(0.4, 0.6) = 0.4.
double DrawBoard::FitZoom() const {
  RECT c;
  GetClientRect(view_.hwnd(), &c);
  const Image& bg = board_.background();
  if (bg.width() <= c.right && bg.height() <= c.bottom) return 1.0;
  return std::max(0.05, std::min(static_cast<double>(c.right) / bg.width(), static_cast<double>(c.bottom) / bg.height()));
}

// The anchor is the given point or the client centre. Without a point and with exactly one object
// selected, the anchor is that object's centre. The image point under the anchor is taken at the
// old zoom. After the zoom changes, the scroll is shifted so that point lands on want: the pointer
// for wheel zooms, the client centre otherwise. ClampScroll can stop this short near the image
// edges.
void DrawBoard::SetZoom(double zoom, std::optional<POINT> about) {
  RECT c;
  GetClientRect(view_.hwnd(), &c);
  POINT anchor = about.value_or(POINT{c.right / 2, c.bottom / 2});
  if (!about && board_.selection().size() == 1) {
    // Centred on the single selected object.
    const Box b = ShapeBox(board_.objects()[board_.selection()[0]]);
    anchor = ToView({(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
  }
  const PointF at = ToImage(anchor);
  // Converting at here uses the new zoom but the old scroll, so now minus want is exactly the
  // scroll correction.
  zoom_ = std::clamp(zoom, 0.05, 16.0);
  // Keep the image point under the anchor where it was (the centre for buttons).
  const POINT now = ToView(at);
  const POINT want = about ? anchor : POINT{c.right / 2, c.bottom / 2};
  scroll_x_ += now.x - want.x;
  scroll_y_ += now.y - want.y;
  ClampScroll();
  UpdateScrollBars();
  cache_valid_ = false;
  InvalidateView();
}

void DrawBoard::InvalidateView() {
  if (view_.hwnd()) InvalidateRect(view_.hwnd(), nullptr, FALSE);
}

// Only marks the cache stale; the next PaintView rebuilds it. Needed after the background pixels
// change, as after a flood fill.
void DrawBoard::RebuildBackgroundCache() { cache_valid_ = false; }

// Repaints where each selected object is drawn: its paint box, plus ceil(3/zoom) image pixels for
// a shadow (zoom 0.5 gives 6), plus 4 for blur. Then kGrip+2 view pixels are added for the grips.
// Call it before and after a change so both the old and the new place are redrawn.
void DrawBoard::InvalidateSelection() {
  if (!view_.hwnd()) return;
  for (int i : board_.selection()) {
    const Object& o = board_.objects()[i];
    Box b = PaintBox(o);
    if (o.shadow.enabled) b = b.Inflate(static_cast<int>(std::ceil(3 / std::max(zoom_, 0.05))));
    if (o.blur) b = b.Inflate(4);
    const POINT a = ToView({static_cast<double>(b.left), static_cast<double>(b.top)});
    const POINT z = ToView({static_cast<double>(b.right), static_cast<double>(b.bottom)});
    // Grips reach a few pixels past the shape.
    RECT r{a.x - kGrip - 2, a.y - kGrip - 2, z.x + kGrip + 2, z.y + kGrip + 2};
    InvalidateRect(view_.hwnd(), &r, FALSE);
  }
}

// ---- Painting ----

void DrawBoard::PaintView(HDC dc, RECT dirty) {
  // The back buffer is a top-down DIB the size of the client area, at least 1x1. A new size
  // recreates it and marks the cache stale. If creation fails, nothing is painted.
  RECT c;
  GetClientRect(view_.hwnd(), &c);
  const int w = std::max<int>(1, c.right), h = std::max<int>(1, c.bottom);
  if (!back_ || back_w_ != w || back_h_ != h) {
    if (back_) DeleteObject(back_);
    back_ = win::CreateTopDownDib(w, h, &back_bits_);
    back_w_ = w, back_h_ = h;
    cache_valid_ = false;
    if (!back_) return;
  }
  // A stale cache means the back buffer holds nothing usable, so the whole client area is redrawn
  // whatever Windows asked for.
  if (!cache_valid_) dirty = RECT{0, 0, w, h};
  const Image& bg = board_.background();
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  // The background is rebuilt when the cache is stale, when the background object is a different
  // one (compared by address) or when the size differs. If memory runs out, the paint is skipped.
  if (!cache_valid_ || cached_background_ != &bg || cache_.size() != bytes) {
    try {
      cache_.resize(bytes);
    } catch (const std::bad_alloc&) {
      return;
    }
    // The zoomed background, nearest pixel; grey around the image.
    const POINT origin = ToView({0, 0});
    // Nearest pixel: view y maps to floor((y - origin.y) / zoom). Example: zoom 2 with origin.y
    // 100 maps view rows 100 and 101 to image row 0. Source rows are three bytes per pixel, copied
    // in order into the blue, green and red bytes of the BGRA cache. Alpha is always 255.
    for (int y = 0; y < h; ++y) {
      uint8_t* row = cache_.data() + static_cast<size_t>(y) * w * 4;
      const int sy = static_cast<int>(std::floor((y - origin.y) / zoom_));
      const bool row_in = sy >= 0 && sy < bg.height() && y >= origin.y;
      const uint8_t* src = row_in ? bg.row(sy) : nullptr;
      for (int x = 0; x < w; ++x) {
        uint8_t* p = row + x * 4;
        const int sx = x >= origin.x ? static_cast<int>(std::floor((x - origin.x) / zoom_)) : -1;
        if (src && sx >= 0 && sx < bg.width()) {
          p[0] = src[sx * 3], p[1] = src[sx * 3 + 1], p[2] = src[sx * 3 + 2];
        } else {
          p[0] = GetBValue(kOutside), p[1] = GetGValue(kOutside), p[2] = GetRValue(kOutside);
        }
        p[3] = 255;
      }
    }
    cache_valid_ = true;
    cached_background_ = &bg;
  }
  // Only the part Windows asks for is drawn again: a moved object repaints where it was and is.
  const Box clip = Box{static_cast<int>(dirty.left), static_cast<int>(dirty.top), static_cast<int>(dirty.right),
                       static_cast<int>(dirty.bottom)}
                       .Intersect({0, 0, w, h});
  if (clip.empty()) return;
  // The cached background is copied into the back buffer only within the clip. This wipes old
  // object pixels there before the objects are drawn again.
  for (int y = clip.top; y < clip.bottom; ++y) {
    const size_t at = (static_cast<size_t>(y) * w + clip.left) * 4;
    std::memcpy(static_cast<uint8_t*>(back_bits_) + at, cache_.data() + at, static_cast<size_t>(clip.width()) * 4);
  }
  ImageView target(static_cast<uint8_t*>(back_bits_), w, h, static_cast<ptrdiff_t>(w) * 4, PixelFormat::kBgra32);
  const POINT origin = ToView({0, 0});
  // The image coordinate at view (0, 0) is -origin / zoom. Example: origin.x 100 at zoom 2 gives
  // image x -50.
  const RenderView rv{zoom_, {-origin.x / zoom_, -origin.y / zoom_}};
  (void)RenderObjects(target, board_.objects(), rv, &glyphs_, clip);
  // The preview is drawn after the objects so it lies on top, within the same clip.
  if (preview_active_) (void)RenderObjects(target, std::span(&preview_, 1), rv, &glyphs_, clip);
  // Grips and guides are drawn with GDI into the same DIB through a memory DC, clipped to the
  // dirty area.
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, back_);
  IntersectClipRect(mem, clip.left, clip.top, clip.right, clip.bottom);
  // Grips of the selected objects.
  HPEN frame = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(mem, frame);
  HGDIOBJ old_brush = SelectObject(mem, GetStockObject(WHITE_BRUSH));
  // Bend guides and bend grips appear only when exactly one object is selected.
  const bool one = board_.selection().size() == 1;
  for (int i : board_.selection()) {
    const Object& o = board_.objects()[i];
    if (o.shape == Shape::kLine && one && o.bend) {
      // Dotted guides from the ends to their control points.
      HPEN dots = CreatePen(PS_DOT, 1, RGB(128, 128, 128));
      // A new pen is made for each bent line and deleted after the frame pen is selected back,
      // since a GDI object cannot be deleted while selected.
      SelectObject(mem, dots);
      const POINT a = ToView({o.x1 + .5, o.y1 + .5}), b = ToView({o.x2 + .5, o.y2 + .5});
      const POINT c1 = ToView({o.x1 + (*o.bend)[0].x + .5, o.y1 + (*o.bend)[0].y + .5});
      const POINT c2 = ToView({o.x1 + (*o.bend)[1].x + .5, o.y1 + (*o.bend)[1].y + .5});
      MoveToEx(mem, a.x, a.y, nullptr), LineTo(mem, c1.x, c1.y);
      MoveToEx(mem, b.x, b.y, nullptr), LineTo(mem, c2.x, c2.y);
      SelectObject(mem, frame);
      DeleteObject(dots);
    }
    for (const GripAt& g : GripsOf(o)) {
      if (!one && (g.grip == Grip::kBend1 || g.grip == Grip::kBend2)) continue;
      // Line ends get +.5 so the grip sits on the centre of the end pixel; the grips of other
      // shapes sit on pixel corners.
      const POINT p = ToView({g.at.x + (o.shape == Shape::kLine ? .5 : 0), g.at.y + (o.shape == Shape::kLine ? .5 : 0)});
      const bool bend = g.grip == Grip::kBend1 || g.grip == Grip::kBend2;
      SelectObject(mem, GetStockObject(bend ? LTGRAY_BRUSH : WHITE_BRUSH));
      // The right and bottom edges are exclusive, so each grip spans p-3 to p+3, 7 pixels across.
      if (bend) Ellipse(mem, p.x - kGrip / 2, p.y - kGrip / 2, p.x + kGrip / 2 + 1, p.y + kGrip / 2 + 1);
      else Rectangle(mem, p.x - kGrip / 2, p.y - kGrip / 2, p.x + kGrip / 2 + 1, p.y + kGrip / 2 + 1);
    }
  }
  SelectObject(mem, old_pen);
  SelectObject(mem, old_brush);
  DeleteObject(frame);
  // Only the clip is copied to the window. The old bitmap is put back before the memory DC is
  // deleted.
  BitBlt(dc, clip.left, clip.top, clip.width(), clip.height(), mem, clip.left, clip.top, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// ---- Mouse ----

HCURSOR DrawBoard::ViewCursor(POINT p) {
  // While panning the cursor is a closed hand whatever the tool. With the select tool, a grip of
  // the single selected object (within 4/zoom image pixels) or any object (within 3/zoom) shows
  // size-all. Elsewhere it shows an open hand when nothing is selected and an arrow otherwise.
  if (drag_ == Drag::kPan) return win::GetProgramCursor(win::kCursorCloseHand);
  switch (tool_) {
    case BoardTool::kPencil:
    case BoardTool::kRightAngle:
    case BoardTool::kLineMarker: return win::GetProgramCursor(win::kCursorPen);
    case BoardTool::kEraser: return win::GetProgramCursor(win::kCursorEraser);
    case BoardTool::kFill: return win::GetProgramCursor(win::kCursorFloodFill);
    case BoardTool::kSelect: {
      const PointF at = ToImage(p);
      if (board_.selection().size() == 1 &&
          HitGrip(board_.objects()[board_.selection()[0]], at, (kGrip / 2 + 1) / zoom_) != Grip::kNone)
        return LoadCursor(nullptr, IDC_SIZEALL);
      if (HitObject(board_.objects(), at, 3 / zoom_) >= 0) return LoadCursor(nullptr, IDC_SIZEALL);
      return board_.selection().empty() ? win::GetProgramCursor(win::kCursorOpenHand) : LoadCursor(nullptr, IDC_ARROW);
    }
    default: return win::GetProgramCursor(win::kCursorCross);
  }
}

// Maps the board tool to the page tool that objects report through tool(). kSelect, kFill and any
// other tool fall back to Tool::kRect.
Tool DrawBoard::PageTool() const {
  switch (tool_) {
    case BoardTool::kText: return Tool::kText;
    case BoardTool::kNumber: return Tool::kNumber;
    case BoardTool::kLine: return Tool::kLine;
    case BoardTool::kPencil: return Tool::kPencil;
    case BoardTool::kRightAngle: return Tool::kRightAngle;
    case BoardTool::kEraser: return Tool::kEraser;
    case BoardTool::kRect: return Tool::kRect;
    case BoardTool::kRectFilled: return Tool::kRectFilled;
    case BoardTool::kEllipse: return Tool::kEllipse;
    case BoardTool::kEllipseFilled: return Tool::kEllipseFilled;
    case BoardTool::kLineMarker: return Tool::kLineMarker;
    case BoardTool::kMarker: return Tool::kMarker;
    case BoardTool::kWatermark: return Tool::kWatermark;
    default: return Tool::kRect;
  }
}

// Returns true when the press began a grip drag or a move; false lets the caller pan or create.
// grip_start_ keeps a copy of the object at the press, so every move is computed from the original
// rather than accumulating. With own_kind_only set, a plain press on an object of another kind is
// ignored, so a new object can be started on top of it.
bool DrawBoard::PressOnObject(PointF at, WPARAM keys, bool own_kind_only) {
  const double slack = 3 / zoom_;
  // A grip of the single selected object first.
  if (board_.selection().size() == 1) {
    const int i = board_.selection()[0];
    const Grip g = HitGrip(board_.objects()[i], at, (kGrip / 2 + 1) / zoom_);
    if (g != Grip::kNone) {
      drag_ = Drag::kGrip;
      grip_ = g;
      grip_index_ = i;
      grip_start_ = board_.objects()[i];
      change_started_ = false;
      return true;
    }
  }
  const int hit = HitObject(board_.objects(), at, slack);
  if (hit < 0) return false;
  const Object& o = board_.objects()[hit];
  const bool add = keys & (MK_SHIFT | MK_CONTROL);
  if (own_kind_only && o.tool() != PageTool()) {
    if (!add || board_.selection().empty()) return false;
    // Shift or Ctrl on another kind: the select tool takes over and the object joins.
    SetTool(BoardTool::kSelect);
  }
  board_.Select(hit, add);
  LoadPageFromSelection();
  drag_ = Drag::kMove;
  change_started_ = false;
  // Moves are counted in whole image pixels from this floored press pixel.
  last_image_ = {static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))};
  Changed();
  return true;
}

// drag_ works as a state machine: button presses set it, moves act on it, releases clear it. at
// holds image coordinates and ip the image pixel under the pointer.
void DrawBoard::ViewMouse(UINT msg, POINT p, WPARAM keys) {
  const PointF at = ToImage(p);
  const Point ip{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))};
  const bool constrain = keys & (MK_SHIFT | MK_CONTROL);
  switch (msg) {
    case WM_MBUTTONDOWN:
      drag_ = Drag::kPan;
      press_ = p, pan_x_ = scroll_x_, pan_y_ = scroll_y_;
      return;
    // A right click on an unselected object selects it, switching to the select tool if it belongs
    // to another page. A click on an already selected object keeps the whole selection for the
    // menu. The menu opens only if the button comes up within 2 view pixels of the press.
    case WM_RBUTTONDOWN: {
      const int hit = HitObject(board_.objects(), at, 3 / zoom_);
      if (hit >= 0 && !board_.IsSelected(hit)) {
        if (tool_ != BoardTool::kSelect && board_.objects()[hit].tool() != PageTool()) SetTool(BoardTool::kSelect);
        board_.Select(hit, keys & (MK_SHIFT | MK_CONTROL));
        LoadPageFromSelection();
        Changed();
      }
      drag_ = Drag::kMaybeMenu;
      press_ = p;
      return;
    }
    case WM_RBUTTONUP:
      if (drag_ == Drag::kMaybeMenu && std::abs(p.x - press_.x) <= 2 && std::abs(p.y - press_.y) <= 2) {
        drag_ = Drag::kNone;
        POINT s = p;
        ClientToScreen(view_.hwnd(), &s);
        ShowObjectMenu(s);
      }
      drag_ = Drag::kNone;
      return;
    case WM_LBUTTONDOWN: {
      press_ = p;
      press_image_ = at;
      // With the fill tool, a press on an object switches to select and clears the selection
      // instead of filling. Otherwise the background is flood-filled at the pixel with the page's
      // fill colour, the result is reported and the cache is marked stale.
      if (tool_ == BoardTool::kFill) {
        if (HitObject(board_.objects(), at, 3 / zoom_) >= 0) {
          SetTool(BoardTool::kSelect);
          board_.ClearSelection();
          Changed();
          return;
        }
        Report(board_.FloodFill(ip.x, ip.y, pages_.fill_colour));
        RebuildBackgroundCache();
        Changed();
        return;
      }
      if (tool_ == BoardTool::kSelect) {
        if (PressOnObject(at, keys, false)) return;
        if (!(keys & (MK_SHIFT | MK_CONTROL))) board_.ClearSelection();
        drag_ = Drag::kPan;  // dragging the empty view scrolls it
        pan_x_ = scroll_x_, pan_y_ = scroll_y_;
        LoadPageFromSelection();
        Changed();
        return;
      }
      // Other tools select or move an object of their own kind; anywhere else they start a new
      // object.
      if (PressOnObject(at, keys, true)) return;
      board_.ClearSelection();
      StartCreate(at, keys);
      return;
    }
    case WM_MOUSEMOVE: {
      if (drag_ == Drag::kPan) {
        // The scroll is the scroll at the press minus the pointer's travel, so the image follows
        // the pointer.
        scroll_x_ = pan_x_ - (p.x - press_.x);
        scroll_y_ = pan_y_ - (p.y - press_.y);
        ClampScroll();
        UpdateScrollBars();
        cache_valid_ = false;
        InvalidateView();
      } else if (drag_ == Drag::kMove) {
        const int dx = ip.x - last_image_.x, dy = ip.y - last_image_.y;
        if (dx || dy) {
          InvalidateSelection();
          // change_started_ becomes true after the first successful step, so only the steps up to
          // that one pass true.
          if (Status s = board_.MoveSelected(dx, dy, !change_started_); s) change_started_ = true;
          last_image_ = ip;
          InvalidateSelection();
        }
      } else if (drag_ == Drag::kGrip) {
        if (!change_started_) {
          // BeginChange runs once per drag; while it fails, moves are ignored.
          if (!board_.BeginChange()) return;
          change_started_ = true;
        }
        Object o;
        DragGrip(grip_start_, o, grip_, ip, constrain);
        // A numbered image keeps its size: any grip result is thrown back to the start copy.
        if (o.shape == Shape::kImage && o.number) o = grip_start_;  // stamps keep their made size
        InvalidateSelection();
        (void)board_.ReplaceObject(grip_index_, std::move(o));
        InvalidateSelection();
      } else if (drag_ == Drag::kCreate) {
        Object& o = preview_;
        // A polyline gains one point for each new pixel. With right_angle, Shift or Ctrl set, the
        // point is snapped square to the last one and the real pointer is moved onto it. Its box
        // is then refit to the points.
        if (o.shape == Shape::kPolyline) {
          Point q = ip;
          if (o.right_angle || constrain) {
            q = SnapOrthogonal(o.points.back(), q);
            // The pointer follows the constrained point.
            POINT s = ToView({q.x + .5, q.y + .5});
            ClientToScreen(view_.hwnd(), &s);
            if (o.points.back().x != q.x || o.points.back().y != q.y) SetCursorPos(s.x, s.y);
          }
          if (o.points.back().x != q.x || o.points.back().y != q.y) o.points.push_back(q);
          const Box b = ShapeBox(o);
          o.x1 = b.left, o.y1 = b.top, o.x2 = b.right, o.y2 = b.bottom;
        } else if (o.shape != Shape::kImage) {
          Point q = ip;
          // Shapes other than images move their second corner with the pointer, kept straight
          // (lines) or square (others) by Shift or Ctrl. Images do not change here.
          if (constrain) q = o.shape == Shape::kLine ? SnapLine({o.x1, o.y1}, q) : SnapSquare({o.x1, o.y1}, q);
          o.x2 = q.x, o.y2 = q.y;
        }
        // The whole view is redrawn because the preview can shrink or grow in any direction.
        InvalidateView();
      }
      return;
    }
    case WM_LBUTTONUP: {
      // A release within 2 view pixels of the press counts as a click.
      const bool click = std::abs(p.x - press_.x) <= 2 && std::abs(p.y - press_.y) <= 2;
      // A click that SelectOnClick turns into a selection ends the drag without creating anything.
      if (drag_ == Drag::kCreate && click && SelectOnClick(keys)) {
        EndDrag();
      } else if (drag_ == Drag::kCreate) {
        FinishCreate(at, click);
      }
      drag_ = Drag::kNone;
      change_started_ = false;
      preview_active_ = false;
      Changed();
      return;
    }
    case WM_MBUTTONUP:
      drag_ = Drag::kNone;
      return;
    default: return;
  }
}

// The preview is a copy of the template that FillTemplateForTool prepares, with both corners on
// the pressed pixel. A polyline starts with that single point. keys is unused.
void DrawBoard::StartCreate(PointF at, WPARAM) {
  FillTemplateForTool();
  preview_ = board_.next_template();
  const Point ip{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))};
  preview_.x1 = preview_.x2 = ip.x;
  preview_.y1 = preview_.y2 = ip.y;
  if (preview_.shape == Shape::kPolyline) preview_.points = {ip};
  drag_ = Drag::kCreate;
  // Images and stamps are placed by a click; their preview waits for it.
  preview_active_ = preview_.shape != Shape::kImage;
  InvalidateView();
}

bool DrawBoard::SelectOnClick(WPARAM keys) {
  // A click while placing text, a line, a box or an ellipse on an object of another kind picks
  // that object instead of placing a new one there.
  const Shape placing = preview_.shape;
  // The press position is used rather than the release. A hit on an object that is already
  // selected returns false, so a new object is placed there.
  if (placing != Shape::kTextBox && placing != Shape::kLine && placing != Shape::kBox && placing != Shape::kEllipse)
    return false;
  const int hit = HitObject(board_.objects(), press_image_, 3 / zoom_);
  if (hit < 0 || board_.IsSelected(hit)) return false;
  const bool add = keys & (MK_SHIFT | MK_CONTROL);
  if (add) {
    // It joins the selection; the select tool takes over unless it belongs to the same page.
    const auto selected = board_.Selected();
    // Same page is judged by the first selected object's kind.
    const bool same_page = !selected.empty() && selected[0]->tool() == board_.objects()[hit].tool();
    if (!same_page) SetTool(BoardTool::kSelect);
  }
  board_.Select(hit, add);
  LoadPageFromSelection();
  return true;
}

// There are three cases. A numbered image takes the page's number, is built from glyphs, then
// centred by moving half its size (width 21 moves 10, by integer division). A plain image takes
// its own size, with sides under 3 pixels made 50; without an image nothing is placed. Other
// shapes take the tool's click size, and a zero width means the tool cannot place by click.
void DrawBoard::PlaceByClick(PointF at) {
  Object o = board_.next_template();
  const Point ip{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))};
  if (o.shape == Shape::kImage && o.number) {
    o.number_value = pages_.number_value;
    o.x1 = ip.x, o.y1 = ip.y;
    if (Status s = RegenerateStamp(o, &glyphs_); !s) return Report(s);
    // A stamp is centred on the click.
    MoveObject(o, -o.width() / 2, -o.height() / 2);
  } else if (o.shape == Shape::kImage) {
    if (!o.image) return;
    int w = o.image->width(), h = o.image->height();
    if (w < 3) w = 50;
    if (h < 3) h = 50;
    o.x1 = ip.x, o.y1 = ip.y, o.x2 = ip.x + w, o.y2 = ip.y + h;
  } else {
    const ClickSize size = ClickSizeOf(PageTool());
    if (size.width == 0) return;
    o.x1 = ip.x, o.y1 = ip.y, o.x2 = ip.x + size.width, o.y2 = ip.y + size.height;
  }
  auto added = board_.AddObject(std::move(o));
  if (!added) return Report(Status(Error{added.error()}));
  // After a number stamp, the page's number becomes the board's next stamp number. A watermark
  // hands over to the select tool.
  if (tool_ == BoardTool::kNumber) {
    // The next stamp counts on from the highest one.
    typed_number_ = false;
    pages_.number_value = board_.NextStampNumber();
    ShowPage();
  } else if (tool_ == BoardTool::kWatermark) {
    SetTool(BoardTool::kSelect);
  }
}

void DrawBoard::FinishCreate(PointF at, bool click) {
  drag_ = Drag::kNone;
  preview_active_ = false;
  Object o = preview_;
  // Images, and clicks with shapes other than polylines and lines, are placed at the press point
  // by PlaceByClick.
  if (o.shape == Shape::kImage || (click && o.shape != Shape::kPolyline && o.shape != Shape::kLine)) {
    if (click || o.shape == Shape::kImage) PlaceByClick(press_image_);
    return;
  }
  // Empty results are dropped: a zero-length line, a polyline with fewer than 2 points, and a box
  // or ellipse with zero width or height. A click with a line or polyline ends up here and is
  // dropped.
  if (o.shape == Shape::kLine && o.x1 == o.x2 && o.y1 == o.y2) return;
  if (o.shape == Shape::kPolyline && o.points.size() < 2) return;
  if (o.shape != Shape::kPolyline && o.shape != Shape::kLine && (o.x1 == o.x2 || o.y1 == o.y2)) return;
  auto added = board_.AddObject(std::move(o));
  if (!added) return Report(Status(Error{added.error()}));
  // After a pencil, line marker or eraser stroke the selection is cleared.
  if (tool_ == BoardTool::kPencil || tool_ == BoardTool::kLineMarker || tool_ == BoardTool::kEraser) {
    // The next stroke takes the page again and starts unselected.
    board_.ClearSelection();
  }
}

void DrawBoard::EndDrag() {
  // EndDrag releases the capture itself as well, and it can run before the button-up handler in
  // HandleMessage releases it.
  if (GetCapture() == view_.hwnd()) ReleaseCapture();
  drag_ = Drag::kNone;
  preview_active_ = false;
  change_started_ = false;
}

}  // namespace cv::draw
