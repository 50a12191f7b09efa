/*
 * Keeps the freehand outline's vertices and whether the button is held, fed by the overlay's
 * pointer and key events. LeftDown starts a drag during which Move records positions; every
 * handler goes through Add, which drops a repeat of the last vertex, and the true results tell the
 * overlay to finish.
 */
#include "core/capture/freehand_outline.h"

#include <cstdlib>

namespace cv {

namespace {
bool Near(geo::Point a, geo::Point b, int d) { return std::abs(a.x - b.x) <= d && std::abs(a.y - b.y) <= d; }
}  // namespace

bool FreehandOutline::Add(geo::Point p) {
  if (!vertices_.empty() && vertices_.back() == p) return false;
  vertices_.push_back(p);
  return true;
}

bool FreehandOutline::IsClosed() const {
  return vertices_.size() > 3 && Near(vertices_.back(), vertices_.front(), kCloseDistance);
}

bool FreehandOutline::WouldClose(geo::Point pointer) const {
  return vertices_.size() > 2 && Near(pointer, vertices_.front(), kCloseDistance);
}

void FreehandOutline::Move(geo::Point pointer) {
  if (drawing_) Add(pointer);
}

void FreehandOutline::LeftDown(geo::Point pointer) {
  drawing_ = true;
  Add(pointer);
}

bool FreehandOutline::LeftUp(bool gesture_recent) {
  drawing_ = false;
  // A recent touch gesture lets an open outline of 4 or more vertices finish when the finger
  // lifts.
  return IsClosed() || (gesture_recent && vertices_.size() > 3);
}

bool FreehandOutline::DoubleClick() const { return vertices_.size() > 2; }

bool FreehandOutline::Space(geo::Point pointer) {
  Add(pointer);
  return IsClosed();
}

// Space runs first, so Enter always adds the pointer's vertex before testing.
bool FreehandOutline::Enter(geo::Point pointer) { return Space(pointer) || DoubleClick(); }

}  // namespace cv
