/*
 * Declares the Win32 versions of the monitor and window query interfaces that the capture code
 * asks about monitors, windows and the taskbar. It also declares the one-time system facts sample
 * and small converters between the portable handle and rectangle types and their system
 * counterparts.
 */
#pragma once
// The screen-capture rules' view of the machine, answered by the system.
#include <windows.h>

#include "core/capture/platform.h"

namespace cv::capture {

class Win32MonitorQuery final : public MonitorQuery {
 public:
  geo::Rect VirtualDesktop() const override;
  std::vector<Monitor> Monitors() const override;
  int ScreenDpi() const override;
};

class Win32WindowQuery final : public WindowQuery {
 public:
  WindowHandle WindowFromPoint(geo::Point screen) override;
  bool IsWindow(WindowHandle window) override;
  bool IsVisible(WindowHandle window) override;
  std::u16string ClassName(WindowHandle window) override;
  std::optional<geo::Rect> WindowRect(WindowHandle window) override;
  std::optional<geo::Rect> ExtendedFrameBounds(WindowHandle window) override;
  WindowStyle Style(WindowHandle window) override;
  bool IsZoomed(WindowHandle window) override;
  bool PlacementMaximized(WindowHandle window) override;
  std::optional<geo::Region> OwnRegion(WindowHandle window) override;
  std::optional<geo::Rect> TaskbarRect() override;
};

// Sampled once: version, generation, DPI and the late-bound entry points.
const SystemFacts& CurrentSystemFacts();

// The handle is only reinterpreted, never looked up, so FromHwnd(ToHwnd(h)) gives back h bit for
// bit.
inline HWND ToHwnd(WindowHandle h) { return reinterpret_cast<HWND>(h); }
inline WindowHandle FromHwnd(HWND h) { return reinterpret_cast<WindowHandle>(h); }
// The four fields map one to one with no edge adjustment, so RECT{0, 0, 10, 5} becomes a Rect
// holding 0, 0, 10, 5.
inline geo::Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline RECT ToRECT(const geo::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace cv::capture
