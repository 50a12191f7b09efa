#pragma once
// What screen capture needs to know about the machine, asked through small interfaces so that the
// geometry and the rules built on them run (and are tested) without a screen. The Win32 side
// implements them with the system calls; tests build synthetic desktops.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/geometry.h"
#include "core/geometry/region.h"

namespace cv {

// An opaque window identity; 0 means none.
using WindowHandle = std::uintptr_t;

// The version facts the version decisions are made from.
struct OsVersion {
  enum class Platform { kOther, kWin9x, kNt };
  Platform platform = Platform::kNt;
  int major = 6;
  int minor = 1;
  std::string service;  // the service-pack text, ASCII ("A" as 2nd character marks 98 SE)
};

// Facts sampled once at start (and the frame metric before window and scrolling captures).
struct SystemFacts {
  OsVersion version;
  int generation = 7;               // see OsGenerationOf
  bool physical_point_api = false;  // all five late-bound entry points were found
  int screen_dpi = 96;              // pixels per inch of the screen
  int frame_metric = 0;             // sizing-frame width on NT 6.0 and later, 0 before
};

struct Monitor {
  geo::Rect bounds;     // screen coordinates
  geo::Rect work_area;  // screen coordinates
};

// A snapshot of the monitors; every capture works from one taken just before it starts.
struct DesktopLayout {
  geo::Rect virtual_desktop;      // screen coordinates; left and top may be negative
  std::vector<Monitor> monitors;  // in the system's order
  geo::Point origin() const { return virtual_desktop.TopLeft(); }
  int width() const { return virtual_desktop.Width(); }
  int height() const { return virtual_desktop.Height(); }
  // (0, 0, width, height): the frozen screen's own rectangle.
  geo::Rect relative_bounds() const { return {0, 0, width(), height()}; }
};

class MonitorQuery {
 public:
  virtual ~MonitorQuery() = default;
  virtual geo::Rect VirtualDesktop() const = 0;
  virtual std::vector<Monitor> Monitors() const = 0;
  virtual int ScreenDpi() const = 0;
};

DesktopLayout ReadDesktopLayout(const MonitorQuery& monitors);

struct WindowStyle {
  bool dialog_frame = false;  // the style has the dialog-frame bit (every captioned window has it)
  bool tool_window = false;   // the extended style marks a tool window
};

class WindowQuery {
 public:
  virtual ~WindowQuery() = default;
  // The window under a screen point, in physical pixels where the system distinguishes them.
  virtual WindowHandle WindowFromPoint(geo::Point screen) = 0;
  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool IsVisible(WindowHandle window) = 0;
  virtual std::u16string ClassName(WindowHandle window) = 0;
  virtual std::optional<geo::Rect> WindowRect(WindowHandle window) = 0;  // screen
  // The visible frame the window manager reports (no invisible borders or shadow); none when the
  // window manager cannot say.
  virtual std::optional<geo::Rect> ExtendedFrameBounds(WindowHandle window) = 0;
  virtual WindowStyle Style(WindowHandle window) = 0;
  virtual bool IsZoomed(WindowHandle window) = 0;
  virtual bool PlacementMaximized(WindowHandle window) = 0;
  // The window's own shape, relative to its window rectangle; none when it has no shape of its
  // own, an empty region when its shape is empty (nothing of it shows: it cannot be picked).
  virtual std::optional<geo::Region> OwnRegion(WindowHandle window) = 0;
  // The taskbar's window rectangle (screen); none when there is no taskbar.
  virtual std::optional<geo::Rect> TaskbarRect() = 0;
};

// The class name of a visible window, empty for a hidden one.
std::u16string VisibleWindowClassName(WindowQuery& windows, WindowHandle window);

}  // namespace cv
