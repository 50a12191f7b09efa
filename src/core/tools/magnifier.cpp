/*
 * Works out the screen magnifier's geometry from its settings. That covers the zoom ratio and lens
 * size, the lens window's rectangle, and which block of a monitor's zoomed image the lens copies
 * and where it lands. It also covers the crosshair, the key and wheel moves, the zoom animation
 * and the bytes a zoomed image takes. ZoomedSize sizes the image for a ratio, and LensRect places
 * the window. LensSourceFor picks the block for a paint, and LensViewOnScreen maps that block back
 * to monitor pixels. AffordableZoomRatio can lower a ratio whose image would exceed a byte budget.
 */
#include "core/tools/magnifier.h"

#include <algorithm>
#include <cmath>

namespace cv {

int RoundHalfEven(double v) {
  const double f = std::floor(v);
  const double d = v - f;
  // Worked case: -0.5 has floor -1 and fraction 0.5. Since -1 % 2 is -1, the result is 0.
  if (d > 0.5) return static_cast<int>(f) + 1;
  if (d < 0.5) return static_cast<int>(f);
  const int i = static_cast<int>(f);
  return (i % 2 == 0) ? i : i + 1;
}

int CeilInt(double v) { return static_cast<int>(std::ceil(v)); }

double MagnifierZoomRatio(int index, bool crosshair, bool smooth) {
  double r = 3.0;
  switch (index) {
    case 0: r = 1.5; break;
    case 1: r = 2.0; break;
    case 2: r = 2.5; break;
    case 4: r = 4.0; break;
    default: break;
  }
  if (crosshair && !smooth) r = std::floor(r + 0.5);
  return r;
}

int MagnifierLensSize(int index) { return (index >= 0 && index <= 8) ? (index + 1) * 100 : 0; }

LensShape MagnifierLensShape(int size, int shape_setting) {
  if (size <= 0) return LensShape::kMonitor;
  switch (shape_setting) {
    case 1: return LensShape::kRounded;
    case 2: return LensShape::kCircle;
    case 3: return LensShape::kStrip;
    default: return LensShape::kSquare;
  }
}

geo::Size ZoomedSize(geo::Size monitor, double r) {
  return {RoundHalfEven(monitor.width * r), RoundHalfEven(monitor.height * r)};
}

geo::Rect LensRect(geo::Point pointer, const geo::Rect& monitor, int size, LensShape shape, bool half_height) {
  if (shape == LensShape::kMonitor || size <= 0) return monitor;
  const int width = shape == LensShape::kStrip ? monitor.Width() : size;
  // A size-300 lens at pointer (500, 400) spans x 350..650 and y 250..550. With half_height its
  // height is 150, so it spans y 325..475.
  const int height = half_height ? size / 2 : size;
  const int left = shape == LensShape::kStrip ? monitor.left : pointer.x - RoundHalfEven(width / 2.0);
  const int top = pointer.y - RoundHalfEven(height / 2.0);
  return geo::Rect::FromSize(left, top, width, height);
}

LensSource LensSourceFor(geo::Point pointer, const geo::Rect& monitor, geo::Size lens, LensShape shape, double r,
                         geo::Size zoomed) {
  const int px = pointer.x - monitor.left, py = pointer.y - monitor.top;
  const int w = lens.width, h = lens.height;
  // The anchor: the lens's own centre, or for the strip and the whole monitor the pointer's
  // fraction of the monitor, so that the view pans across it. w fx is worked out as w px / width
  // so that a lens as wide as the monitor lands on whole pixels exactly.
  const double wfx = (shape == LensShape::kStrip || shape == LensShape::kMonitor)
                         ? static_cast<double>(w) * px / std::max(monitor.Width(), 1)
                         : w / 2.0;
  const double hfy = shape == LensShape::kMonitor ? static_cast<double>(h) * py / std::max(monitor.Height(), 1)
                                                  : h / 2.0;
  LensSource s;
  // A negative origin means the lens reaches past the monitor's left or top edge. It is clamped to
  // 0, and the overhang becomes the offset below.
  s.origin.x = std::max(RoundHalfEven(r * px) - RoundHalfEven(wfx), 0);
  s.origin.y = std::max(RoundHalfEven(r * py) - RoundHalfEven(hfy), 0);
  if (shape == LensShape::kMonitor || shape == LensShape::kStrip) {
    // The whole-monitor view and the strip never scroll past the zoomed image's right edge, and
    // the whole-monitor view never past its bottom.
    s.origin.x = std::max(std::min(s.origin.x, zoomed.width - w), 0);
  }
  if (shape == LensShape::kMonitor) s.origin.y = std::max(std::min(s.origin.y, zoomed.height - h), 0);
  // Near the left or top edge the lens reaches beyond the monitor: that part stays empty.
  if (shape != LensShape::kMonitor) {
    const double fx = wfx / std::max(w, 1), fy = hfy / std::max(h, 1);
    if (shape != LensShape::kStrip) {
      // Example: a 300-wide square lens at r 2, with the pointer 50 pixels from the left edge,
      // gets origin.x 0 and fx 0.5. Then dx = ceil(50 - 150 x 0.5) = -25 and offset.x is 50. Lens
      // column 50 shows monitor column 0, and the centre column 150 shows column 50.
      const int dx = CeilInt(px - CeilInt(w / r) * fx);
      if (dx < 0) s.offset.x = CeilInt(r * -dx);
    }
    const int dy = CeilInt(py - CeilInt(h / r) * fy);
    if (dy < 0) s.offset.y = CeilInt(r * -dy);
  }
  s.copy = {std::max(std::min(w, zoomed.width - s.origin.x), 0), std::max(std::min(h, zoomed.height - s.origin.y), 0)};
  return s;
}

geo::Point CrosshairCentre(geo::Point pointer, const geo::Rect& monitor, double r) {
  return {RoundHalfEven(r * (pointer.x - monitor.left)), RoundHalfEven(r * (pointer.y - monitor.top))};
}

CrosshairPen CrosshairPenFor(double r, bool smooth, bool thin) {
  CrosshairPen pen;
  if (thin) {
    pen.width = 1;
    // Ratios with no branch here, such as 1.5 and 2.5, keep shift 0.
    if (smooth || r == 2.0) pen.shift = 0;
    else if (r == 3.0) pen.shift = 2;
    else if (r == 4.0) pen.shift = 1;
    return pen;
  }
  // The width truncates, so 2.5 draws a 2-pixel pen and 1.5 a 1-pixel one.
  pen.width = static_cast<int>(r);
  if (r == 2.0) pen.shift = 1;
  else if (r == 3.0) pen.shift = smooth ? 0 : 2;
  else if (r == 4.0) pen.shift = smooth ? 1 : 2;
  return pen;
}

geo::Point ClampToMonitor(geo::Point p, const geo::Rect& monitor) {
  return {std::clamp(p.x, monitor.left, monitor.right - 1), std::clamp(p.y, monitor.top, monitor.bottom - 1)};
}

geo::Point MagnifierMovePointer(geo::Point p, const geo::Rect& monitor, MagnifierMove move, bool pixel_move) {
  // Page moves are 500 pixels whatever pixel_move says, and Home and End change only x.
  const int step = pixel_move ? 1 : 50;
  switch (move) {
    case MagnifierMove::kLeft: p.x -= step; break;
    case MagnifierMove::kRight: p.x += step; break;
    case MagnifierMove::kUp: p.y -= step; break;
    case MagnifierMove::kDown: p.y += step; break;
    case MagnifierMove::kPageUp: p.y -= 500; break;
    case MagnifierMove::kPageDown: p.y += 500; break;
    case MagnifierMove::kHome: p.x = monitor.left; break;
    case MagnifierMove::kEnd: p.x = monitor.right - 1; break;
  }
  return ClampToMonitor(p, monitor);
}

// Example: r 3 gives 66.7, so 67 pixels, and r 2.5 gives 80.
int MagnifierWheelStep(double r) { return RoundHalfEven(200.0 / r); }

geo::Rect ZoomStepRect(const geo::Rect& from, const geo::Rect& to, int step, int steps) {
  if (steps <= 0) return to;
  // Example: a left edge going from 0 to 100 in 8 steps is at 12.5 after step 1, which rounds to
  // 12.
  const auto mix = [&](int a, int b) { return a + RoundHalfEven(static_cast<double>(b - a) * step / steps); };
  return {mix(from.left, to.left), mix(from.top, to.top), mix(from.right, to.right), mix(from.bottom, to.bottom)};
}

geo::Rect LensViewOnScreen(const LensSource& source, geo::Size lens, const geo::Rect& monitor, double r) {
  // Lens pixel (x, y) shows zoomed pixel (origin + (x, y) - offset), which is monitor pixel / r.
  const double left = (source.origin.x - source.offset.x) / r;
  const double top = (source.origin.y - source.offset.y) / r;
  return {monitor.left + RoundHalfEven(left), monitor.top + RoundHalfEven(top),
          monitor.left + RoundHalfEven(left + lens.width / r), monitor.top + RoundHalfEven(top + lens.height / r)};
}

uint64_t ZoomedImageBytes(geo::Size zoomed) {
  // Each row of 3-byte pixels is rounded up to a multiple of 4, so a width of 5 takes 16 bytes,
  // not 15. Negative sizes count as 0.
  const uint64_t stride = (static_cast<uint64_t>(std::max(zoomed.width, 0)) * 3 + 3) & ~uint64_t{3};
  return stride * static_cast<uint64_t>(std::max(zoomed.height, 0));
}

double AffordableZoomRatio(double r, geo::Size monitor, uint64_t budget) {
  if (ZoomedImageBytes(ZoomedSize(monitor, r)) <= budget) return r;
  // Only ratios below r are tried, largest first. Example: a 3840 x 2160 monitor at 4 needs
  // 398,131,200 bytes, over the 256 MiB budget, while 3 needs 223,948,800 and is chosen.
  for (double lower : {3.0, 2.5, 2.0, 1.5}) {
    if (lower < r && ZoomedImageBytes(ZoomedSize(monitor, lower)) <= budget) return lower;
  }
  return 0.0;
}

}  // namespace cv
