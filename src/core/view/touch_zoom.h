#pragma once
// Pinch zooming from the distance between two fingers, as the gesture messages report it. A
// sequence starts on the first message or after a jump (the distance is 1.5 times or 0.75 times
// the sequence's start or beyond); within a sequence the zoom follows the ratio of the distances,
// nudged by 1.1 in the direction the fingers move, inside 2 .. 5000.
#include <optional>

#include "core/view/view_mapping.h"

namespace cv::view {

class TouchZoomTracker {
 public:
  // One zoom message. Returns the zoom to apply (the caller applies it shortly after, about the
  // gesture centre), or nothing when the zoom should stay.
  std::optional<double> OnDistance(double distance, double current_zoom, IntPoint centre);
  // After the caller applied `target`: the sequence continues from here.
  void Applied(double target);
  // The gesture ended.
  void End() { active_ = false; }

  bool active() const { return active_; }
  IntPoint centre() const { return centre_; }

 private:
  bool active_ = false;
  double start_distance_ = 0;
  double last_distance_ = 0;
  double base_zoom_ = 100;
  IntPoint centre_;
};

}  // namespace cv::view
