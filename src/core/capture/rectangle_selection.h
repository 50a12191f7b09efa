#pragma once
// The rectangle overlay's selection: anchor and moving corner, the drag and the two-click ways of
// setting them, the size label beside the moving corner and the readout. Drawing is the Win32
// side's; everything here is desktop-relative.
#include <optional>
#include <string>

#include "core/geometry/geometry.h"

namespace cv {

class RubberBand {
 public:
  enum class Outcome {
    kNothing,           // no anchor yet: the release means nothing
    kAwaitSecondCorner, // released on the anchor itself: wait for a second click
    kFinished,          // the selection is final
  };

  bool has_anchor() const { return has_anchor_; }
  geo::Point anchor() const { return anchor_; }
  geo::Point corner() const { return corner_; }  // (-1, -1) while not set

  // Left button down: sets the anchor, or the second corner of the two-click method.
  void LeftDown(geo::Point p);
  // Pointer move: the corner follows while an anchor is set.
  void Move(geo::Point p);
  // Left button up.
  Outcome LeftUp(geo::Point p);
  // Enter or Space: a press before the anchor exists, a release afterwards.
  Outcome Confirm(geo::Point p);

  // The final rectangle, both corners inside (right and bottom exclusive here).
  geo::Rect Selection() const;

 private:
  bool has_anchor_ = false;
  geo::Point anchor_{-1, -1};
  geo::Point corner_{-1, -1};
};

// Width and height the readout and the label show: both corners count.
geo::Size SelectionSize(geo::Point anchor, geo::Point corner);

// " wxh ", the label beside the moving corner.
std::u16string SizeLabelText(geo::Size size);

// Top-left corner of the size label: beside the moving corner, away from the anchor, pulled back
// onto the overlay near its right and bottom edges. `text` is the label's measured size.
geo::Point PlaceSizeLabel(geo::Point anchor, geo::Point corner, geo::Size text, geo::Size overlay);

// "X , Y = x , y    W x H = w x h"; the size is 0 x 0 while there is no anchor.
std::u16string RectangleReadout(geo::Point pointer, std::optional<geo::Size> size);

}  // namespace cv
