/*
 * Computes object geometry for the board: boxes for shapes and for painting, hit tests, grip
 * positions and dragging, snapping, alignment and reversal. Line bends are stored relative to the
 * first corner (x1, y1), while polyline points are absolute image coordinates, so each function
 * that moves corners must keep one or the other consistent. ShapeBox feeds PaintBox, HitTest and
 * FlattenBox. GripsOf feeds HitGrip, whose result DragGrip applies to a copy of the object taken
 * when the drag began.
 */
#include "core/draw/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cv::draw {
namespace {

double Dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }
PointF F(Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// The projection parameter t is clamped to 0..1, so points beyond either end measure to that end,
// and a zero-length segment measures to a. Example: a (0,0), b (10,0), p (15,3): t 1.5 clamps to
// 1, and the distance to (10,0) is about 5.83.
double SegmentDistance(PointF p, PointF a, PointF b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Dist(p, {a.x + t * dx, a.y + t * dy});
}

// Cubic Bezier with Bernstein weights: t 0 gives p0 and t 1 gives p3.
PointF Bezier(PointF p0, PointF p1, PointF p2, PointF p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

Box Ordered(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Zero counts as positive, so in AlignObjects a zero-width object is given its width toward
// positive x.
int Sign(int v) { return v < 0 ? -1 : 1; }

}  // namespace

Box Box::Union(const Box& o) const {
  // An empty box acts as the identity of the union.
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
          std::max(bottom, o.bottom)};
}

Box Box::Intersect(const Box& o) const {
  // Boxes that do not overlap give the default empty box rather than an inverted one.
  Box r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
        std::min(bottom, o.bottom)};
  return r.empty() ? Box{} : r;
}

Box ShapeBox(const Object& o) {
  // Starts from the ordered corners. Line bends, relative to x1/y1, widen it; a polyline's box
  // comes from its points alone, ignoring the corners; text box tails are relative to the box's
  // top-left.
  Box b = Ordered(o.x1, o.y1, o.x2, o.y2);
  if (o.shape == Shape::kLine && o.bend) {
    for (Point c : *o.bend) {
      b.left = std::min(b.left, o.x1 + c.x), b.right = std::max(b.right, o.x1 + c.x);
      b.top = std::min(b.top, o.y1 + c.y), b.bottom = std::max(b.bottom, o.y1 + c.y);
    }
  }
  if (o.shape == Shape::kPolyline && !o.points.empty()) {
    b = {o.points[0].x, o.points[0].y, o.points[0].x, o.points[0].y};
    for (Point p : o.points) {
      b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
      b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
    }
  }
  if (o.shape == Shape::kTextBox) {
    for (const Tail& t : o.tails) {
      const int x = std::min(o.x1, o.x2) + t.at.x, y = std::min(o.y1, o.y2) + t.at.y;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

Box PaintBox(const Object& o) {
  // Adds what painting reaches beyond the shape: half the pen plus 2, more for decorated or
  // highlighter lines, one extra pixel on the right and bottom, and the shadow margin unless the
  // object is an eraser. Example: pen 6 with no decorations gives reach 5.
  const int w = std::max(0, o.pen_width);
  int reach = w / 2 + 2;
  if (o.shape == Shape::kLine || o.shape == Shape::kPolyline) {
    if (o.start != Decoration::kNone || o.end != Decoration::kNone)
      reach = std::max(reach, ArrowSizeFor(w).half_width + 3);
    // Highlighter reach is half of pen+2, capped at 50, plus one.
    if (o.highlighter) reach = std::max(reach, std::min(50, std::max(0, (w + 2) / 2)) + 1);
  }
  Box b = ShapeBox(o).Inflate(reach);
  b.right += 1, b.bottom += 1;
  if (o.shadow.enabled && !o.eraser) {
    const int m = ShadowMargin(o.shadow.values);
    b = b.Inflate(m);
  }
  return b;
}

ArrowHead MakeArrow(PointF from, PointF tip, int pen_width, double zoom, Decoration kind) {
  // Direction is the unit vector from from to tip, rightward when they coincide. The sides sit
  // tip_to_sides back along it and half_width out to each side, both scaled by zoom. A triangle's
  // notch lies on the side base; other kinds use tip_to_notch. The line ends at the notch, except
  // for dots and no decoration, where it runs to the tip.
  const ArrowSize s = ArrowSizeFor(pen_width);
  double dx = tip.x - from.x, dy = tip.y - from.y;
  const double len = std::hypot(dx, dy);
  if (len > 0) dx /= len, dy /= len; else dx = 1, dy = 0;
  const double nx = -dy, ny = dx;
  ArrowHead a;
  a.tip = tip;
  const double back = s.tip_to_sides * zoom, half = s.half_width * zoom;
  const PointF base{tip.x - dx * back, tip.y - dy * back};
  a.side1 = {base.x + nx * half, base.y + ny * half};
  a.side2 = {base.x - nx * half, base.y - ny * half};
  const double notch = (kind == Decoration::kTriangleArrow ? s.tip_to_sides : s.tip_to_notch) * zoom;
  a.notch = {tip.x - dx * notch, tip.y - dy * notch};
  a.line_end = a.notch;
  if (kind == Decoration::kDot || kind == Decoration::kNone) a.line_end = tip;
  return a;
}

size_t PolylineAimVertex(std::span<const Point> pts, bool at_end, double length) {
  // Walks from the chosen end toward the other and returns the first vertex farther than length
  // from that end's point, or the opposite end when none is. Example: (0,0),(2,0),(20,0) at the
  // end with length 5 returns 1, which lies 18 away.
  if (pts.size() < 2) return 0;
  const size_t n = pts.size();
  const PointF tip = F(at_end ? pts[n - 1] : pts[0]);
  for (size_t k = 1; k < n; ++k) {
    const size_t i = at_end ? n - 1 - k : k;
    if (Dist(F(pts[i]), tip) > length) return i;
  }
  return at_end ? 0 : n - 1;
}

bool HitTest(const Object& o, PointF p, double slack) {
  // reach is half the pen width plus slack.
  const double reach = std::max(0, o.pen_width) / 2.0 + slack;
  switch (o.shape) {
    case Shape::kLine: {
      const PointF a{double(o.x1), double(o.y1)}, b{double(o.x2), double(o.y2)};
      // A bent line is tested against 32 chords of its curve.
      if (!o.bend) return SegmentDistance(p, a, b) <= reach;
      const PointF c1{double(o.x1 + (*o.bend)[0].x), double(o.y1 + (*o.bend)[0].y)};
      const PointF c2{double(o.x1 + (*o.bend)[1].x), double(o.y1 + (*o.bend)[1].y)};
      PointF prev = a;
      for (int i = 1; i <= 32; ++i) {
        const PointF q = Bezier(a, c1, c2, b, i / 32.0);
        if (SegmentDistance(p, prev, q) <= reach) return true;
        prev = q;
      }
      return false;
    }
    case Shape::kPolyline: {
      if (o.points.empty()) return false;
      if (o.points.size() == 1) return Dist(p, F(o.points[0])) <= reach;
      // Points outside the shape box inflated by reach+1 are rejected before the per-segment test.
      const Box b = ShapeBox(o).Inflate(static_cast<int>(reach) + 1);
      if (p.x < b.left || p.x > b.right || p.y < b.top || p.y > b.bottom) return false;
      for (size_t i = 1; i < o.points.size(); ++i)
        if (SegmentDistance(p, F(o.points[i - 1]), F(o.points[i])) <= reach) return true;
      return false;
    }
    case Shape::kEllipse: {
      const Box b = ShapeBox(o);
      const double a = b.width() / 2.0, c = b.height() / 2.0;
      const double cx = b.left + a, cy = b.top + c;
      // Degenerate ellipses (a radius under 1) are tested as a disc. Otherwise the normalised
      // radius v is 1 on the outline, and (v-1) times the smaller radius is a rough signed pixel
      // distance, so a filled ellipse hits anywhere inside and an outline only near its edge.
      if (a < 1 || c < 1) return Dist(p, {cx, cy}) <= reach + std::max(a, c);
      const double v = std::hypot((p.x - cx) / a, (p.y - cy) / c);
      const double dist = (v - 1) * std::min(a, c);  // signed, roughly in pixels
      if (o.brush_solid) return dist <= reach;
      return std::abs(dist) <= reach;
    }
    case Shape::kBox: {
      const Box b = ShapeBox(o);
      const bool inside = p.x >= b.left - reach && p.x <= b.right + reach && p.y >= b.top - reach &&
                          p.y <= b.bottom + reach;
      if (!inside) return false;
      // Filled or highlighter boxes hit anywhere within the outer band; outlines only between the
      // outer and inner bands.
      if (o.brush_solid || o.highlighter) return true;
      const bool inner = p.x > b.left + reach && p.x < b.right - reach && p.y > b.top + reach &&
                         p.y < b.bottom - reach;
      return !inner;
    }
    case Shape::kImage:
    case Shape::kTextBox: {
      // Images and text boxes use the box plus slack and ignore the pen width.
      const Box b = ShapeBox(o);
      return p.x >= b.left - slack && p.x <= b.right + slack && p.y >= b.top - slack &&
             p.y <= b.bottom + slack;
    }
  }
  return false;
}

int HitObject(std::span<const Object> objects, PointF p, double slack) {
  // Scans from the last, topmost object so the one drawn on top wins; -1 when none is hit.
  for (size_t i = objects.size(); i-- > 0;)
    if (HitTest(objects[i], p, slack)) return static_cast<int>(i);
  return -1;
}

std::array<Point, 2> StraightBend(const Object& l) {
  // Control points at one and two thirds of the way to the end, relative to the start, so the
  // curve is the straight line. Example: dx 9, dy 6 gives (3,2) and (6,4); integer division
  // truncates toward zero.
  const int dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  return {Point{dx / 3, dy / 3}, Point{dx * 2 / 3, dy * 2 / 3}};
}

std::vector<GripAt> GripsOf(const Object& o) {
  // Lines get start, end and two bend grips, straight ones when unbent. Other shapes get four
  // corners and, except right-angle polylines, four edge midpoints, in the order HitGrip checks
  // them.
  std::vector<GripAt> g;
  if (o.shape == Shape::kLine) {
    const auto bend = o.bend ? *o.bend : StraightBend(o);
    g.push_back({Grip::kLineStart, {double(o.x1), double(o.y1)}});
    g.push_back({Grip::kLineEnd, {double(o.x2), double(o.y2)}});
    g.push_back({Grip::kBend1, {double(o.x1 + bend[0].x), double(o.y1 + bend[0].y)}});
    g.push_back({Grip::kBend2, {double(o.x1 + bend[1].x), double(o.y1 + bend[1].y)}});
    return g;
  }
  const double x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2;
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  g.push_back({Grip::kTopLeft, {x1, y1}});
  g.push_back({Grip::kTopRight, {x2, y1}});
  g.push_back({Grip::kBottomRight, {x2, y2}});
  g.push_back({Grip::kBottomLeft, {x1, y2}});
  if (!(o.shape == Shape::kPolyline && o.right_angle)) {
    g.push_back({Grip::kTop, {mx, y1}});
    g.push_back({Grip::kRight, {x2, my}});
    g.push_back({Grip::kBottom, {mx, y2}});
    g.push_back({Grip::kLeft, {x1, my}});
  }
  return g;
}

Grip HitGrip(const Object& o, PointF p, double slack) {
  // Bend grips sit on the line: prefer the ends, then the bends.
  for (const GripAt& g : GripsOf(o))
    if (std::abs(g.at.x - p.x) <= slack && std::abs(g.at.y - p.y) <= slack) return g.grip;
  return Grip::kNone;
}

void MoveObject(Object& o, int dx, int dy) {
  // Bend offsets are relative to x1/y1, so they move along with the corners and need no change.
  o.x1 += dx, o.x2 += dx, o.y1 += dy, o.y2 += dy;
  for (Point& p : o.points) p.x += dx, p.y += dy;
}

void FitPointsToRect(const Object& start, Object& o) {
  // Applies only to polylines whose point count is unchanged. Each point keeps its fraction across
  // the start rectangle measured from x1/y1; a zero start extent puts it on x1/y1. Example: start
  // 0..10, point 5, new 0..20 gives 10.
  if (o.shape != Shape::kPolyline || start.points.size() != o.points.size()) return;
  const double sw = start.x2 - start.x1, sh = start.y2 - start.y1;
  const double nw = o.x2 - o.x1, nh = o.y2 - o.y1;
  for (size_t i = 0; i < o.points.size(); ++i) {
    const Point s = start.points[i];
    const double fx = sw != 0 ? (s.x - start.x1) / sw : 0;
    const double fy = sh != 0 ? (s.y - start.y1) / sh : 0;
    o.points[i] = {static_cast<int>(std::lround(o.x1 + fx * nw)),
                   static_cast<int>(std::lround(o.y1 + fy * nh))};
  }
}

void DragGrip(const Object& s, Object& o, Grip grip, Point p, bool constrain) {
  // Always restarts from the drag-start copy s, so repeated calls with the mouse position do not
  // accumulate rounding; kNone leaves o equal to s.
  o = s;
  switch (grip) {
    case Grip::kNone: return;
    case Grip::kLineStart:
    case Grip::kLineEnd: {
      const Point fixed = grip == Grip::kLineStart ? Point{s.x2, s.y2} : Point{s.x1, s.y1};
      if (constrain) p = SnapLine(fixed, p);
      if (grip == Grip::kLineStart) {
        o.x1 = p.x, o.y1 = p.y;
        // Control points stay where they are on the image.
        if (s.bend)
          for (int i = 0; i < 2; ++i)
            (*o.bend)[i] = {s.x1 + (*s.bend)[i].x - o.x1, s.y1 + (*s.bend)[i].y - o.y1};
      } else {
        o.x2 = p.x, o.y2 = p.y;
      }
      return;
    }
    case Grip::kBend1:
    case Grip::kBend2: {
      // An unbent line first gets straight bends, then the dragged one is set to p relative to the
      // start.
      if (!o.bend) o.bend = StraightBend(s);
      (*o.bend)[grip == Grip::kBend1 ? 0 : 1] = {p.x - o.x1, p.y - o.y1};
      return;
    }
    default: break;
  }
  // Edge grips move one coordinate and corners move two. Only corners snap to a square when
  // constrained, anchored at the opposite corner.
  const bool moves_x1 = grip == Grip::kTopLeft || grip == Grip::kBottomLeft || grip == Grip::kLeft;
  const bool moves_x2 = grip == Grip::kTopRight || grip == Grip::kBottomRight || grip == Grip::kRight;
  const bool moves_y1 = grip == Grip::kTopLeft || grip == Grip::kTopRight || grip == Grip::kTop;
  const bool moves_y2 = grip == Grip::kBottomLeft || grip == Grip::kBottomRight || grip == Grip::kBottom;
  const bool corner = (moves_x1 || moves_x2) && (moves_y1 || moves_y2);
  if (constrain && corner) {
    const Point fixed{moves_x1 ? s.x2 : s.x1, moves_y1 ? s.y2 : s.y1};
    p = SnapSquare(fixed, p);
  }
  if (moves_x1) o.x1 = p.x;
  if (moves_x2) o.x2 = p.x;
  if (moves_y1) o.y1 = p.y;
  if (moves_y2) o.y2 = p.y;
  FitPointsToRect(s, o);
}

Point SnapLine(Point fixed, Point p) {
  // Offsets within a factor of two of an axis snap to that axis; otherwise to a 45-degree diagonal
  // using the larger offset. Example: from (0,0), p (10,3) gives (10,0) and p (10,8) gives
  // (10,10).
  const int dx = p.x - fixed.x, dy = p.y - fixed.y;
  if (2 * std::abs(dx) < std::abs(dy)) return {fixed.x, p.y};
  if (2 * std::abs(dy) < std::abs(dx)) return {p.x, fixed.y};
  const int m = std::max(std::abs(dx), std::abs(dy));
  return {fixed.x + Sign(dx) * m, fixed.y + Sign(dy) * m};
}

Point SnapSquare(Point fixed, Point p) {
  // Uses the larger offset for both axes and keeps each sign, with zero counted as positive.
  const int dx = p.x - fixed.x, dy = p.y - fixed.y;
  const int m = std::max(std::abs(dx), std::abs(dy));
  return {fixed.x + Sign(dx) * m, fixed.y + Sign(dy) * m};
}

Point SnapOrthogonal(Point last, Point p) {
  // Keeps the axis with the larger movement; ties go horizontal.
  if (std::abs(p.x - last.x) < std::abs(p.y - last.y)) return {last.x, p.y};
  return {p.x, last.y};
}

Box FlattenBox(std::span<const Object> objects, int image_width, int image_height) {
  // Union of paint boxes clipped to the image; empty when there are no objects or none reach the
  // image.
  Box b;
  for (const Object& o : objects) b = b.Union(PaintBox(o));
  return b.Intersect({0, 0, image_width, image_height});
}

Box CopyBackBox(const Box& b, int image_width, int image_height) {
  // Right and bottom each lose one pixel unless that edge reaches the image's edge or the extent
  // is 5 or less.
  Box c = b;
  if (c.right < image_width && c.width() > 5) c.right -= 1;
  if (c.bottom < image_height && c.height() > 5) c.bottom -= 1;
  return c;
}

bool AlignObjects(std::span<Object*> sel, Align how) {
  // The first object is the reference. Edge modes move the others whole; size modes set the second
  // corner from x1/y1, keeping each object's own sign. Fewer than two objects, or a reference with
  // zero extent in a needed dimension, changes nothing.
  if (sel.size() < 2) return false;
  const Object& ref = *sel[0];
  const int rw = std::abs(ref.width()), rh = std::abs(ref.height());
  if ((how == Align::kWidth || how == Align::kSize) && rw == 0) return false;
  if ((how == Align::kHeight || how == Align::kSize) && rh == 0) return false;
  const Box rb = Ordered(ref.x1, ref.y1, ref.x2, ref.y2);
  for (size_t i = 1; i < sel.size(); ++i) {
    Object& o = *sel[i];
    const Object before = o;
    const Box b = Ordered(o.x1, o.y1, o.x2, o.y2);
    switch (how) {
      case Align::kTop: MoveObject(o, 0, rb.top - b.top); break;
      case Align::kLeft: MoveObject(o, rb.left - b.left, 0); break;
      case Align::kRight: MoveObject(o, rb.right - b.right, 0); break;
      case Align::kBottom: MoveObject(o, 0, rb.bottom - b.bottom); break;
      case Align::kWidth: o.x2 = o.x1 + Sign(o.width()) * rw; break;
      case Align::kHeight: o.y2 = o.y1 + Sign(o.height()) * rh; break;
      case Align::kSize:
        o.x2 = o.x1 + Sign(o.width()) * rw;
        o.y2 = o.y1 + Sign(o.height()) * rh;
        break;
    }
    if (how == Align::kWidth || how == Align::kHeight || how == Align::kSize) FitPointsToRect(before, o);
  }
  return true;
}

bool CanReverse(const Object& o) {
  // Only lines and polylines that are neither highlighter nor eraser qualify, and only when their
  // decoration pair gives a style from 1 to 6.
  const bool kind = o.shape == Shape::kLine ||
                    (o.shape == Shape::kPolyline && !o.highlighter && !o.eraser);
  const int style = StyleOfDecorations(o.start, o.end);
  return kind && style >= 1 && style <= 6;
}

void ReverseDirection(Object& o) {
  // Line corners swap; polyline points reverse order.
  if (o.shape == Shape::kLine) {
    std::optional<std::array<Point, 2>> bend;
    if (o.bend) {
      // Absolute control points swap and are taken relative to the new start.
      const Point c1{o.x1 + (*o.bend)[0].x, o.y1 + (*o.bend)[0].y};
      const Point c2{o.x1 + (*o.bend)[1].x, o.y1 + (*o.bend)[1].y};
      bend = std::array<Point, 2>{Point{c2.x - o.x2, c2.y - o.y2}, Point{c1.x - o.x2, c1.y - o.y2}};
    }
    std::swap(o.x1, o.x2);
    std::swap(o.y1, o.y2);
    o.bend = bend;
  } else if (o.shape == Shape::kPolyline) {
    std::reverse(o.points.begin(), o.points.end());
  }
}

}  // namespace cv::draw
