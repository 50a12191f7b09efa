#pragma once
// Where the capture panel goes: its place at start-up, keeping it on its monitor, snapping after a
// drag, parking at a top edge, and the auto-hide bar it collapses into (size and bevel lines).
#include <cstdint>
#include <optional>
#include <vector>

namespace cv {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct StartPlacementInput {
  ScreenRect desktop;        // the virtual desktop
  int screen_width = 0;      // the primary screen
  int screen_height = 0;
  int panel_width = 0;
  int panel_height = 0;
  int last_x = 0, last_y = 0;            // LastMainX, LastMainY
  int last_desk_width = 0, last_desk_height = 0;  // LastDeskWidth, LastDeskHeight
  bool lower_right = false;              // the administrator's DefaultScreenPositionLowerRight
  std::optional<int> horizontal_taskbar_height;  // none for a vertical taskbar or none at all
};

struct StartPlacement {
  int x = 0, y = 0;
  bool remembered = false;  // the saved place was used
};

StartPlacement PlacePanelAtStartUp(const StartPlacementInput& in);

// The default places of the reset-position items: upper right and lower right.
int DefaultPanelLeft(int screen_width, int panel_width);
int DefaultPanelTopUpperRight();
int DefaultPanelTopLowerRight(int screen_height, int panel_height, std::optional<int> horizontal_taskbar_height);

// A panel whose right edge comes within 18 pixels of its monitor's right edge (or passes it) moves
// left so that it ends 18 pixels inside, when the monitor is wide enough.
int KeepLeftInsideMonitor(const ScreenRect& panel, const ScreenRect& monitor);

// Parked: the top at or above the monitor's top and the monitor's top inside the panel.
bool IsParkedAtTop(const ScreenRect& panel, const ScreenRect& monitor);

// Where a panel dropped after a drag ends up (AutoHide off: snaps to edges it nearly touches; parked
// with AutoHide on: only pulled back inside on the right).
struct DragResult {
  int x = 0, y = 0;
  bool parked = false;  // the caller starts the mouse-position timer
};
DragResult SnapAfterDrag(const ScreenRect& panel, const ScreenRect& monitor, bool auto_hide);

// The auto-hide bar's size from the settings, with their repairs.
struct BarSize {
  int width = 0, height = 0;
};
BarSize AutoHideBarSize(int panel_width, int ah_width, int ah_height, bool match_width);

// The bar that slides between the panel and the notification area when the panel goes into the
// tray (18 steps) or comes out of it (15 steps): as wide as the panel, 20 pixels high, its top-left
// moving in equal steps from the panel's top-left to the area's (or back). On the way in, steps whose
// bar would still lie inside the panel are left out.
inline constexpr int kTrayAnimationBarHeight = 20;
std::vector<ScreenRect> TrayAnimationSteps(const ScreenRect& panel, const ScreenRect& notification_area, bool into);

// When the panel width lies in 30..500 and is smaller than AHWidth, AHWidth becomes the width.
int AdjustedAutoHideWidth(int panel_width, int ah_width);

// The bar's bevel, as lines from (x1, y1) to (x2, y2) (start included, end excluded), each in the
// bar colour scaled by factor/255 per channel. Empty when no bevel is drawn (heights outside 2..10).
struct BevelLine {
  int x1, y1, x2, y2;
  uint32_t colour;  // 0x00BBGGRR
  friend bool operator==(const BevelLine&, const BevelLine&) = default;
};
std::vector<BevelLine> AutoHideBevel(int width, int height, uint32_t colour);
uint32_t ScaleColour(uint32_t colour, int factor);

// The collapse animation moves the panel up 3 pixels per step this many times.
int CollapseAnimationSteps(int panel_bottom, int monitor_top);

}  // namespace cv
