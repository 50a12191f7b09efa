/*
 * Turns reported finger distances into zoom targets. OnDistance starts or restarts a sequence,
 * recording start distance, base zoom and centre, and otherwise scales the base zoom by the
 * distance ratio; Applied rebases the sequence on the zoom the caller applied.
 */
#include "core/view/touch_zoom.h"

#include <cmath>

#include "core/view/zoom.h"

namespace cv::view {

std::optional<double> TouchZoomTracker::OnDistance(double distance, double current_zoom, IntPoint centre) {
  // Zero, negative and NaN distances are ignored.
  if (!(distance > 0)) return std::nullopt;
  const double ratio = active_ ? distance / start_distance_ : 0;
  if (!active_ || ratio >= 1.5 || ratio <= 0.75) {
    active_ = true;
    start_distance_ = distance;
    last_distance_ = distance;
    base_zoom_ = current_zoom;
    centre_ = centre;
    return std::nullopt;
  }
  if (distance == last_distance_) return std::nullopt;
  last_distance_ = distance;
  double target = ratio * base_zoom_;
  // From start 100 to 120 at base 100: 120 times 1.1 gives 132; targets within 1 percent of the
  // current zoom are dropped.
  target = distance > start_distance_ ? target * 1.1 : target / 1.1;
  target = ClampZoom(target);
  if (std::fabs(target - current_zoom) <= 1) return std::nullopt;
  return target;
}

void TouchZoomTracker::Applied(double target) {
  start_distance_ = last_distance_;
  base_zoom_ = target;
}

}  // namespace cv::view
