#pragma once
// The freehand overlay's outline: vertices added by clicks, by dragging and by keys, and the rules
// that close it. The captured shape is CutPolygon (shape_cut.h) of the vertices.
#include <vector>

#include "core/geometry/geometry.h"

namespace cv {

class FreehandOutline {
 public:
  // How near (on both axes) the pointer must come to the first vertex to close the outline.
  static constexpr int kCloseDistance = 3;
  // A touch gesture this recent lets a lifted finger finish a long enough outline.
  static constexpr long long kGestureWindowMs = 60'000;

  const std::vector<geo::Point>& vertices() const { return vertices_; }
  bool drawing() const { return drawing_; }

  // Closed: more than 3 vertices and the last one back at the first.
  bool IsClosed() const;
  // The pointer shows that a click here closes the outline.
  bool WouldClose(geo::Point pointer) const;

  // Each returns true when the outline is to be finished now.
  // Pointer move: while the button is held every new position becomes a vertex.
  void Move(geo::Point pointer);
  void LeftDown(geo::Point pointer);
  bool LeftUp(bool gesture_recent);
  bool DoubleClick() const;
  // Space adds a vertex at the pointer; Enter also finishes an open outline of 3 or more vertices.
  bool Space(geo::Point pointer);
  bool Enter(geo::Point pointer);

 private:
  bool Add(geo::Point p);

  std::vector<geo::Point> vertices_;
  bool drawing_ = false;
};

}  // namespace cv
