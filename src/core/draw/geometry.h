#pragma once
// Geometry of annotation objects: their extents, hit tests (by distance to the shape, never by
// drawing it), grips, moving and resizing, the snapping rules, arrow heads and the rectangle a
// flatten copies back.
#include <optional>
#include <span>
#include <vector>

#include "core/draw/object.h"

namespace cv::draw {

struct PointF {
  double x = 0;
  double y = 0;
};

// Left, top inclusive; right, bottom exclusive (like cv::Rect but with edges).
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  Box Inflate(int d) const { return {left - d, top - d, right + d, bottom + d}; }
  Box Union(const Box& o) const;
  Box Intersect(const Box& o) const;
  friend bool operator==(const Box&, const Box&) = default;
};

// The outline of the object's geometry (rectangle, or all vertices and control points) in
// background pixels, ordered.
Box ShapeBox(const Object& o);
// Everything the object may paint, with its pen, arrow heads and shadow.
Box PaintBox(const Object& o);

// Arrow head at `tip`, aimed along the direction from `from` to `tip`. Lengths scaled by `zoom`.
struct ArrowHead {
  PointF tip, side1, side2, notch;
  PointF line_end;  // where the line stops so that it does not poke through the head
};
ArrowHead MakeArrow(PointF from, PointF tip, int pen_width, double zoom, Decoration kind);

// The vertex a polyline's end decoration is aimed from: walking back from the end, the first
// vertex farther from the end than `length`; the first vertex when none is.
size_t PolylineAimVertex(std::span<const Point> pts, bool at_end, double length);

// Hit tests in background pixels; `slack` is the grab distance beyond the stroke.
bool HitTest(const Object& o, PointF p, double slack);
// The topmost object under `p`, or -1.
int HitObject(std::span<const Object> objects, PointF p, double slack);

// Grips of a selected object.
enum class Grip : uint8_t {
  kNone,
  kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft,
  kLineStart, kLineEnd, kBend1, kBend2,
};
struct GripAt {
  Grip grip = Grip::kNone;
  PointF at;
};
std::vector<GripAt> GripsOf(const Object& o);
// The grip within `slack` of `p`, or kNone.
Grip HitGrip(const Object& o, PointF p, double slack);

void MoveObject(Object& o, int dx, int dy);
// Drags a grip of `o` (as it was when the drag began, `start`) to `p`. `constrain` (Shift or Ctrl):
// line ends snap, box corners make squares.
void DragGrip(const Object& start, Object& o, Grip grip, Point p, bool constrain);
// Scales a polyline's points into its new rectangle.
void FitPointsToRect(const Object& start, Object& o);
// Sets a line's bend points at one and two thirds while it is straight.
std::array<Point, 2> StraightBend(const Object& line);

// Snapping while dragging with Shift or Ctrl.
Point SnapLine(Point fixed, Point p);    // vertical, horizontal or 45 degrees
Point SnapSquare(Point fixed, Point p);  // side max(|dx|, |dy|) in the drag direction
Point SnapOrthogonal(Point last, Point p);  // keeps last.x when |dx| < |dy|, else last.y

// Flattening: the objects' paint boxes joined and clipped to the image.
Box FlattenBox(std::span<const Object> objects, int image_width, int image_height);
// The part of a flattened box copied back: one column narrower when its right edge lies inside
// the image and it is wider than 5, one row shorter likewise at the bottom.
Box CopyBackBox(const Box& b, int image_width, int image_height);

// Alignment of selected objects to the first of them.
enum class Align : uint8_t { kTop, kLeft, kRight, kBottom, kWidth, kHeight, kSize };
// False when nothing can be done (fewer than two objects, a zero reference size).
bool AlignObjects(std::span<Object*> selected, Align how);

// Reverses the direction of a line (ends and bend points) or polyline (point order).
void ReverseDirection(Object& o);
// Only lines, pencil and right-angle strokes whose style is 1..6 offer it.
bool CanReverse(const Object& o);

}  // namespace cv::draw
