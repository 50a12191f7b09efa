#pragma once
// A window as it appears on the frozen screen: its visible rectangle and shape in desktop-relative
// pixels, worked out from what the system reports (frame bounds, own shapes, maximised windows that
// hang off their monitor, rounded frames of Vista and 7, DPI-virtualised rectangles).
#include <optional>

#include "core/capture/platform.h"

namespace cv {

enum class RegionKind {
  kRectangle = 0,
  kRoundRect = 1,   // 9 x 9 corner ellipses
  kOwnRegion = 2,   // the window's own shape
};

inline constexpr int kRoundCornerSize = 9;

// TMyWinObject: one window found on the frozen screen.
struct WinObject {
  WindowHandle handle = 0;
  geo::Rect bounds;    // desktop-relative
  geo::Region region;  // desktop-relative shape
  bool built = false;
  bool selected = false;  // marked in a multiple selection
  bool maximized = false;
  RegionKind region_kind = RegionKind::kRectangle;
};

// Everything the window rules consult.
struct WindowContext {
  WindowQuery& windows;
  const DesktopLayout& desktop;
  const SystemFacts& facts;
};

// The window's visible frame in screen coordinates: the window manager's frame bounds for framed
// windows when the late-bound entry points exist, else the plain window rectangle.
std::optional<geo::Rect> GetWindowFrameRect(const WindowContext& ctx, WindowHandle window);

// Only Vista and 7 with a wide sizing frame draw rounded corners on captioned, non-tool windows
// that are not maximised.
bool UsesRoundedCorners(const SystemFacts& facts, const WindowStyle& style, bool zoomed);

// Builds the object for a window; none when the system cannot describe it.
std::optional<WinObject> CreateWinObject(const WindowContext& ctx, WindowHandle window);

// A window found at the physical point `screen` may have reported logical (DPI-virtualised)
// rectangles. When the point is well outside the object but inside its rectangles scaled by
// screen DPI / 96, the object takes the scaled rectangles.
void CorrectWinObjectDpi(const WindowContext& ctx, WinObject& object, geo::Point screen);

// The same check for an object built straight from a handle, where no point is known: the window's
// plain rectangle and frame bounds are compared instead.
void CheckWinObjectDpi(const WindowContext& ctx, WinObject& object);

}  // namespace cv
