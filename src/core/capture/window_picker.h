#pragma once
// The window/object overlay's rules: which object the outline follows, what a click, Ctrl-click,
// Enter or Esc does, the Shift highlight view, and the pixel bands the outline covers (redrawn
// when the outline moves, saved while marked windows are shown inverted).
#include <array>
#include <vector>

#include "core/capture/overlay_common.h"
#include "core/capture/window_map.h"

namespace cv {

inline constexpr int kOutlineThickness = 4;

// The red outline drawn along an object's shape.
geo::Region OutlineRegion(const WinObject& object);

// The four bands around an object's bounds that hold every outline pixel: top, left, right and
// bottom, each 30 pixels deep. Erasing an outline restores exactly these.
std::array<geo::Rect, 4> OutlineBands(const geo::Rect& bounds);

// In multiple-selection mode the bands are saved before the outline is drawn: the top and bottom
// bands stacked in one (width + 1) x 60 strip, the left and right bands side by side in one
// 60 x (height + 1) strip.
struct StripPiece {
  geo::Rect band;   // desktop-relative
  int strip;        // 0 the top/bottom strip, 1 the left/right strip
  geo::Point dest;  // in that strip
};
struct OutlineStrips {
  geo::Size top_bottom;
  geo::Size left_right;
  std::array<StripPiece, 4> pieces;
};
OutlineStrips PlanOutlineStrips(const geo::Rect& bounds);

enum class PickButton { kLeft, kRight, kMiddle };

struct PickModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool OnlyShift() const { return shift && !ctrl && !alt; }
  bool OnlyCtrl() const { return ctrl && !shift && !alt; }
};

class WindowPicker {
 public:
  enum class Outcome {
    kNone,          // the overlay stays open
    kCancel,        // close without a result
    kFinishWindow,  // capture current() alone
    kFinishMarked,  // capture every marked object of the map, in list order
  };

  explicit WindowPicker(WindowMap& map) : map_(map) {}

  void Activate() { active_ = true; }
  bool active() const { return active_; }
  WinObject* current() const { return current_; }
  bool multi_select() const { return multi_select_; }
  bool highlight_view() const { return highlight_view_; }

  // Pointer move; true when the outline moves to another object. Spots without an object (or
  // with an object of no shape) keep the old outline.
  bool Hover(geo::Point relative);
  // Mouse button released. Ctrl-click marks the outlined object and keeps the overlay open; a
  // plain click finishes; any other button cancels.
  Outcome Release(PickButton button, PickModifiers mods);
  // Enter or Space: with marked objects, finish with them alone; otherwise as a plain click (in the
  // highlight view: the outlined window it shows). The overlay closes either way.
  Outcome Confirm();

  // Shift held: only the outlined window (or the marked ones) on white; the tips panels hide and
  // come back when a key is released.
  void ShiftDown(TipsPanels& tips);
  // True when the highlight view ended (the caller repaints and hovers at the pointer again).
  bool KeyUp(TipsPanels& tips);

  // The marked objects in list order.
  std::vector<const WinObject*> Marked() const;

  // What a repaint shows: the frozen screen (or white in the highlight view), the windows drawn
  // through their shapes (inverted while they are marks on the frozen screen), and the outline.
  struct PaintPlan {
    bool white_background = false;
    bool inverted = false;
    std::vector<const WinObject*> through;
    const WinObject* outline = nullptr;
    bool save_strips = false;  // marks are on screen: keep what the outline covers
  };
  PaintPlan Paint() const;

 private:
  WindowMap& map_;
  WinObject* current_ = nullptr;
  bool active_ = false;
  bool multi_select_ = false;
  bool highlight_view_ = false;
  TipsPanel panel_before_highlight_ = TipsPanel::kNone;
};

}  // namespace cv
