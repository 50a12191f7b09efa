/*
 * Checks the integer rectangle and region geometry: rectangle operations, region set operations,
 * rounded rectangles, polygon filling and inner frames. Polygon regions are compared pixel by
 * pixel against an independent winding-number oracle over many seeded random polygons.
 */
#include "core/geometry/region.h"

#include <gtest/gtest.h>

#include <random>

namespace cv::geo {
namespace {

// An independent oracle: the winding number of the polygon around the pixel's centre, counting
// the crossings of a ray to the left (a crossing exactly at the centre counts as left).
int WindingAt(std::span<const Point> poly, double px, double py) {
  int winding = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Point a = poly[i];
    const Point b = poly[(i + 1) % poly.size()];
    // A horizontal edge never crosses a horizontal ray.
    if (a.y == b.y) continue;
    const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    // The half-open span counts a vertex shared by two edges only once.
    if (py < lo || py >= hi) continue;
    const double x = a.x + (py - a.y) * (b.x - a.x) / double(b.y - a.y);
    // An upward edge adds and a downward edge subtracts, so opposite windings cancel.
    if (x <= px) winding += b.y > a.y ? 1 : -1;
  }
  return winding;
}

void ExpectMatchesOracle(std::span<const Point> poly, FillRule rule, const Rect& area) {
  const Region r = Region::FromPolygon(poly, rule);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const int w = WindingAt(poly, x + 0.5, y + 0.5);
      // w % 2 is -1 for odd negative windings, hence the test against nonzero.
      const bool inside = rule == FillRule::kWinding ? w != 0 : (w % 2) != 0;
      ASSERT_EQ(r.Contains({x, y}), inside) << "pixel " << x << "," << y;
    }
  }
}

// Right and bottom edges are exclusive for Contains and inclusive for ContainsInclusive, and an
// empty rectangle adds nothing to a union.
TEST(Rect, IntersectUnionAndClamp) {
  const Rect a{0, 0, 10, 10};
  EXPECT_EQ(Intersect(a, {5, 5, 20, 20}), (Rect{5, 5, 10, 10}));
  EXPECT_TRUE(Intersect(a, {10, 0, 20, 10}).IsEmpty());  // touching edges share no pixel
  EXPECT_EQ(Union(a, {}), a);
  EXPECT_EQ(Union(a, {-5, 3, 2, 30}), (Rect{-5, 0, 10, 30}));
  EXPECT_EQ(ClampEdges({-50, 5, 200, 8}, {0, 0, 100, 100}), (Rect{0, 5, 100, 8}));
  EXPECT_EQ(Normalized({10, 10, 4, 2}), (Rect{4, 2, 10, 10}));
  EXPECT_TRUE(a.ContainsInclusive({10, 10}));
  EXPECT_FALSE(a.Contains({10, 10}));
}

TEST(Region, SetOperationsKeepDisjointCoalescedBands) {
  const Region a = Region::FromRect({0, 0, 10, 10});
  const Region b = Region::FromRect({5, 5, 15, 15});
  // 100 + 100 - 25 overlap = 175, and the subtraction leaves 100 - 25 = 75.
  EXPECT_EQ(a.Union(b).Area(), 175);
  EXPECT_EQ(a.Intersect(b), Region::FromRect({5, 5, 10, 10}));
  EXPECT_EQ(a.Subtract(b).Area(), 75);
  EXPECT_EQ(a.Union(b).Box(), (Rect{0, 0, 15, 15}));
  EXPECT_EQ(a.Union(b).Rects().size(), 3u);  // top band, shared band, bottom band
  // Two side-by-side halves merge into the one rectangle.
  EXPECT_EQ(Region::FromRect({0, 0, 5, 10}).Union(Region::FromRect({5, 0, 10, 10})), a);
  EXPECT_TRUE(a.Subtract(a).IsEmpty());
  EXPECT_EQ(a.Subtract(a).Box(), Rect{});
  const Region moved = a.Union(b).Offset(-20, 7);
  EXPECT_TRUE(moved.Contains({-20, 7}));
  EXPECT_FALSE(moved.Contains({-6, 7}));
  EXPECT_TRUE(moved.Contains({-6, 21}));
  // The overlapping pair covers 4 + 4 - 1 = 7 pixels, plus the separate single pixel.
  EXPECT_EQ(Region::FromRects(std::vector<Rect>{{0, 0, 2, 2}, {1, 1, 3, 3}, {50, 50, 51, 51}}).Area(), 8);
}

TEST(Region, RoundRectCutsThreePixelsPerCornerAndIsSymmetric) {
  const Rect box{10, 20, 110, 70};
  const Region r = Region::RoundRect(box, 9, 9);
  EXPECT_EQ(r.Box(), box);
  // At the top-left corner, the removed pixels are (10, 20), (11, 20) and (10, 21), and the
  // bounding box is unchanged.
  EXPECT_EQ(r.Area(), box.Area() - 4 * 3);
  for (const Point corner : {Point{10, 20}, Point{109, 20}, Point{10, 69}, Point{109, 69}}) {
    EXPECT_FALSE(r.Contains(corner));
  }
  EXPECT_FALSE(r.Contains({11, 20}));
  EXPECT_TRUE(r.Contains({12, 20}));
  EXPECT_FALSE(r.Contains({10, 21}));
  EXPECT_TRUE(r.Contains({11, 21}));
  EXPECT_TRUE(r.Contains({10, 22}));
  EXPECT_FALSE(r.Contains({108, 69}));
  EXPECT_TRUE(r.Contains({107, 69}));
  EXPECT_EQ(Region::RoundRect(box, 0, 0), Region::FromRect(box));
  // A box smaller than the radii still keeps some pixels.
  EXPECT_FALSE(Region::RoundRect({0, 0, 3, 3}, 9, 9).IsEmpty());
}

TEST(Region, PolygonFillRules) {
  const std::vector<Point> square{{2, 3}, {12, 3}, {12, 8}, {2, 8}};
  EXPECT_EQ(Region::FromPolygon(square, FillRule::kWinding), Region::FromRect({2, 3, 12, 8}));
  // A pentagram: its centre is enclosed twice in the same direction.
  const std::vector<Point> star{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  EXPECT_TRUE(Region::FromPolygon(star, FillRule::kWinding).Contains({50, 50}));
  EXPECT_FALSE(Region::FromPolygon(star, FillRule::kAlternate).Contains({50, 50}));
  // A bow tie: both lobes are inside with either rule; the crossing point's row is not doubled.
  const std::vector<Point> bow{{0, 0}, {20, 20}, {20, 0}, {0, 20}};
  EXPECT_TRUE(Region::FromPolygon(bow, FillRule::kWinding).Contains({2, 10}));
  EXPECT_TRUE(Region::FromPolygon(bow, FillRule::kWinding).Contains({17, 10}));
  // (10, 2) lies between the lobes, above the crossing, and is outside.
  EXPECT_FALSE(Region::FromPolygon(bow, FillRule::kWinding).Contains({10, 2}));
  // Degenerate outlines enclose nothing.
  EXPECT_TRUE(Region::FromPolygon(std::vector<Point>{{0, 0}, {5, 5}}, FillRule::kWinding).IsEmpty());
  // Collinear points enclose no area.
  EXPECT_TRUE(Region::FromPolygon(std::vector<Point>{{0, 0}, {5, 5}, {10, 10}}, FillRule::kWinding).IsEmpty());
}

TEST(Region, PolygonMatchesPixelCentreOracle) {
  // The fixed seed repeats the same 150 polygons on every run, and the test area extends a pixel
  // beyond the coordinate range on each side.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-5, 40);
  std::uniform_int_distribution<int> count(3, 12);
  for (int round = 0; round < 150; ++round) {
    std::vector<Point> poly(count(rng));
    for (auto& p : poly) p = {coord(rng), coord(rng)};
    ExpectMatchesOracle(poly, FillRule::kWinding, {-6, -6, 42, 42});
    ExpectMatchesOracle(poly, FillRule::kAlternate, {-6, -6, 42, 42});
  }
}

TEST(Region, FrameIsTheInnerBorder) {
  const Region rect = Region::FromRect({0, 0, 100, 50});
  const Region frame = rect.Frame(4, 4);
  // A 4-pixel border leaves a 92 × 42 inner rectangle out of the 100 × 50 region.
  EXPECT_EQ(frame.Area(), 100 * 50 - 92 * 42);
  EXPECT_TRUE(frame.Contains({3, 25}));
  EXPECT_FALSE(frame.Contains({4, 25}));
  EXPECT_TRUE(frame.Contains({96, 25}));
  EXPECT_TRUE(frame.Contains({50, 46}));
  EXPECT_FALSE(frame.Contains({50, 45}));
  // A shape thinner than the frame is all frame.
  EXPECT_EQ(Region::FromRect({0, 0, 6, 50}).Frame(4, 4), Region::FromRect({0, 0, 6, 50}));
}

}  // namespace
}  // namespace cv::geo
