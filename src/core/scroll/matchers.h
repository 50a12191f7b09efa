#pragma once
// Measuring how far the content of a target moved between two grabs. A shift f means that row
// r - f of the current grab equals row r of the previous one. Every matcher compares exact pixel
// values at fixed sample points of the previous grab (at most 5,000 per probe) and looks for the
// smallest shift at which all of them reappear; a shift of 0 (nothing moved) is no result.
//
//   middle     one probe of 100 columns x 50-row runs around the middle (moved up by the failure
//              count, so a retry looks at other rows)
//   lower      the same columns, every second row upward from near the bottom
//   ten-probe  ten blocks of columns spread across the width, displaced up and down the height;
//              A runs its samples upward from the bottom, B downward from the top; the median of
//              the positive results counts
//
// Together they survive content that fills only part of the target: one probe in a blank or
// fixed area finds nothing or a too-small shift, and the largest result wins.
#include "core/scroll/pixel_grid.h"

namespace cv::scroll {

// What the matchers know of the capture so far.
struct MatchContext {
  int failures = 0;       // failed steps in a row before this analysis
  int successes = 0;      // steps that found a shift
  int largest_shift = 0;  // M, 0 while unknown
  int search_start = 0;   // 1 when the scroll position grew and nothing has been found yet
};

int MiddleMatch(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c);
int LowerMatch(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c);
enum class TenProbe { kA, kB };
// `limit`: the largest shift tried plus one (0: the usual min(300, h / 2)).
int TenProbeMatch(TenProbe which, const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c, int limit = 0);

// The matchers in their cascade: all four until four steps have succeeded, the largest result
// winning; later the middle one first and each further one only while the best is below M.
// -1 when none found anything.
int MeasureShift(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c);

// How far the content moved sideways (current column x - f equals previous column x): the same
// matchers on the grabs turned on their side. -1 when nothing was found.
int MeasureHorizontalShift(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c);

// The usual search limit (exclusive) for a target `height` pixels high.
inline int ShiftLimit(int height) { return height / 2 < 300 ? height / 2 : 300; }

}  // namespace cv::scroll
