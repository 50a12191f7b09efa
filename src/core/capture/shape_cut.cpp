/*
 * Each cut gives a desktop-relative box and shapes shifted so the box's top-left becomes (0,0).
 * Combined unions those shapes into one region. PlanAreaCopy is separate: it clips an area against
 * the frozen screen and says where the visible part lands in a canvas the size of the area.
 */
#include "core/capture/shape_cut.h"

namespace cv {

geo::Region ShapeCut::Combined() const {
  geo::Region all;
  for (const geo::Region& r : shapes) all = all.Union(r);
  return all;
}

ShapeCut CutWindow(const WinObject& window) {
  ShapeCut cut;
  cut.box = window.bounds;
  // The window's shape is desktop-relative, so subtracting the bounds' corner puts it at the box
  // origin.
  cut.shapes.push_back(window.region.Offset(-window.bounds.left, -window.bounds.top));
  return cut;
}

WindowsCut CutWindows(std::span<const WinObject* const> windows) {
  WindowsCut out;
  geo::Rect box;
  for (const WinObject* w : windows) {
    box = geo::Union(box, w->bounds);
    // Only the handles are capped; the box and the shapes include every window.
    if (out.handles.size() < kMaxRepeatWindows) out.handles.push_back(w->handle);
  }
  out.cut.box = box;
  // A second pass is needed because the shapes can only be shifted once the union box is final.
  for (const WinObject* w : windows) out.cut.shapes.push_back(w->region.Offset(-box.left, -box.top));
  return out;
}

std::optional<ShapeCut> CutPolygon(std::span<const geo::Point> outline) {
  const geo::Region shape = geo::Region::FromPolygon(outline, geo::FillRule::kWinding);
  // Fewer than three points or a zero-area outline gives an empty region, and no cut.
  if (shape.IsEmpty()) return std::nullopt;
  ShapeCut cut;
  cut.box = shape.Box();
  cut.shapes.push_back(shape.Offset(-cut.box.left, -cut.box.top));
  return cut;
}

AreaCopy PlanAreaCopy(const geo::Rect& area, geo::Size screen) {
  AreaCopy plan;
  plan.canvas = area.GetSize();
  const geo::Rect on_screen = geo::Intersect(area, {0, 0, screen.width, screen.height});
  // An area fully off the screen yields only the canvas size, with copies left false.
  if (on_screen.IsEmpty()) return plan;
  plan.copies = true;
  plan.source = on_screen;
  // For area {-50,-20,150,80} on a 1920 x 1080 screen: canvas 200 x 100, source {0,0,150,80}, dest
  // (50,20).
  plan.dest = on_screen.TopLeft() - area.TopLeft();
  return plan;
}

}  // namespace cv
