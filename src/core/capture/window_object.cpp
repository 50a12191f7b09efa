/*
 * CreateWinObject turns what the WindowQuery reports into bounds and a shape, in screen
 * coordinates clipped to the desktop or a monitor's work area, then shifted to desktop-relative.
 * It handles three cases: maximised windows on Vista or later, windows with their own shape, and
 * plain frames, which may be rectangles or rounded. CorrectWinObjectDpi rescales an object whose
 * rectangles came in logical units, judged by a screen point on the window; the window map calls
 * it with its sample points. CheckWinObjectDpi reaches the same correction from the rectangles
 * alone.
 */
#include "core/capture/window_object.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/capture/desktop.h"
#include "core/capture/os_rules.h"

namespace cv {

namespace {

geo::Region FrameRegion(const geo::Rect& bounds, RegionKind kind) {
  if (kind == RegionKind::kRoundRect) {
    // The corners are ellipses of kRoundCornerSize on both axes.
    return geo::Region::RoundRect(bounds, kRoundCornerSize, kRoundCornerSize);
  }
  return geo::Region::FromRect(bounds);
}

RegionKind FrameKind(const WindowContext& ctx, WindowHandle window) {
  return UsesRoundedCorners(ctx.facts, ctx.windows.Style(window), ctx.windows.IsZoomed(window))
             ? RegionKind::kRoundRect
             : RegionKind::kRectangle;
}

// Half up, as a screen coordinate times the DPI factor lands between pixels.
int ScaleEdge(int v, double s) { return static_cast<int>(std::floor(v * s + 0.5)); }

// Scales a desktop-relative rectangle in screen coordinates.
geo::Rect ScaleRelative(const geo::Rect& r, geo::Point origin, double s) {
  // Scaling happens in screen coordinates. With origin (-1920,0), s = 1.5 and a relative left of
  // 2000, the screen value 80 becomes 120 and returns as 2040.
  const geo::Rect screen = r.Offset(origin);
  const geo::Rect scaled{ScaleEdge(screen.left, s), ScaleEdge(screen.top, s), ScaleEdge(screen.right, s),
                         ScaleEdge(screen.bottom, s)};
  return scaled.Offset(-origin.x, -origin.y);
}

}  // namespace

std::optional<geo::Rect> GetWindowFrameRect(const WindowContext& ctx, WindowHandle window) {
  // Extended frame bounds are asked for only when both facts hold, and only for dialog-framed,
  // non-tool windows. If the query yields nothing, the plain window rectangle is used.
  if (ctx.facts.physical_point_api && ctx.facts.version.platform == OsVersion::Platform::kNt) {
    const WindowStyle style = ctx.windows.Style(window);
    if (style.dialog_frame && !style.tool_window) {
      if (auto frame = ctx.windows.ExtendedFrameBounds(window)) return frame;
    }
  }
  return ctx.windows.WindowRect(window);
}

bool UsesRoundedCorners(const SystemFacts& facts, const WindowStyle& style, bool zoomed) {
  // Every condition must hold; a maximised window or a frame metric of 7 or less means square
  // corners.
  return IsVistaOr7(facts.version) && facts.frame_metric > 7 && style.dialog_frame &&
         !style.tool_window && !zoomed;
}

std::optional<WinObject> CreateWinObject(const WindowContext& ctx, WindowHandle window) {
  // Handle 0, or a window with no frame rectangle, yields no object.
  if (window == 0) return std::nullopt;
  const auto frame = GetWindowFrameRect(ctx, window);
  if (!frame) return std::nullopt;
  const geo::Rect desk = ctx.desktop.virtual_desktop;
  WinObject o;
  o.handle = window;
  o.bounds = *frame;
  o.maximized = ctx.windows.PlacementMaximized(window);

  if (o.maximized && IsVistaOrLater(ctx.facts.version)) {
    // A maximised window hangs its borders over the monitor's edges and under the taskbar.
    const geo::Point centre{(o.bounds.left + o.bounds.right) / 2, (o.bounds.top + o.bounds.bottom) / 2};
    const geo::Rect work = ExcludeTaskbar(MonitorRectAt(ctx.desktop, centre), ctx.windows.TaskbarRect());
    // Clamping to the work area trims the overhanging borders and the part under the taskbar.
    o.bounds = geo::ClampEdges(o.bounds, work);
    o.region_kind = FrameKind(ctx, window);
    o.region = FrameRegion(o.bounds, o.region_kind);
  } else if (auto own = ctx.windows.OwnRegion(window)) {
    // The own shape is relative to the plain window rectangle, not to the frame bounds.
    if (ctx.facts.physical_point_api) {
      // Extended bounds may differ from the plain rectangle the own shape is based on. If the
      // plain one is unavailable, the frame bounds are kept.
      if (auto plain = ctx.windows.WindowRect(window)) o.bounds = *plain;
    }
    o.region = own->Offset(o.bounds.TopLeft()).ClipTo(desk);
    // The bounds follow the clipped shape, so a shape smaller than its window gives a tighter box.
    o.bounds = geo::ClampEdges(o.region.Box(), desk);
    o.region_kind = RegionKind::kOwnRegion;
  } else {
    o.bounds = geo::ClampEdges(o.bounds, desk);
    o.region_kind = FrameKind(ctx, window);
    o.region = FrameRegion(o.bounds, o.region_kind);
  }

  // Bounds and shape move together, so the shape stays aligned with the bounds.
  o.bounds = ToDesktopRelative(ctx.desktop, o.bounds);
  o.region = o.region.Offset(-desk.left, -desk.top);
  o.built = true;
  return o;
}

void CorrectWinObjectDpi(const WindowContext& ctx, WinObject& object, geo::Point screen) {
  const geo::Point p = ToDesktopRelative(ctx.desktop, screen);
  // A point within 10 pixels of the current bounds means the rectangles already match the screen,
  // so nothing changes.
  if (object.bounds.Inflate(10, 10).ContainsInclusive(p)) return;
  const double s = ctx.facts.screen_dpi / 96.0;
  const geo::Point origin = ctx.desktop.origin();
  const geo::Rect scaled = ScaleRelative(object.bounds, origin, s);
  // The scaled rectangle must also explain the point; otherwise the object is left as built.
  if (!scaled.Inflate(10, 10).ContainsInclusive(p)) return;

  const geo::Rect desk = ctx.desktop.relative_bounds();
  object.bounds = geo::ClampEdges(scaled, desk);
  if (object.region_kind == RegionKind::kOwnRegion) {
    std::vector<geo::Rect> parts;
    // An own shape is rescaled rect by rect. Parts that clamp to nothing are dropped, and the
    // bounds are recomputed from what remains.
    for (const geo::Rect& r : object.region.Rects()) {
      const geo::Rect part = geo::ClampEdges(ScaleRelative(r, origin, s), desk);
      if (!part.IsEmpty()) parts.push_back(part);
    }
    object.region = geo::Region::FromRects(parts);
    object.bounds = object.region.Box();
  } else {
    // Rectangles and rounded frames are rebuilt from the new bounds.
    object.region = FrameRegion(object.bounds, object.region_kind);
  }
}

void CheckWinObjectDpi(const WindowContext& ctx, WinObject& object) {
  // Only own-shape objects larger than 20 x 20, on Vista or later at 105 DPI or more, are checked.
  if (!IsVistaOrLater(ctx.facts.version) || object.region_kind != RegionKind::kOwnRegion ||
      ctx.facts.screen_dpi < 105 || object.bounds.Width() <= 20 || object.bounds.Height() <= 20) {
    return;
  }
  const auto r0 = ctx.windows.WindowRect(object.handle);
  const auto r1 = GetWindowFrameRect(ctx, object.handle);
  if (!r0 || !r1) return;
  const double s = ctx.facts.screen_dpi / 96.0;
  // At 144 DPI (s = 1.5), a plain rectangle of 400 x 300 and frame bounds of 600 x 450 agree
  // within 5 pixels, so the correction runs.
  if (r0->Width() < r1->Width() && r0->Height() < r1->Height() &&
      std::abs(r0->Width() * s - r1->Width()) < 5 && std::abs(r0->Height() * s - r1->Height()) < 5) {
    // The point handed on is a bottom corner of the frame bounds, using whichever side's x lies
    // nearer zero.
    const int x = std::abs(r1->right) < std::abs(r1->left) ? r1->right : r1->left;
    CorrectWinObjectDpi(ctx, object, {x, r1->bottom});
  }
}

}  // namespace cv
