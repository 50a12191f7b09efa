#pragma once
// How a capture is cut out of the frozen screen: the box taken and, for window and outline
// captures, the shapes inside it that keep their pixels (everything else in the box gets the fill
// colour). Also the copy of a region that may reach past the desktop (fixed region, its repeat).
#include <optional>
#include <span>
#include <vector>

#include "core/capture/capture_records.h"
#include "core/capture/window_object.h"

namespace cv {

struct ShapeCut {
  geo::Rect box;                    // desktop-relative, right and bottom exclusive
  std::vector<geo::Region> shapes;  // relative to the box's top-left corner, in drawing order
  geo::Region Combined() const;     // all shapes together
};

// One window: its bounds, with its shape moved to the box's corner.
ShapeCut CutWindow(const WinObject& window);

// Several windows (a multiple selection, or a repeat of one): the union box of their bounds and
// every shape; the handles of the first 50, which is what a repeat can take again.
struct WindowsCut {
  ShapeCut cut;
  std::vector<WindowHandle> handles;
};
WindowsCut CutWindows(std::span<const WinObject* const> windows);

// A freehand outline filled by the winding rule; none for fewer than 3 points or an outline that
// encloses no pixel.
std::optional<ShapeCut> CutPolygon(std::span<const geo::Point> outline);

// Copying `area` (desktop-relative, may reach past the desktop) from a frozen screen of `screen`
// size into a canvas of the area's size that starts white: which part comes from the screen and
// where it lands. Nothing is copied when no part of the area is on the screen.
struct AreaCopy {
  geo::Size canvas;
  bool copies = false;
  geo::Rect source;  // in the frozen screen
  geo::Point dest;   // in the canvas
};
AreaCopy PlanAreaCopy(const geo::Rect& area, geo::Size screen);

}  // namespace cv
