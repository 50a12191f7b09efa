/*
 * Places an overlay's pair of tips panels on a monitor and swaps them out of the pointer's way,
 * plans the loupe's zoomed copy, and formats the coordinate readout. TipsPanels keeps the current
 * monitor, its desktop-relative rectangle and the visible panel. Place sets that rectangle for
 * Update and rect to work from; Update places the panels again whenever the pointer's monitor
 * changes.
 */
#include "core/capture/overlay_common.h"

#include "core/base/utf.h"
#include "core/capture/desktop.h"

namespace cv {

void TipsPanels::Place(const DesktopLayout& d, int monitor) {
  visible_ = TipsPanel::kNone;
  // An index outside the list falls back to monitor 0, or to the whole frozen screen when there
  // are no monitors.
  if (monitor >= 0 && monitor < static_cast<int>(d.monitors.size())) {
    monitor_ = monitor;
    monitor_rect_ = ToDesktopRelative(d, d.monitors[monitor].bounds);
  } else {
    monitor_ = 0;
    monitor_rect_ = d.monitors.empty() ? d.relative_bounds() : ToDesktopRelative(d, d.monitors[0].bounds);
  }
}

geo::Rect TipsPanels::rect(TipsPanel panel) const {
  switch (panel) {
    case TipsPanel::kTopLeft:
      return geo::Rect::FromSize(monitor_rect_.left, monitor_rect_.top, layout_.size.width, layout_.size.height);
    case TipsPanel::kBottomRight:
      // Measured back from the exclusive right and bottom, so the panel's far edges meet the
      // monitor's.
      return geo::Rect::FromSize(monitor_rect_.right - layout_.size.width, monitor_rect_.bottom - layout_.size.height,
                                 layout_.size.width, layout_.size.height);
    case TipsPanel::kNone:
      break;
  }
  return {};
}

bool TipsPanels::Near(TipsPanel panel, geo::Point p) const {
  return rect(panel).Inflate(layout_.margin, layout_.margin).Contains(p);
}

void TipsPanels::Update(const DesktopLayout& d, geo::Point pointer, bool tips_on) {
  if (!tips_on) {
    visible_ = TipsPanel::kNone;
    return;
  }
  const int monitor = CurrentMonitorIndex(d, ToScreen(d, pointer), monitor_);
  // Place hides both panels, so after a monitor change the choice below starts afresh.
  if (monitor != monitor_) Place(d, monitor);
  if (visible_ != TipsPanel::kNone) {
    // A showing panel gives way to its twin only when the pointer comes within the margin;
    // otherwise it stays.
    if (Near(visible_, pointer)) {
      visible_ = visible_ == TipsPanel::kTopLeft ? TipsPanel::kBottomRight : TipsPanel::kTopLeft;
    }
    return;
  }
  const bool near_top_left = Near(TipsPanel::kTopLeft, pointer);
  const bool near_bottom_right = Near(TipsPanel::kBottomRight, pointer);
  // The first choice is the top-left panel only when the pointer is near the bottom-right one and
  // not the top-left; everything else shows the bottom-right.
  visible_ = (near_bottom_right && !near_top_left) ? TipsPanel::kTopLeft : TipsPanel::kBottomRight;
}

geo::Rect LoupeSource(geo::Point centre) { return geo::Rect::FromSize(centre.x - 24, centre.y - 20, 48, 40); }

LoupeCopy PlanLoupe(geo::Point centre, geo::Size screen) {
  const geo::Rect block = LoupeSource(centre);
  const geo::Rect on_screen = geo::Intersect(block, {0, 0, screen.width, screen.height});
  LoupeCopy plan;
  if (on_screen.IsEmpty()) return plan;
  plan.copies = true;
  plan.source = on_screen;
  // Example: centre (10, 10) gives block (-14, -10, 34, 30), clipped to (0, 0, 34, 30), landing at
  // (70, 50, 240, 200) in the view.
  plan.dest = {(on_screen.left - block.left) * kLoupeZoom, (on_screen.top - block.top) * kLoupeZoom,
               (on_screen.right - block.left) * kLoupeZoom, (on_screen.bottom - block.top) * kLoupeZoom};
  return plan;
}

std::u16string PointerReadout(geo::Point p) {
  return Utf8ToUtf16("X , Y = " + std::to_string(p.x) + " , " + std::to_string(p.y));
}

}  // namespace cv
