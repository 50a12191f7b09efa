#pragma once
// Torn-paper edges: a jagged line walked at random along one side of the picture, and the strip
// between it and the outer edge, which is cut away.
#include <cstdint>
#include <vector>

#include "core/geometry/geometry.h"

namespace cv::effects {

// Sides as bits, shared by the torn and the fading edges (the settings store the sum).
enum EdgeSide : int { kSideBottom = 1, kSideTop = 2, kSideRight = 4, kSideLeft = 8 };
inline constexpr int kAllSides = 15;

// A small generator of our own, so that a seed gives the same edges on every platform and build.
class EdgeRandom {
 public:
  explicit EdgeRandom(uint64_t seed) : state_(seed) {}
  // Uniform in 0 .. n - 1 (n > 0).
  int Below(int n);

 private:
  uint64_t state_;
};

// The jagged line along a side `length` pixels long, in strip coordinates: x along the side, y into
// a strip `depth` deep, y = 0 on the strip's inner border. It starts at (0, depth / 2) and ends with
// x = length. The teeth climb steeply (40 to 65 degrees), bounce between 0..2 pixels from the inner
// border and depth - 6 - 0..2, and turn at each bounce. Every step moves right by at least one
// pixel and the walk keeps at most kMaxTornPoints points, so it always ends.
inline constexpr size_t kMaxTornPoints = 50000;
std::vector<geo::Point> TornWalk(int length, int depth, EdgeRandom& random);

// How deep each side is torn on a width x height picture: depth 0 for a side that is not torn.
// The depth starts at size + 8 and is lowered, side by side in the order bottom, top, right, left,
// to the picture's dimension across that side less 10; a lowered depth stays for the later sides.
// Pictures up to 29 pixels wide or high are not torn.
struct TornDepths {
  int bottom = 0, top = 0, right = 0, left = 0;
};
TornDepths PlanTornEdges(int width, int height, int size, int sides);

// The outline of the strip cut from one side, in picture coordinates: the walk followed by the
// strip's two outer corners.
std::vector<geo::Point> TornOutline(const std::vector<geo::Point>& walk, EdgeSide side, int depth,
                                    int width, int height);

}  // namespace cv::effects
