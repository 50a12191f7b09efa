/*
 * WindowPicker holds the outlined object, a pointer into the map's list, along with the
 * multi-selection and highlight-view flags. Hover, Release, Confirm, ShiftDown and KeyUp change
 * that state; Paint only reads it into a plan. Marks are stored on the WinObjects themselves, so
 * Marked walks the map's list. The free functions work out the outline's region and the bands it
 * covers.
 */
#include "core/capture/window_picker.h"

namespace cv {

geo::Region OutlineRegion(const WinObject& object) {
  // A 4-pixel band traced along the inside of the shape's edge.
  return object.region.Frame(kOutlineThickness, kOutlineThickness);
}

std::array<geo::Rect, 4> OutlineBands(const geo::Rect& b) {
  const int w = b.Width();
  const int h = b.Height();
  // The right and bottom bands start 6 pixels inside the edge. For bounds {100,100,300,200}: top
  // 201 x 30 at (100,100), left 30 x 101, right at x 294, bottom at y 194.
  return {geo::Rect::FromSize(b.left, b.top, w + 1, 30), geo::Rect::FromSize(b.left, b.top, 30, h + 1),
          geo::Rect::FromSize(b.right - 6, b.top, 30, h + 1),
          geo::Rect::FromSize(b.left, b.bottom - 6, w + 1, 30)};
}

OutlineStrips PlanOutlineStrips(const geo::Rect& bounds) {
  const auto bands = OutlineBands(bounds);
  OutlineStrips s;
  s.top_bottom = {bounds.Width() + 1, 60};
  s.left_right = {60, bounds.Height() + 1};
  // The top and bottom bands stack in strip 0 at y 0 and 30; the left and right bands sit side by
  // side in strip 1 at x 0 and 30. This fills the 60-pixel strips.
  s.pieces = {StripPiece{bands[0], 0, {0, 0}}, StripPiece{bands[1], 1, {0, 0}},
              StripPiece{bands[2], 1, {30, 0}}, StripPiece{bands[3], 0, {0, 30}}};
  return s;
}

bool WindowPicker::Hover(geo::Point relative) {
  // The outline stays put while the highlight view is showing.
  if (!active_ || highlight_view_) return false;
  WinObject* found = map_.FindAt(relative);
  if (found == nullptr || found->region.IsEmpty() || found == current_) return false;
  current_ = found;
  return true;
}

WindowPicker::Outcome WindowPicker::Release(PickButton button, PickModifiers mods) {
  // A Shift-only release is ignored, so ending the highlight view with a click finishes nothing.
  if (!active_ || highlight_view_ || mods.OnlyShift()) return Outcome::kNone;
  if (button != PickButton::kLeft) return Outcome::kCancel;
  if (mods.OnlyCtrl()) {
    if (current_ != nullptr) {
      current_->selected = true;  // marks are never taken back
      // Multi-selection starts only once something has actually been marked.
      multi_select_ = true;
    }
    return Outcome::kNone;
  }
  if (multi_select_) {
    // A plain click in multi-selection adds the outlined object and then finishes with every mark.
    if (current_ != nullptr) current_->selected = true;
    return Outcome::kFinishMarked;
  }
  return current_ != nullptr ? Outcome::kFinishWindow : Outcome::kNone;
}

WindowPicker::Outcome WindowPicker::Confirm() {
  if (multi_select_) return Outcome::kFinishMarked;
  // In the highlight view Enter takes what it shows: the outlined window.
  if (highlight_view_) return current_ != nullptr ? Outcome::kFinishWindow : Outcome::kCancel;
  // Otherwise Enter behaves as a plain left click with no modifiers.
  const Outcome o = Release(PickButton::kLeft, {});
  // Enter closes the overlay even with nothing outlined.
  return o == Outcome::kNone ? Outcome::kCancel : o;
}

void WindowPicker::ShiftDown(TipsPanels& tips) {
  if (highlight_view_) return;
  highlight_view_ = true;
  // The panel shown before Shift is remembered so KeyUp can bring back exactly that one.
  panel_before_highlight_ = tips.visible();
  tips.HideAll();
}

bool WindowPicker::KeyUp(TipsPanels& tips) {
  if (!highlight_view_) return false;
  highlight_view_ = false;
  tips.Show(panel_before_highlight_);
  return true;
}

std::vector<const WinObject*> WindowPicker::Marked() const {
  std::vector<const WinObject*> out;
  for (const auto& o : map_.objects()) {
    if (o->selected) out.push_back(o.get());
  }
  return out;
}

WindowPicker::PaintPlan WindowPicker::Paint() const {
  PaintPlan plan;
  plan.white_background = highlight_view_;
  if (multi_select_) {
    plan.through = Marked();
    // Marks show inverted only over the frozen screen; on white they are drawn plainly.
    plan.inverted = !highlight_view_;
  } else if (highlight_view_ && current_ != nullptr) {
    plan.through.push_back(current_);
  }
  if (!highlight_view_ && current_ != nullptr) {
    plan.outline = current_;
    // Strips are saved only when marks are on screen, so erasing the outline cannot wipe an
    // inverted mark.
    plan.save_strips = multi_select_;
  }
  return plan;
}

}  // namespace cv
