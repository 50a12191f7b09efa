/*
 * RubberBand keeps an anchor and a moving corner that button-down, move and button-up events set.
 * A release on the anchor itself switches to the two-click method, where the next button-down
 * places the corner. The free functions turn the two points into the inclusive size, the label
 * text, the label position and the readout line.
 */
#include "core/capture/rectangle_selection.h"

#include <cstdlib>

#include "core/base/utf.h"

namespace cv {

void RubberBand::LeftDown(geo::Point p) {
  if (!has_anchor_) {
    has_anchor_ = true;
    anchor_ = p;
    // A new anchor clears any corner left over from an earlier drag, so nothing is shown until the
    // pointer moves.
    corner_ = {-1, -1};
  } else {
    // Second click of the two-click method: the anchor stays, and the release that follows
    // finishes unless it lands back on the anchor.
    corner_ = p;
  }
}

void RubberBand::Move(geo::Point p) {
  if (has_anchor()) corner_ = p;
}

RubberBand::Outcome RubberBand::LeftUp(geo::Point p) {
  if (!has_anchor()) return Outcome::kNothing;
  // A click without movement ends here. It does so again in two-click mode when the second click
  // hits the anchor, so the method can repeat.
  if (p == anchor_) {
    corner_ = {-1, -1};
    return Outcome::kAwaitSecondCorner;
  }
  corner_ = p;
  return Outcome::kFinished;
}

RubberBand::Outcome RubberBand::Confirm(geo::Point p) {
  if (!has_anchor()) {
    // Before an anchor exists, the key press acts like a button-down at the pointer and finishes
    // nothing.
    LeftDown(p);
    return Outcome::kNothing;
  }
  return LeftUp(p);
}

geo::Rect RubberBand::Selection() const {
  // Normalising orders the edges whichever way the drag went; the +1 then makes right and bottom
  // exclusive. For example, anchor (10,20) and corner (5,30) give {5,20,11,31}, which is 6 x 11.
  const geo::Rect r = geo::Normalized({anchor_.x, anchor_.y, corner_.x, corner_.y});
  return {r.left, r.top, r.right + 1, r.bottom + 1};
}

geo::Size SelectionSize(geo::Point anchor, geo::Point corner) {
  // Both ends count: (10,20) to (5,30) gives 6 x 11, the same as Selection.
  return {std::abs(anchor.x - corner.x) + 1, std::abs(anchor.y - corner.y) + 1};
}

std::u16string SizeLabelText(geo::Size size) {
  return Utf8ToUtf16(" " + std::to_string(size.width) + "x" + std::to_string(size.height) + " ");
}

geo::Point PlaceSizeLabel(geo::Point anchor, geo::Point corner, geo::Size text, geo::Size overlay) {
  const int l = anchor.x, t = anchor.y, r = corner.x, b = corner.y;
  const int tw = text.width, th = text.height;
  // The first matching row of: down-right, up-left, up-right, down-left.
  bool place_right;
  bool place_below;
  // Order matters on ties: a corner level with the anchor on one or both axes matches the first
  // row that allows it, so r == l and b == t goes down-right.
  if (r >= l && b >= t) {
    place_right = true, place_below = true;
  } else if (r <= l && b <= t) {
    place_right = false, place_below = false;
  } else if (r >= l && b <= t) {
    place_right = true, place_below = false;
  } else {
    place_right = false, place_below = true;
  }
  // The label sits 15 pixels clear of the corner. With the corner at (100,50) and a label 40 wide,
  // it starts at x = 115 to the right or x = 45 to the left.
  int x = place_right ? r + 15 : r - tw - 15;
  int y = place_below ? b + 15 : b - th - 15;
  bool moved_back = false;
  // Only the overlay's right edge and x = 0 are checked. The label then moves back to touch the
  // corner from the other side.
  if (place_right && x + tw > overlay.width) {
    x = r - tw;
    moved_back = true;
  } else if (!place_right && x < 0) {
    x = r;
    moved_back = true;
  }
  // Pulled back sideways, the label keeps its row even when that runs off the overlay.
  if (!moved_back) {
    // The vertical pull-back is tried only when no sideways one happened.
    if (place_below && y + th > overlay.height) {
      y = b - th;
    } else if (!place_below && y < 0) {
      y = b;
    }
  }
  return {x, y};
}

std::u16string RectangleReadout(geo::Point pointer, std::optional<geo::Size> size) {
  // Without a size the readout shows 0 x 0.
  const geo::Size s = size.value_or(geo::Size{0, 0});
  return Utf8ToUtf16("X , Y = " + std::to_string(pointer.x) + " , " + std::to_string(pointer.y) +
                     "     W x H = " + std::to_string(s.width) + " x " + std::to_string(s.height));
}

}  // namespace cv
