/*
 * Makes torn paper edges: PlanTornEdges picks a depth per side, TornWalk draws a jagged line along
 * a side as a seeded random walk, and TornOutline closes the walk into a polygon along the picture
 * edge and maps it onto that side. One EdgeRandom is passed through the walks, so the order they
 * are drawn in shapes the teeth.
 */
#include "core/effects/torn_edge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cv::effects {

int EdgeRandom::Below(int n) {
  // splitmix64: tiny, and good enough for paper teeth.
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // `n` must be positive; the result lies in 0..n - 1.
  return static_cast<int>(z % static_cast<uint64_t>(n));
}

namespace {

int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::vector<geo::Point> TornWalk(int length, int depth, EdgeRandom& random) {
  std::vector<geo::Point> points;
  if (length <= 0 || depth <= 0) return points;
  constexpr double kDegree = std::numbers::pi / 180.0;
  int sign = 1;
  int margin = random.Below(3);
  // The walk starts halfway into the depth; after TornOutline, y = depth lies on the picture edge
  // and y = 0 at the strip's inner side.
  geo::Point last{0, depth / 2};
  points.push_back(last);
  while (points.size() < kMaxTornPoints) {
    const bool near_end = length < last.x + 3;
    // Steps are 3 or 4 pixels, and 20 once the end is near.
    const int step = near_end ? 20 : 3 + random.Below(2);
    const int r = random.Below(125);
    // Angles end in -65..-40 or 41..65 degrees, mostly (r above 25, 99 of 125 values) against
    // `sign`. Sign 1 and r 60 give -round(8.75) = -9, then -49 degrees; a 3-pixel step moves (2,
    // -2).
    int angle = r > 25 ? -sign * RoundHalfAway((r - 25) / 4.0) : sign * r;
    angle = angle < 1 ? angle - 40 : angle + 40;
    if (near_end) angle = std::clamp(angle, -50, 50);
    const double t = angle * kDegree;
    geo::Point next{last.x + RoundHalfAway(step * std::cos(t)), last.y + RoundHalfAway(step * std::sin(t))};
    const int low = std::min(margin, last.y);
    // The band is margin..depth - margin - 6, widened to include last.y so a point already outside
    // it is not pulled back in one step.
    const int high = std::max(last.y, depth - margin - 6);
    if (next.y < low || next.y > high) {
      next.y = next.y < low ? low : high;
      // A step leaving the band is cut at the band's edge along the same direction, and the walk
      // turns: `sign` flips and a new margin is drawn.
      next.x = last.x + RoundHalfAway((next.y - last.y) / std::tan(t));
      sign = -sign;
      margin = random.Below(3);
    }
    // A bounce straight back at the border would stand still; the walk always moves on.
    next.x = std::max(next.x, last.x + 1);
    if (next.x >= length) {
      // The last segment is cut at x = length, with y continued along its slope and kept in
      // 0..depth.
      next.y = last.y + RoundHalfAway(std::tan(t) * (length - last.x));
      next.y = std::clamp(next.y, 0, depth);
      next.x = length;
      points.push_back(next);
      break;
    }
    points.push_back(next);
    last = next;
  }
  // If kMaxTornPoints stops the walk first, a flat segment finishes it at x = length.
  if (points.back().x != length) points.push_back({length, points.back().y});
  return points;
}

TornDepths PlanTornEdges(int width, int height, int size, int sides) {
  TornDepths d;
  // Pictures of 29 pixels or less on either side get no tears.
  if (size <= 0 || width <= 29 || height <= 29) return d;
  int depth = size + 8;
  const auto take = [&](int side, int across, int& out) {
    if (!(sides & side)) return;
    // The depth only shrinks: each chosen side caps it at its extent minus 10 and later sides keep
    // the cap. On 30 x 400 with size 30, the bottom keeps 38 while right and left get 20.
    depth = std::min(depth, across - 10);
    out = depth;
  };
  take(kSideBottom, height, d.bottom);
  take(kSideTop, height, d.top);
  take(kSideRight, width, d.right);
  take(kSideLeft, width, d.left);
  return d;
}

std::vector<geo::Point> TornOutline(const std::vector<geo::Point>& walk, EdgeSide side, int depth,
                                    int width, int height) {
  std::vector<geo::Point> strip = walk;
  const int length = (side == kSideBottom || side == kSideTop) ? width : height;
  // The two corners at y = depth close the walk into the strip between it and the picture edge.
  strip.push_back({length, depth});
  strip.push_back({0, depth});
  for (geo::Point& p : strip) {
    const geo::Point s = p;
    // Each mapping puts walk y = depth on the picture edge and runs walk x along the side: across
    // the width for top and bottom, down the height for left and right.
    switch (side) {
      case kSideBottom: p = {s.x, height - depth + s.y}; break;
      case kSideTop: p = {s.x, depth - s.y}; break;
      case kSideRight: p = {width - depth + s.y, s.x}; break;
      case kSideLeft: p = {depth - s.y, s.x}; break;
    }
  }
  return strip;
}

}  // namespace cv::effects
