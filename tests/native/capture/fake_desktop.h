#pragma once
// Synthetic desktops for the capture tests: monitors, a taskbar and a stack of windows (top first)
// with children, answering the window queries the way the system would.
#include <optional>
#include <string>
#include <vector>

#include "core/capture/os_rules.h"
#include "core/capture/platform.h"

namespace cv::testing {

inline Monitor Mon(int l, int t, int r, int b) { return Monitor{{l, t, r, b}, {l, t, r, b}}; }

// 1920 x 1080 alone.
inline DesktopLayout SingleMonitor() { return DesktopLayout{{0, 0, 1920, 1080}, {Mon(0, 0, 1920, 1080)}}; }

// Three monitors of different sizes with a negative origin: a 1280 x 1024 monitor left of the
// 1920 x 1080 primary and a 1600 x 900 monitor on its right.
inline DesktopLayout ThreeMonitors() {
  return DesktopLayout{{-1280, 0, 3520, 1080},
                       {Mon(0, 0, 1920, 1080), Mon(-1280, 0, 0, 1024), Mon(1920, 0, 3520, 900)}};
}

// Two monitors stacked, the upper one above the primary (negative top).
inline DesktopLayout StackedMonitors() {
  return DesktopLayout{{0, -768, 1920, 1080}, {Mon(0, 0, 1920, 1080), Mon(200, -768, 1224, 0)}};
}

inline SystemFacts Facts(int major, int minor, int dpi = 96, bool physical_api = true, int frame_metric = 8) {
  SystemFacts f;
  f.version = OsVersion{OsVersion::Platform::kNt, major, minor, ""};
  f.generation = OsGenerationOf(f.version);
  f.physical_point_api = physical_api && major >= 6;
  f.screen_dpi = dpi;
  f.frame_metric = major >= 6 ? frame_metric : 0;
  return f;
}
inline SystemFacts WinXP() { return Facts(5, 1); }
inline SystemFacts WinVista() { return Facts(6, 0); }
inline SystemFacts Win7() { return Facts(6, 1); }
inline SystemFacts Win8() { return Facts(6, 2); }
inline SystemFacts Win10() { return Facts(10, 0); }

struct FakeWindow {
  WindowHandle handle = 0;
  geo::Rect rect;                        // window rectangle, screen
  std::optional<geo::Rect> frame = std::nullopt;  // the window manager's frame bounds
  WindowStyle style{true, false};
  bool zoomed = false;
  bool maximized = false;
  bool visible = true;
  std::optional<geo::Region> shape = std::nullopt;  // own region, relative to rect
  WindowHandle parent = 0;
  std::u16string class_name = u"FakeWindow";
  // A DPI-virtualised program: its rectangles are logical, but hit tests happen in physical
  // pixels, where the window covers its rectangles scaled by this factor.
  double hit_scale = 1.0;
};

class FakeDesktop : public WindowQuery, public MonitorQuery {
 public:
  static constexpr WindowHandle kDesktopWindow = 1;

  DesktopLayout layout;
  int dpi = 96;
  std::vector<FakeWindow> windows;  // z-order, topmost first
  std::optional<geo::Rect> taskbar;
  int hit_tests = 0;

  explicit FakeDesktop(DesktopLayout d) : layout(std::move(d)) {}

  FakeWindow& Add(FakeWindow w) {
    windows.push_back(std::move(w));
    return windows.back();
  }

  // The desktop window, under everything else and as large as the virtual desktop.
  void AddDesktopWindow() {
    Add({.handle = kDesktopWindow, .rect = layout.virtual_desktop, .style = {false, false}, .class_name = u"#32769"});
  }

  const FakeWindow* Get(WindowHandle h) const {
    for (const auto& w : windows) {
      if (w.handle == h) return &w;
    }
    return nullptr;
  }

  // MonitorQuery
  geo::Rect VirtualDesktop() const override { return layout.virtual_desktop; }
  std::vector<Monitor> Monitors() const override { return layout.monitors; }
  int ScreenDpi() const override { return dpi; }

  // WindowQuery
  WindowHandle WindowFromPoint(geo::Point p) override {
    ++hit_tests;
    bool on_monitor = false;
    for (const auto& m : layout.monitors) on_monitor = on_monitor || m.bounds.Contains(p);
    if (!on_monitor) return 0;
    for (const auto& w : windows) {
      if (w.parent != 0 || !Hits(w, p)) continue;
      return Deepest(w.handle, p);
    }
    return 0;
  }
  bool IsWindow(WindowHandle h) override { return Get(h) != nullptr; }
  bool IsVisible(WindowHandle h) override { return Get(h) && Get(h)->visible; }
  std::u16string ClassName(WindowHandle h) override { return Get(h) ? Get(h)->class_name : u""; }
  std::optional<geo::Rect> WindowRect(WindowHandle h) override {
    if (auto* w = Get(h)) return w->rect;
    return std::nullopt;
  }
  std::optional<geo::Rect> ExtendedFrameBounds(WindowHandle h) override {
    if (auto* w = Get(h)) return w->frame;
    return std::nullopt;
  }
  WindowStyle Style(WindowHandle h) override { return Get(h) ? Get(h)->style : WindowStyle{}; }
  bool IsZoomed(WindowHandle h) override { return Get(h) && Get(h)->zoomed; }
  bool PlacementMaximized(WindowHandle h) override { return Get(h) && Get(h)->maximized; }
  std::optional<geo::Region> OwnRegion(WindowHandle h) override {
    if (auto* w = Get(h)) return w->shape;
    return std::nullopt;
  }
  std::optional<geo::Rect> TaskbarRect() override { return taskbar; }

 private:
  bool Hits(const FakeWindow& w, geo::Point p) const {
    if (!w.visible) return false;
    const geo::Rect r{static_cast<int>(w.rect.left * w.hit_scale), static_cast<int>(w.rect.top * w.hit_scale),
                      static_cast<int>(w.rect.right * w.hit_scale), static_cast<int>(w.rect.bottom * w.hit_scale)};
    if (!r.Contains(p)) return false;
    return !w.shape || w.shape->Contains(p - w.rect.TopLeft());
  }
  WindowHandle Deepest(WindowHandle h, geo::Point p) const {
    for (const auto& c : windows) {
      if (c.parent == h && Hits(c, p)) return Deepest(c.handle, p);
    }
    return h;
  }
};

}  // namespace cv::testing
