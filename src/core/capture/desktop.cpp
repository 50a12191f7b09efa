/*
 * Turns a monitor snapshot into capture geometry: screen and desktop-relative conversions, which
 * monitor holds a point, the part of a monitor beside a docked taskbar, arrow-key pointer nudges,
 * and the copy plans of the desktop and monitor grabs. Every function reads a DesktopLayout from
 * ReadDesktopLayout and keeps no state. The grab plans hand PointerDrawPosition their
 * pointer_shift: zero for the desktop grab, and the monitor's desktop-relative corner for the
 * monitor grab, so the pointer lands in that monitor's bitmap.
 */
#include "core/capture/desktop.h"

#include <cstdlib>

#include "core/capture/os_rules.h"

namespace cv {

DesktopLayout ReadDesktopLayout(const MonitorQuery& monitors) {
  return DesktopLayout{monitors.VirtualDesktop(), monitors.Monitors()};
}

std::u16string VisibleWindowClassName(WindowQuery& windows, WindowHandle window) {
  // A hidden window yields an empty name without its class being asked for.
  return windows.IsVisible(window) ? windows.ClassName(window) : std::u16string();
}

geo::Point ToDesktopRelative(const DesktopLayout& d, geo::Point screen) { return screen - d.origin(); }

geo::Rect ToDesktopRelative(const DesktopLayout& d, const geo::Rect& screen) {
  // Same as subtracting origin(); with the virtual desktop at (-1920, 0), the screen rect (-1920,
  // 0, 0, 1080) becomes (0, 0, 1920, 1080).
  return screen.Offset(-d.virtual_desktop.left, -d.virtual_desktop.top);
}

geo::Point ToScreen(const DesktopLayout& d, geo::Point relative) { return relative + d.origin(); }

geo::Rect ToScreen(const DesktopLayout& d, const geo::Rect& relative) {
  return relative.Offset(d.origin());
}

int MonitorIndexAt(const DesktopLayout& d, geo::Point screen) {
  // With one monitor, or none, the point is not looked at; points off every monitor also fall back
  // to 0.
  if (d.monitors.size() < 2) return 0;
  for (size_t i = 0; i < d.monitors.size(); ++i) {
    // Right and bottom edges count, so a point on the edge two monitors share goes to the one
    // earlier in the system's order.
    if (d.monitors[i].bounds.ContainsInclusive(screen)) return static_cast<int>(i);
  }
  return 0;
}

geo::Rect MonitorRectAt(const DesktopLayout& d, geo::Point screen) {
  if (d.monitors.empty()) return d.virtual_desktop;
  return d.monitors[MonitorIndexAt(d, screen)].bounds;
}

int CurrentMonitorIndex(const DesktopLayout& d, geo::Point pointer_screen, int main_window_monitor) {
  // Only with two or more monitors does the pointer decide; otherwise the caller's index stands,
  // whatever it is.
  if (d.monitors.size() >= 2) return MonitorIndexAt(d, pointer_screen);
  return main_window_monitor;
}

geo::Rect ExcludeTaskbar(const geo::Rect& m, const std::optional<geo::Rect>& taskbar) {
  if (!taskbar) return m;
  geo::Rect t = *taskbar;
  // The taskbar must lie inside the monitor grown by 5 on each side and measure at least 10 on
  // both axes. Example: monitor (0, 0, 1920, 1080) and taskbar (-2, 1040, 1922, 1082) pass, snap
  // to (0, 1040, 1920, 1080) and leave (0, 0, 1920, 1040).
  const geo::Rect near = m.Inflate(5, 5);
  if (t.IsEmpty() || t.left < near.left || t.top < near.top || t.right > near.right ||
      t.bottom > near.bottom || t.Width() < 10 || t.Height() < 10) {
    return m;
  }
  // A taskbar a few pixels off the monitor's edge (its border hangs over) counts as on it.
  if (std::abs(t.left - m.left) <= 5) t.left = m.left;
  if (std::abs(t.top - m.top) <= 5) t.top = m.top;
  if (std::abs(t.right - m.right) <= 5) t.right = m.right;
  if (std::abs(t.bottom - m.bottom) <= 5) t.bottom = m.bottom;
  const bool full_width = t.left == m.left && t.right == m.right;
  const bool full_height = t.top == m.top && t.bottom == m.bottom;
  // Docking is tried bottom, top, left, right; a taskbar spanning the whole monitor, or spanning
  // no edge fully, matches none and leaves the monitor whole.
  if (full_width && t.bottom == m.bottom && t.top > m.top) return {m.left, m.top, m.right, t.top};
  if (full_width && t.top == m.top && t.bottom < m.bottom) return {m.left, t.bottom, m.right, m.bottom};
  if (full_height && t.left == m.left && t.right < m.right) return {t.right, m.top, m.right, m.bottom};
  if (full_height && t.right == m.right && t.left > m.left) return {m.left, m.top, t.left, m.bottom};
  return m;
}

geo::Point NudgePointer(const DesktopLayout& d, geo::Point screen, int dx, int dy) {
  const geo::Rect& v = d.virtual_desktop;
  // Right and bottom are exclusive, so the clamp stops on the last pixel row and column.
  return {geo::ClampInt(screen.x + dx, v.left, v.right - 1), geo::ClampInt(screen.y + dy, v.top, v.bottom - 1)};
}

GrabPlan PlanGrabDesktop(const DesktopLayout& d) {
  GrabPlan plan;
  plan.area = d.virtual_desktop;
  plan.size = d.virtual_desktop.GetSize();
  // A single monitor is one copy of the whole desktop at (0, 0), with no white fill.
  if (d.monitors.size() <= 1) {
    plan.copies.push_back({d.virtual_desktop, {0, 0}});
    return plan;
  }
  // Monitors of different sizes leave gaps in their bounding rectangle; the fill and the uncovered
  // list keep those white.
  plan.fill_white = true;
  std::vector<geo::Rect> covered;
  for (const Monitor& m : d.monitors) {
    // Each monitor lands at its desktop-relative corner: with the origin at (-1280, 0), a monitor
    // at (0, 0) goes to (1280, 0).
    plan.copies.push_back({m.bounds, ToDesktopRelative(d, m.bounds.TopLeft())});
    covered.push_back(ToDesktopRelative(d, m.bounds));
  }
  plan.uncovered =
      geo::Region::FromRect(d.relative_bounds()).Subtract(geo::Region::FromRects(covered)).Rects();
  return plan;
}

GrabPlan PlanGrabMonitorAt(const DesktopLayout& d, geo::Point cursor_screen) {
  GrabPlan plan;
  plan.area = MonitorRectAt(d, cursor_screen);
  plan.size = plan.area.GetSize();
  plan.copies.push_back({plan.area, {0, 0}});
  // Subtracted after the origin in PointerDrawPosition, this leaves the pointer relative to the
  // monitor's own corner.
  plan.pointer_shift = ToDesktopRelative(d, plan.area.TopLeft());
  return plan;
}

std::optional<geo::Point> PointerDrawPosition(const PointerState& pointer, const SystemFacts& facts,
                                              const DesktopLayout& d, geo::Point clip_origin,
                                              geo::Point shift) {
  // The pointer is drawn only when both reads succeeded and the flags equal kPointerShowing
  // exactly; any extra flag bit suppresses it.
  if (!pointer.info_ok || pointer.flags != kPointerShowing || !pointer.icon_ok) return std::nullopt;
  geo::Point pos = pointer.position;
  if (UsesPhysicalPoints(facts) && pointer.physical_position) pos = *pointer.physical_position;
  // Example: position (100, 50), hot spot (1, 1), clip origin (0, 0), origin (-1920, 0) and no
  // shift give (2019, 49).
  return pos - pointer.hotspot - clip_origin - d.origin() - shift;
}

}  // namespace cv
