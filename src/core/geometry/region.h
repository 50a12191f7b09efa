#pragma once
// A set of pixels described as horizontal bands of spans, the way window shapes, freehand outlines
// and clip areas are handled here. The Win32 side turns Rects() into a system region in one call;
// the core uses regions for window shapes, capture shapes and hit tests.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/geometry/geometry.h"

namespace cv::geo {

enum class FillRule {
  kAlternate,  // even-odd: areas enclosed twice are outside
  kWinding,    // non-zero: areas enclosed twice in the same direction stay inside
};

class Region {
 public:
  Region() = default;
  static Region FromRect(const Rect& r);
  static Region FromRects(std::span<const Rect> rects);  // their union
  // A rectangle whose four corners are cut by quarter ellipses of the given full width and height.
  // The result covers exactly `box` apart from the corners (right and bottom exclusive).
  static Region RoundRect(const Rect& box, int ellipse_width, int ellipse_height);
  // The pixels whose centres lie inside the closed polygon (the last point joins the first).
  // Fewer than 3 points give an empty region.
  static Region FromPolygon(std::span<const Point> points, FillRule rule);

  bool IsEmpty() const { return bands_.empty(); }
  Rect Box() const;  // empty Rect{} for an empty region
  bool Contains(Point p) const;
  int64_t Area() const;
  // The region as disjoint rectangles, top to bottom, then left to right.
  std::vector<Rect> Rects() const;

  Region Offset(int dx, int dy) const;
  Region Offset(Point d) const { return Offset(d.x, d.y); }
  Region Union(const Region& other) const;
  Region Intersect(const Region& other) const;
  Region Subtract(const Region& other) const;
  Region ClipTo(const Rect& r) const { return Intersect(FromRect(r)); }
  // The inner border of the shape, `width` pixels thick on the sides and `height` on the top and
  // bottom: what an outline drawn along the shape's edge covers.
  Region Frame(int width, int height) const;

  friend bool operator==(const Region&, const Region&) = default;

 private:
  using Span = std::pair<int, int>;  // [first, second)
  struct Band {
    int top = 0;
    int bottom = 0;
    std::vector<Span> spans;  // sorted, disjoint, never touching
    friend bool operator==(const Band&, const Band&) = default;
  };
  enum class Op { kUnion, kIntersect, kSubtract };

  static Region Combine(const Region& a, const Region& b, Op op);
  static std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Op op);
  // Appends a band below the others, merging it with the last band when it continues it unchanged.
  void AppendBand(int top, int bottom, std::vector<Span> spans);

  std::vector<Band> bands_;  // sorted by top, disjoint, none empty
};

}  // namespace cv::geo
