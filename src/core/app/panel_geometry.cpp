/*
 * Pure screen arithmetic for the capture panel: rectangles, sizes and colours go in, and
 * coordinates, bar sizes, bevel lines or animation frames come out, with no window calls.
 * PlacePanelAtStartUp chooses between the saved position and the same defaults the reset-position
 * items use. SnapAfterDrag and KeepLeftInsideMonitor keep a moved panel on its monitor. The
 * auto-hide functions size the collapsed bar and build its bevel through ScaleColour.
 */
#include "core/app/panel_geometry.h"

#include <cmath>

namespace cv {

int DefaultPanelLeft(int screen_width, int panel_width) { return screen_width - panel_width - 18; }
int DefaultPanelTopUpperRight() { return 150; }

int DefaultPanelTopLowerRight(int screen_height, int panel_height, std::optional<int> horizontal_taskbar_height) {
  int g = 30;
  // Without a horizontal taskbar a 30-pixel gap is assumed, and a taller taskbar counts as 100.
  // Example: a screen 1080 high, a panel 50 high and a taskbar 40 high give 1080 - 40 - 50 - 3 =
  // 987.
  if (horizontal_taskbar_height) g = *horizontal_taskbar_height > 100 ? 100 : *horizontal_taskbar_height;
  return screen_height - g - panel_height - 3;
}

StartPlacement PlacePanelAtStartUp(const StartPlacementInput& in) {
  const ScreenRect& d = in.desktop;
  // The saved place is used only when the desktop size is unchanged and more than 10 pixels of the
  // panel's width would lie on the desktop at either side. Its top must also be more than 3 pixels
  // above the desktop bottom.
  if (d.width() == in.last_desk_width && d.height() == in.last_desk_height &&
      in.last_x > d.left - in.panel_width + 10 && in.last_x < d.right - 10 && in.last_y < d.bottom - 3) {
    StartPlacement p{in.last_x, in.last_y, true};
    // Clamping runs left first, then right (ending 5 pixels inside), so a panel wider than the
    // desktop ends up right-aligned. It runs bottom before top, so a panel taller than the desktop
    // keeps its top on screen.
    if (p.x < d.left) p.x = d.left;
    if (p.x + in.panel_width > d.right) p.x = d.right - in.panel_width - 5;
    if (p.y + in.panel_height > d.bottom) p.y = d.bottom - in.panel_height;
    if (p.y < d.top) p.y = d.top;
    return p;
  }
  StartPlacement p;
  p.x = DefaultPanelLeft(in.screen_width, in.panel_width);
  p.y = in.lower_right ? DefaultPanelTopLowerRight(in.screen_height, in.panel_height, in.horizontal_taskbar_height)
                       : DefaultPanelTopUpperRight();
  return p;
}

int KeepLeftInsideMonitor(const ScreenRect& panel, const ScreenRect& monitor) {
  // Example: with the monitor's right edge at 1920 and a 300-wide panel ending at 1910, the panel
  // is within 18 pixels, so its left becomes 1920 - 300 - 18 = 1602.
  if (panel.right > monitor.right - 18 && monitor.width() > panel.width() + 18) {
    return monitor.right - panel.width() - 18;
  }
  return panel.left;
}

bool IsParkedAtTop(const ScreenRect& panel, const ScreenRect& monitor) {
  return panel.top <= monitor.top && monitor.top < panel.bottom;
}

DragResult SnapAfterDrag(const ScreenRect& panel, const ScreenRect& monitor, bool auto_hide) {
  DragResult r{panel.left, panel.top, false};
  // A parked panel with auto-hide on is only pulled back over the right edge; its vertical
  // position is kept.
  if (auto_hide && IsParkedAtTop(panel, monitor)) {
    if (panel.right > monitor.right) r.x = monitor.right - panel.width();
    r.parked = true;
    return r;
  }
  const int h = panel.height();
  // The top snaps when less than half the panel sticks out above (auto-hide off only). The left
  // snaps when 49 pixels or less stick out, the right when under 50. The right test runs after the
  // left one and the bottom is always pulled in last, so those two win.
  if (!auto_hide && panel.top < monitor.top && monitor.top - panel.top < h / 2.0) r.y = monitor.top;
  if (panel.left < monitor.left && monitor.left - panel.left <= 49) r.x = monitor.left;
  if (panel.right > monitor.right && panel.right - monitor.right < 50) r.x = monitor.right - panel.width();
  if (panel.bottom > monitor.bottom) r.y = monitor.bottom - h;
  return r;
}

BarSize AutoHideBarSize(int panel_width, int ah_width, int ah_height, bool match_width) {
  // Stored sizes outside 1..500 and 1..10 are replaced by 150 and 3 before use.
  if (ah_width < 1 || ah_width > 500) ah_width = 150;
  if (ah_height < 1 || ah_height > 10) ah_height = 3;
  BarSize b;
  b.height = ah_height;
  if (match_width) {
    // A matching width follows the panel, clamped to 1..500. Otherwise the stored width is capped
    // at the panel width and kept at least 1.
    b.width = panel_width < 1 ? 1 : panel_width > 500 ? 500 : panel_width;
  } else {
    b.width = ah_width > panel_width ? panel_width : ah_width;
    if (b.width < 1) b.width = 1;
  }
  return b;
}

int AdjustedAutoHideWidth(int panel_width, int ah_width) {
  // Example: a panel of 259 with AHWidth 300 gives 259; a panel of 600 lies outside 30..500, so
  // 300 stays.
  if (panel_width >= 30 && panel_width <= 500 && panel_width < ah_width) return panel_width;
  return ah_width;
}

uint32_t ScaleColour(uint32_t colour, int factor) {
  const auto scale = [&](uint32_t channel) {
    // Each 8-bit channel is multiplied by factor/255 and rounded, so a factor of 255 keeps the
    // colour and 0 gives black. The top byte of the input is dropped.
    return static_cast<uint32_t>(std::lround(static_cast<double>(channel) * factor / 255.0)) & 0xFF;
  };
  return scale(colour & 0xFF) | (scale((colour >> 8) & 0xFF) << 8) | (scale((colour >> 16) & 0xFF) << 16);
}

std::vector<BevelLine> AutoHideBevel(int w, int h, uint32_t colour) {
  std::vector<BevelLine> lines;
  const auto add = [&](int x1, int y1, int x2, int y2, int factor) {
    lines.push_back({x1, y1, x2, y2, ScaleColour(colour, factor)});
  };
  // Heights 3 to 10 get the full bevel, whose rows 0 to h-3 are filled at full colour. Height 2
  // gets a plain two-row edge, and any other height draws nothing.
  if (h >= 3 && h <= 10) {
    add(0, 0, 0, h, 115);
    add(1, 0, 1, h - 2, 243);
    add(1, h - 2, 1, h - 1, 229);
    for (int y = h - 3; y >= 0; --y) add(2, y, w - 2, y, 255);
    add(2, h - 2, w - 2, h - 2, 215);
    add(1, h - 1, w - 1, h - 1, 85);
    add(w - 2, 0, w - 2, h - 2, 215);
    add(w - 2, h - 2, w - 2, h - 1, 193);
    add(w - 1, 0, w - 1, h, 115);
  } else if (h == 2) {
    add(0, 0, 0, 1, 95);
    add(0, 1, 0, 2, 95);
    add(w - 1, 0, w - 1, 1, 95);
    add(w - 1, 1, w - 1, 2, 95);
    add(1, 0, w - 1, 0, 255);
    add(1, 1, w - 1, 1, 85);
  }
  return lines;
}

// Example: a panel bottom of 100 with the monitor top at 0 gives 100 / 3 + 1 = 34 steps.
int CollapseAnimationSteps(int panel_bottom, int monitor_top) { return (panel_bottom - monitor_top) / 3 + 1; }

std::vector<ScreenRect> TrayAnimationSteps(const ScreenRect& panel, const ScreenRect& notification_area, bool into) {
  const int steps = into ? 18 : 15;
  const int from_x = into ? panel.left : notification_area.left;
  const int from_y = into ? panel.top : notification_area.top;
  const int to_x = into ? notification_area.left : panel.left;
  const int to_y = into ? notification_area.top : panel.top;
  std::vector<ScreenRect> out;
  // Steps start at 1, so the first frame has already moved and the last lies exactly on the
  // target. Positions use truncating integer division. Example: x moving from 100 to 1900 in 18
  // steps gives 200 at step 1.
  for (int i = 1; i <= steps; ++i) {
    const int x = from_x + (to_x - from_x) * i / steps;
    const int y = from_y + (to_y - from_y) * i / steps;
    const ScreenRect bar{x, y, x + panel.width(), y + kTrayAnimationBarHeight};
    // Frames that still fit inside the panel are dropped only on the way in, so the bar first
    // appears once it has left the panel.
    const bool inside = into && bar.left >= panel.left && bar.top >= panel.top && bar.right <= panel.right &&
                        bar.bottom <= panel.bottom;
    if (!inside) out.push_back(bar);
  }
  return out;
}

}  // namespace cv
