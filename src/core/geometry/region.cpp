/*
 * Keeps a pixel set as bands sorted from top to bottom, each a run of rows sharing one sorted list
 * of half-open column spans. The constructors build bands row by row through AppendBand, which
 * drops empty rows and stretches the last band when the next row repeats it. Union, intersection
 * and subtraction all go through Combine, which cuts the rows at every band edge of both operands
 * and hands each slab to CombineSpans, which cuts the columns at every span edge in the same way.
 * Offset, Box, Contains, Area and Rects read or shift the bands directly, and Frame is built from
 * offsets, intersections and one subtraction.
 */
#include "core/geometry/region.h"

#include <algorithm>
#include <cmath>

namespace cv::geo {

namespace {

// Rounds towards positive infinity for any sign of numerator; the denominator is positive.
int64_t CeilDiv(int64_t num, int64_t den) {
  // C++ division truncates towards zero, which is already the ceiling for a negative quotient, so
  // only a positive inexact one needs the extra 1: 7 / 2 gives 3 + 1 = 4, while -7 / 2 gives -3.
  const int64_t q = num / den;
  return (num % den != 0 && num > 0) ? q + 1 : q;
}

}  // namespace

void Region::AppendBand(int top, int bottom, std::vector<Span> spans) {
  // Rows with no spans or no height add nothing, which keeps every band non-empty; callers may
  // pass empty rows freely.
  if (spans.empty() || top >= bottom) return;
  // A band that starts where the last one ends and has the same spans only stretches it, so a
  // rectangle built row by row ends up as a single band.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back(Band{top, bottom, std::move(spans)});
}

Region Region::FromRect(const Rect& r) {
  Region out;
  if (!r.IsEmpty()) out.AppendBand(r.top, r.bottom, {{r.left, r.right}});
  return out;
}

Region Region::FromRects(std::span<const Rect> rects) {
  // Halving keeps the unions balanced, so a few thousand rectangles stay cheap.
  if (rects.empty()) return {};
  if (rects.size() == 1) return FromRect(rects[0]);
  // Five rectangles split into 2 and 3, then into 1 + 1 and 1 + 2, so each rectangle takes part in
  // about log2(n) unions.
  const size_t half = rects.size() / 2;
  return FromRects(rects.first(half)).Union(FromRects(rects.subspan(half)));
}

Region Region::RoundRect(const Rect& box, int ellipse_width, int ellipse_height) {
  Region out;
  if (box.IsEmpty()) return out;
  // Sizes beyond the box are clamped to it; a zero on either axis makes the rx > 0 && ry > 0 test
  // fail, leaving square corners.
  const double rx = std::clamp(ellipse_width, 0, box.Width()) / 2.0;
  const double ry = std::clamp(ellipse_height, 0, box.Height()) / 2.0;
  for (int y = box.top; y < box.bottom; ++y) {
    // Rows are cut by their distance to the nearer horizontal edge, so the shape is symmetric.
    const int k = std::min(y - box.top, box.bottom - 1 - y);
    int inset = 0;
    if (rx > 0 && ry > 0) {
      const double dy = ry - (k + 0.5);  // from the pixel row's centre to the ellipse's centre
      if (dy > 0) {
        const double t = dy / ry;
        // x_inset is how far the ellipse's curve lies inside the box's side at the height of this
        // row's centre.
        const double x_inset = rx - rx * std::sqrt(std::max(0.0, 1.0 - t * t));
        // Column i, counted from the side, is cut when its centre i + 0.5 lies before x_inset, so
        // ceil(x_inset - 0.5) columns go. With a 4 x 4 ellipse (rx = ry = 2), row k = 0 has dy =
        // 1.5, x_inset ≈ 0.68 and inset 1; row k = 1 has dy = 0.5, x_inset ≈ 0.06 and inset 0.
        inset = std::max(0, static_cast<int>(std::ceil(x_inset - 0.5)));
      }
    }
    const int left = box.left + inset;
    const int right = box.right - inset;
    // A row whose two insets meet has no pixels and adds no band.
    if (left < right) out.AppendBand(y, y + 1, {{left, right}});
  }
  return out;
}

Region Region::FromPolygon(std::span<const Point> points, FillRule rule) {
  Region out;
  if (points.size() < 3) return out;
  int top = points[0].y;
  int bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  struct Crossing {
    int64_t x;  // first pixel column whose centre lies right of the edge
    int dir;
  };
  std::vector<Crossing> crossings;
  // Row y is covered where its centre line y + 0.5 crosses edges, which never happens on the
  // lowest vertex row, so that row is left out.
  for (int y = top; y < bottom; ++y) {
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point a = points[i];
      const Point b = points[(i + 1) % points.size()];
      // Horizontal edges never cross a row's centre line; the edges joining them carry the change.
      if (a.y == b.y) continue;
      const int lo = std::min(a.y, b.y);
      const int hi = std::max(a.y, b.y);
      if (y < lo || y >= hi) continue;  // the row's centre line y + 0.5 does not meet the edge
      // Edge x at y + 0.5, less one half, as an exact fraction: the pixel x is covered from here on
      // when x + 0.5 >= the edge's x.
      int64_t den = 2 * int64_t{b.y - a.y};
      // With the edge (0,0) to (4,4) at row 1, den = 8 and num = 0 + 3 * 4 - 4 = 8, so the
      // crossing is column 1: the edge lies at x = 1.5 there, and column 1's centre 1.5 is the
      // first one not left of it.
      int64_t num = 2 * int64_t{a.x} * (b.y - a.y) + int64_t{2 * (y - a.y) + 1} * (b.x - a.x) -
                    int64_t{b.y - a.y};
      // CeilDiv needs a positive denominator, so for edges running upwards both signs flip and the
      // fraction keeps its value.
      if (den < 0) {
        den = -den;
        num = -num;
      }
      // dir is +1 for an edge running down the screen and -1 for one running up; only the winding
      // rule uses it.
      crossings.push_back({CeilDiv(num, den), b.y > a.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    std::vector<Span> spans;
    int winding = 0;
    int64_t start = 0;
    for (const Crossing& c : crossings) {
      // Under kAlternate every crossing adds 1 and odd counts are inside; under kWinding the
      // directions add up and any non-zero total is inside.
      const bool was_inside = rule == FillRule::kWinding ? winding != 0 : (winding & 1) != 0;
      winding += rule == FillRule::kWinding ? c.dir : 1;
      const bool is_inside = rule == FillRule::kWinding ? winding != 0 : (winding & 1) != 0;
      if (!was_inside && is_inside) {
        start = c.x;
      } else if (was_inside && !is_inside && c.x > start) {
        const int s = static_cast<int>(start);
        const int e = static_cast<int>(c.x);
        // Crossings are sorted, so spans come left to right and only the last one can meet the new
        // one; joining spans that touch or overlap keeps the band's spans disjoint.
        if (!spans.empty() && spans.back().second >= s) {
          spans.back().second = std::max(spans.back().second, e);
        } else {
          spans.push_back({s, e});
        }
      }
    }
    out.AppendBand(y, y + 1, std::move(spans));
  }
  return out;
}

Rect Region::Box() const {
  if (bands_.empty()) return {};
  // Bands are sorted by top, so the first and last give the top and bottom; left and right need
  // every band, each giving its extent through its first and last span.
  Rect r{bands_.front().spans.front().first, bands_.front().top, bands_.front().spans.back().second,
         bands_.back().bottom};
  for (const Band& b : bands_) {
    r.left = std::min(r.left, b.spans.front().first);
    r.right = std::max(r.right, b.spans.back().second);
  }
  return r;
}

bool Region::Contains(Point p) const {
  // upper_bound finds the first band whose bottom is greater than p.y, the only band that can hold
  // that row; the point is outside when that band starts below it.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), p.y,
                             [](int y, const Band& b) { return y < b.bottom; });
  if (it == bands_.end() || p.y < it->top) return false;
  for (const Span& s : it->spans) {
    // Spans are sorted, so once p.x lies left of a span's start no later span can hold it.
    if (p.x < s.first) return false;
    if (p.x < s.second) return true;
  }
  return false;
}

int64_t Region::Area() const {
  int64_t area = 0;
  for (const Band& b : bands_) {
    for (const Span& s : b.spans) area += int64_t{s.second - s.first} * (b.bottom - b.top);
  }
  return area;
}

std::vector<Rect> Region::Rects() const {
  std::vector<Rect> out;
  for (const Band& b : bands_) {
    for (const Span& s : b.spans) out.push_back({s.first, b.top, s.second, b.bottom});
  }
  return out;
}

Region Region::Offset(int dx, int dy) const {
  // Shifting every band and span by the same amount keeps their order, so the copy still meets the
  // band invariants.
  Region out = *this;
  for (Band& b : out.bands_) {
    b.top += dy;
    b.bottom += dy;
    for (Span& s : b.spans) {
      s.first += dx;
      s.second += dx;
    }
  }
  return out;
}

std::vector<Region::Span> Region::CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                                               Op op) {
  // The ends of all spans of both operands cut the row into intervals that each lie wholly inside
  // or outside each operand, so the operation is decided once per interval, tested at its left end
  // x0.
  std::vector<int> xs;
  xs.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (const Span& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  size_t ia = 0;
  size_t ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    const int x0 = xs[k];
    const int x1 = xs[k + 1];
    while (ia < a.size() && a[ia].second <= x0) ++ia;
    while (ib < b.size() && b[ib].second <= x0) ++ib;
    // Both span lists are sorted, so ia and ib only move forward past spans ending at or before
    // x0; the span they then point at holds x0 only if it has already begun.
    const bool in_a = ia < a.size() && a[ia].first <= x0;
    const bool in_b = ib < b.size() && b[ib].first <= x0;
    // With a = [0,10) and b = [4,6), subtracting cuts at 0, 4, 6 and 10 and keeps [0,4) and [6,10)
    // but drops [4,6).
    const bool keep = op == Op::kUnion ? (in_a || in_b) : op == Op::kIntersect ? (in_a && in_b) : (in_a && !in_b);
    if (!keep) continue;
    // Kept intervals that meet are joined, so a union of [0,4) and [4,8) gives [0,8) and the spans
    // never touch.
    if (!out.empty() && out.back().second == x0) {
      out.back().second = x1;
    } else {
      out.push_back({x0, x1});
    }
  }
  return out;
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  // The same cutting, done on rows: every band edge of either region starts a slab, and each slab
  // lies inside at most one band of each operand.
  std::vector<int> ys;
  ys.reserve(2 * (a.bands_.size() + b.bands_.size()));
  for (const Band& band : a.bands_) ys.insert(ys.end(), {band.top, band.bottom});
  for (const Band& band : b.bands_) ys.insert(ys.end(), {band.top, band.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<Span> kNone;
  Region out;
  size_t ia = 0;
  size_t ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k];
    const int y1 = ys[k + 1];
    while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0) ++ia;
    while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0) ++ib;
    // An operand with no band over the slab counts as having no spans there, through the shared
    // empty kNone.
    const auto& sa = (ia < a.bands_.size() && a.bands_[ia].top <= y0) ? a.bands_[ia].spans : kNone;
    const auto& sb = (ib < b.bands_.size() && b.bands_[ib].top <= y0) ? b.bands_[ib].spans : kNone;
    // AppendBand drops slabs whose result is empty and stretches the band above when the spans
    // repeat, so the result's bands stay sorted, disjoint and non-empty.
    out.AppendBand(y0, y1, CombineSpans(sa, sb, op));
  }
  return out;
}

Region Region::Union(const Region& other) const { return Combine(*this, other, Op::kUnion); }
Region Region::Intersect(const Region& other) const { return Combine(*this, other, Op::kIntersect); }
Region Region::Subtract(const Region& other) const { return Combine(*this, other, Op::kSubtract); }

Region Region::Frame(int width, int height) const {
  // A pixel stays in inner only if the pixels `width` to its left and right and `height` above and
  // below are in the shape too; taking inner away leaves the border. A 10 x 10 square with
  // Frame(1, 1) has an 8 x 8 inner part, so a one-pixel ring is returned.
  const Region inner = Intersect(Offset(width, 0))
                           .Intersect(Offset(-width, 0))
                           .Intersect(Offset(0, height))
                           .Intersect(Offset(0, -height));
  return Subtract(inner);
}

}  // namespace cv::geo
