#pragma once
// Monitor and taskbar geometry, desktop-relative coordinates, and the plans of the two screen grabs
// (which screen rectangles are copied where, and what stays white). The pixel copies themselves are
// the Win32 side's.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/capture/platform.h"

namespace cv {

// Desktop-relative coordinates count from the virtual desktop's top-left corner; the frozen screen,
// every capture overlay and every window object use them.
geo::Point ToDesktopRelative(const DesktopLayout& d, geo::Point screen);
geo::Rect ToDesktopRelative(const DesktopLayout& d, const geo::Rect& screen);
geo::Point ToScreen(const DesktopLayout& d, geo::Point relative);
geo::Rect ToScreen(const DesktopLayout& d, const geo::Rect& relative);

// The first monitor whose bounds hold the point, edges included; 0 with one monitor or when none does.
int MonitorIndexAt(const DesktopLayout& d, geo::Point screen);
// That monitor's bounds (the virtual desktop when there are no monitors at all).
geo::Rect MonitorRectAt(const DesktopLayout& d, geo::Point screen);
// The monitor the tips panels of an overlay belong to: the one under the pointer on a several-monitor
// desktop, else the main window's.
int CurrentMonitorIndex(const DesktopLayout& d, geo::Point pointer_screen, int main_window_monitor);

// The part of a monitor not covered by a taskbar docked along one of its edges. A taskbar that is
// not on this monitor, or thinner than 10 pixels (auto-hidden), leaves the monitor unchanged.
geo::Rect ExcludeTaskbar(const geo::Rect& monitor, const std::optional<geo::Rect>& taskbar);

// One pixel of movement by the arrow keys, kept inside the virtual desktop (screen coordinates).
geo::Point NudgePointer(const DesktopLayout& d, geo::Point screen, int dx, int dy);

struct ScreenCopy {
  geo::Rect source;  // screen coordinates
  geo::Point dest;   // in the bitmap
};

struct GrabPlan {
  geo::Rect area;                   // the screen rectangle the bitmap shows
  geo::Size size;                   // the bitmap's size
  bool fill_white = false;          // fill before copying: some of the area may belong to no monitor
  std::vector<geo::Rect> uncovered; // bitmap rectangles no monitor covers; they stay white
  std::vector<ScreenCopy> copies;
  geo::Point pointer_shift;         // the shift handed to the pointer drawing
};

// The whole virtual desktop: one copy with a single monitor, one per monitor otherwise.
GrabPlan PlanGrabDesktop(const DesktopLayout& d);
// The monitor under the pointer alone.
GrabPlan PlanGrabMonitorAt(const DesktopLayout& d, geo::Point cursor_screen);

// What the system reported about the pointer just before it is drawn into a grab.
struct PointerState {
  bool info_ok = false;              // the pointer information could be read
  uint32_t flags = 0;                // its flags; kPointerShowing alone means visible
  bool icon_ok = false;              // the pointer picture could be read
  geo::Point position;               // screen position from the pointer information
  geo::Point hotspot;                // the picture's hot spot
  std::optional<geo::Point> physical_position;  // the physical-pixel position, when read
};
inline constexpr uint32_t kPointerShowing = 0x1;

// Top-left corner (bitmap coordinates) at which the pointer picture is drawn into a grab, or none
// when it must not be drawn. `clip_origin` is the canvas's clip origin (normally 0, 0); `shift` is
// the grab plan's pointer shift. The caller keeps the last drawn position.
std::optional<geo::Point> PointerDrawPosition(const PointerState& pointer, const SystemFacts& facts,
                                              const DesktopLayout& d, geo::Point clip_origin,
                                              geo::Point shift);

}  // namespace cv
