#pragma once
// Geometry every interactive capture overlay shares: where the two tips panels sit and which of
// them shows as the pointer moves, the loupe's source block, and the coordinate readout.
#include <string>

#include "core/capture/platform.h"

namespace cv {

enum class TipsPanel { kNone = 0, kTopLeft = 1, kBottomRight = 2 };

struct TipsPanelLayout {
  geo::Size size;
  int margin;  // how close the pointer may come before the panel moves out of the way
};
inline constexpr TipsPanelLayout kWindowTips{{248, 100}, 50};
inline constexpr TipsPanelLayout kRectangleTips{{244, 359}, 90};
inline constexpr TipsPanelLayout kFreehandTips{{244, 360}, 90};

// The pair of tips panels of one overlay, in desktop-relative coordinates. One sits in the top-left
// corner of the current monitor, its twin in the bottom-right corner; the one near the pointer gives
// way to the other.
class TipsPanels {
 public:
  explicit TipsPanels(TipsPanelLayout layout) : layout_(layout) {}

  // At creation: the current monitor, with both panels hidden until the first pointer move.
  void Place(const DesktopLayout& d, int monitor);
  // On every pointer move.
  void Update(const DesktopLayout& d, geo::Point pointer_relative, bool tips_on);
  void HideAll() { visible_ = TipsPanel::kNone; }
  void Show(TipsPanel panel) { visible_ = panel; }

  TipsPanel visible() const { return visible_; }
  int monitor() const { return monitor_; }
  geo::Rect rect(TipsPanel panel) const;

 private:
  bool Near(TipsPanel panel, geo::Point p) const;

  TipsPanelLayout layout_;
  int monitor_ = 0;
  geo::Rect monitor_rect_;  // desktop-relative
  TipsPanel visible_ = TipsPanel::kNone;
};

// The loupe enlarges this 48 x 40 block around the pointer five times into its 240 x 200 view.
inline constexpr geo::Size kLoupeView{240, 200};
geo::Rect LoupeSource(geo::Point centre);
inline constexpr int kLoupeZoom = 5;

// The part of the loupe's block that lies on the frozen screen and where it lands in the view, so
// that a pointer at the desktop's edge shows the edge pixels where they belong and black beyond
// them instead of a stretched strip.
struct LoupeCopy {
  bool copies = false;  // false when no pixel of the block is on the screen
  geo::Rect source;     // in the frozen screen
  geo::Rect dest;       // in the 240 x 200 view
};
LoupeCopy PlanLoupe(geo::Point centre, geo::Size screen);

// "X , Y = x , y", the freehand overlay's readout.
std::u16string PointerReadout(geo::Point p);

}  // namespace cv
