#pragma once
// Small integer geometry shared by the core areas that think in screen pixels: points, sizes and
// rectangles with the edge convention Windows uses (left and top inside, right and bottom outside).
// The types live in cv::geo so that they never clash with the image library's own Point and Rect.
#include <algorithm>
#include <cstdint>

namespace cv::geo {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive: Rect{0, 0, 10, 5} holds 10 x 5 pixels.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromSize(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
  }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  Size GetSize() const { return {Width(), Height()}; }
  Point TopLeft() const { return {left, top}; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
  int64_t Area() const { return IsEmpty() ? 0 : int64_t{Width()} * Height(); }
  // A pixel test: right and bottom edges are outside.
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // Edges included on all four sides, as some screen lookups count them.
  bool ContainsInclusive(Point p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Offset(Point d) const { return Offset(d.x, d.y); }
  Rect Inflate(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline int ClampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Both corners ordered, for rectangles built from two points that may come in any order.
inline Rect Normalized(const Rect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// The common part, or an empty rectangle (all zero) when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? Rect{} : r;
}

// The smallest rectangle holding both; an empty operand does not count.
inline Rect Union(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Every edge forced into [outer.left, outer.right] or [outer.top, outer.bottom]. Unlike Intersect
// this keeps a degenerate rectangle on the outer rectangle's edge instead of zeroing it.
inline Rect ClampEdges(const Rect& r, const Rect& outer) {
  return {ClampInt(r.left, outer.left, outer.right), ClampInt(r.top, outer.top, outer.bottom),
          ClampInt(r.right, outer.left, outer.right), ClampInt(r.bottom, outer.top, outer.bottom)};
}

}  // namespace cv::geo
