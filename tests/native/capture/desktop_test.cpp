/*
 * Checks the capture rules that depend on the system version and on desktop geometry, using the
 * fixed layouts and system facts from fake_desktop.h. Most expected values are screen or
 * desktop-relative coordinates computed by hand from ThreeMonitors, whose virtual desktop starts
 * at x = -1280. The tests cover version codes and grab modes, coordinate conversion, monitor
 * lookup, taskbar exclusion, pointer nudging, grab plans and where the pointer image is drawn.
 */
#include "core/capture/desktop.h"

#include <gtest/gtest.h>

#include "core/capture/os_rules.h"
#include "fake_desktop.h"

namespace cv {
namespace {

using geo::Point;
using geo::Rect;
using testing::ThreeMonitors;

// NT 3.51 and 4.0 share generation 4, 5.1 and 5.2 share 6, and every 6.x or later is 7. The
// trailing version string alone separates generation 1 from 2 at Win9x 4.10. Combinations outside
// the table give -1, and every predicate is false for them. IsVistaOr7 holds only for 6.0 and 6.1.
TEST(OsRules, GenerationCodeAndVersionTests) {
  using P = OsVersion::Platform;
  struct Case {
    OsVersion v;
    int generation;
    bool xp, vista, win8, vista_or_7;
  };
  const Case cases[] = {
      {{P::kWin9x, 4, 0, ""}, 0, false, false, false, false},
      {{P::kWin9x, 4, 10, " B"}, 1, false, false, false, false},
      {{P::kWin9x, 4, 10, " A "}, 2, false, false, false, false},
      {{P::kWin9x, 4, 90, ""}, 3, false, false, false, false},
      {{P::kNt, 4, 0, ""}, 4, false, false, false, false},
      {{P::kNt, 3, 51, ""}, 4, false, false, false, false},
      {{P::kNt, 5, 0, ""}, 5, false, false, false, false},
      {{P::kNt, 5, 1, ""}, 6, true, false, false, false},
      {{P::kNt, 5, 2, ""}, 6, true, false, false, false},
      {{P::kNt, 6, 0, ""}, 7, true, true, false, true},
      {{P::kNt, 6, 1, ""}, 7, true, true, false, true},
      {{P::kNt, 6, 2, ""}, 7, true, true, true, false},
      {{P::kNt, 10, 0, ""}, 7, true, true, true, false},
      {{P::kWin9x, 5, 0, ""}, -1, false, false, false, false},
      {{P::kOther, 6, 1, ""}, -1, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Labels each failure with major.minor, because several cases share an EXPECT line.
    SCOPED_TRACE(::testing::Message() << c.v.major << "." << c.v.minor);
    EXPECT_EQ(OsGenerationOf(c.v), c.generation);
    EXPECT_EQ(IsXPOrLater(c.v), c.xp);
    EXPECT_EQ(IsVistaOrLater(c.v), c.vista);
    EXPECT_EQ(IsWin8OrLater(c.v), c.win8);
    EXPECT_EQ(IsVistaOr7(c.v), c.vista_or_7);
  }
}

TEST(OsRules, GrabModes) {
  // Unknown systems (-1) take the newer behaviour, like generation 5 and later.
  for (int g : {0, 1, 2, 3, 4}) EXPECT_FALSE(GrabIncludesLayeredWindows(g)) << g;
  for (int g : {-1, 5, 6, 7}) EXPECT_TRUE(GrabIncludesLayeredWindows(g)) << g;
  // Device-independent bitmaps from 1,920,000 pixels on, on XP and later or an unknown system.
  EXPECT_TRUE(UseDibSections(6, 1600, 1200));
  // 1600 x 1199 is 1,918,400 pixels, just under the threshold, and generation 5 never qualifies,
  // even at 3840 x 2160.
  EXPECT_FALSE(UseDibSections(6, 1600, 1199));
  EXPECT_TRUE(UseDibSections(-1, 1600, 1200));
  EXPECT_FALSE(UseDibSections(5, 3840, 2160));
  // 46341 squared exceeds the largest 32-bit int, so the pixel count must not be formed in int.
  EXPECT_TRUE(UseDibSections(7, 46341, 46341));  // no overflow on huge desktops
  // Physical points need both a DPI other than 96 and the physical point API, which Facts grants
  // only from major version 6.
  SystemFacts f = testing::Win7();
  f.screen_dpi = 120;
  EXPECT_TRUE(UsesPhysicalPoints(f));
  f.physical_point_api = false;
  EXPECT_FALSE(UsesPhysicalPoints(f));
  EXPECT_FALSE(UsesPhysicalPoints(testing::Win7()));  // 96 DPI
}

// Desktop-relative means screen minus the virtual desktop's top-left: -100 - (-1280) = 1180.
// Stacked monitors shift y in the same way, so -768 becomes 0.
TEST(Desktop, RelativeCoordinatesStartAtZeroWithNegativeOrigin) {
  const DesktopLayout d = ThreeMonitors();
  EXPECT_EQ(ToDesktopRelative(d, Point{-100, 10}), (Point{1180, 10}));
  EXPECT_EQ(ToDesktopRelative(d, Point{-1280, 0}), (Point{0, 0}));
  EXPECT_EQ(ToScreen(d, Point{1180, 10}), (Point{-100, 10}));
  EXPECT_EQ(ToDesktopRelative(d, Rect{1920, 0, 3520, 900}), (Rect{3200, 0, 4800, 900}));
  EXPECT_EQ(d.relative_bounds(), (Rect{0, 0, 4800, 1080}));
  const DesktopLayout s = testing::StackedMonitors();
  EXPECT_EQ(ToDesktopRelative(s, Point{200, -768}), (Point{200, 0}));
}

TEST(Desktop, MonitorLookup) {
  const DesktopLayout d = ThreeMonitors();
  struct Case {
    Point p;
    int index;
  };
  // Monitor order is primary, left, right. Bottom and right edges count as inside, so x = 0 lies
  // on both the primary and the left monitor, and the earlier index wins. Points in gaps or off
  // the desktop fall back to index 0.
  const Case cases[] = {
      {{10, 10}, 0},      {{-10, 10}, 1},     {{2000, 10}, 2},
      {{0, 500}, 0},      // on the shared edge: the first monitor in the system's order wins
      {{-1, 1023}, 1},    {{-1, 1024}, 1},    // bottom edge included
      {{-1, 1050}, 0},    // below the short monitor: no monitor, the first one
      {{3519, 950}, 0},   {{5000, 5000}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonitorIndexAt(d, c.p), c.index) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(MonitorRectAt(d, {2500, 10}), (Rect{1920, 0, 3520, 900}));
  EXPECT_EQ(MonitorRectAt(d, {-1, 1050}), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(MonitorIndexAt(testing::SingleMonitor(), {5000, 5000}), 0);
  // With no monitors at all, the virtual desktop rectangle itself comes back.
  EXPECT_EQ(MonitorRectAt(DesktopLayout{{0, 0, 800, 600}, {}}, {1, 1}), (Rect{0, 0, 800, 600}));
  // The current monitor of an overlay: under the pointer with several, the main window's with one.
  EXPECT_EQ(CurrentMonitorIndex(d, {-500, 10}, 0), 1);
  EXPECT_EQ(CurrentMonitorIndex(testing::SingleMonitor(), {10, 10}, 0), 0);
}

// Only a taskbar that spans one whole edge of the monitor is cut off. Overhang is tolerated, a
// 2-pixel auto-hidden strip is left in place, and the result stays inside the monitor.
TEST(Desktop, ExcludeTaskbarOnEachSide) {
  const Rect m{0, 0, 1920, 1080};
  struct Case {
    const char* name;
    std::optional<Rect> taskbar;
    Rect expected;
  };
  const Case cases[] = {
      {"bottom", Rect{0, 1040, 1920, 1080}, {0, 0, 1920, 1040}},
      {"top", Rect{0, 0, 1920, 40}, {0, 40, 1920, 1080}},
      {"left", Rect{0, 0, 62, 1080}, {62, 0, 1920, 1080}},
      {"right", Rect{1858, 0, 1920, 1080}, {0, 0, 1858, 1080}},
      {"bottom hanging over by 2", Rect{-2, 1038, 1922, 1082}, {0, 0, 1920, 1038}},
      {"auto-hidden (2 high)", Rect{0, 1078, 1920, 1080}, m},
      {"on another monitor", Rect{1920, 860, 3520, 900}, m},
      {"not spanning the edge", Rect{100, 1040, 900, 1080}, m},
      {"empty", Rect{0, 0, 0, 0}, m},
      {"none", std::nullopt, m},
  };
  for (const Case& c : cases) EXPECT_EQ(ExcludeTaskbar(m, c.taskbar), c.expected) << c.name;
  // On a monitor with a negative origin.
  EXPECT_EQ(ExcludeTaskbar({-1280, 0, 0, 1024}, Rect{-1280, 0, -1220, 1024}), (Rect{-1220, 0, 0, 1024}));
}

TEST(Desktop, NudgeStaysOnTheVirtualDesktop) {
  const DesktopLayout d = ThreeMonitors();
  EXPECT_EQ(NudgePointer(d, {-1280, 0}, -1, -1), (Point{-1280, 0}));
  // (3519, 1079) is the last pixel of the bounding rectangle, below every monitor's bottom edge
  // there, yet it is kept, so clamping uses the bounding rectangle rather than the monitors.
  EXPECT_EQ(NudgePointer(d, {3519, 1079}, 1, 1), (Point{3519, 1079}));
  EXPECT_EQ(NudgePointer(d, {10, 10}, 1, 0), (Point{11, 10}));
}

TEST(Desktop, GrabDesktopPlansOneCopyPerMonitorAndWhiteGaps) {
  const GrabPlan single = PlanGrabDesktop(testing::SingleMonitor());
  EXPECT_FALSE(single.fill_white);
  ASSERT_EQ(single.copies.size(), 1u);
  EXPECT_EQ(single.copies[0].source, (Rect{0, 0, 1920, 1080}));
  EXPECT_TRUE(single.uncovered.empty());

  const DesktopLayout d = ThreeMonitors();
  const GrabPlan plan = PlanGrabDesktop(d);
  EXPECT_TRUE(plan.fill_white);
  EXPECT_EQ(plan.size, (geo::Size{4800, 1080}));
  ASSERT_EQ(plan.copies.size(), 3u);
  // Copies follow monitor order, and each destination is the monitor's desktop-relative top-left:
  // the primary at 0 + 1280, the right one at 1920 + 1280 = 3200.
  EXPECT_EQ(plan.copies[0].dest, (Point{1280, 0}));
  EXPECT_EQ(plan.copies[1].source, (Rect{-1280, 0, 0, 1024}));
  EXPECT_EQ(plan.copies[1].dest, (Point{0, 0}));
  EXPECT_EQ(plan.copies[2].dest, (Point{3200, 0}));
  // White below the two shorter monitors, nowhere else.
  const geo::Region white = geo::Region::FromRects(plan.uncovered);
  EXPECT_EQ(white, geo::Region::FromRect({0, 1024, 1280, 1080}).Union(geo::Region::FromRect({3200, 900, 4800, 1080})));

  const GrabPlan stacked = PlanGrabDesktop(testing::StackedMonitors());
  EXPECT_EQ(stacked.copies[1].dest, (Point{200, 0}));
  // Only the 1024-wide upper monitor covers the 768-high top band, so the rest of that band is
  // uncovered.
  EXPECT_EQ(geo::Region::FromRects(stacked.uncovered).Area(), 1920 * 768 - 1024 * 768);
}

TEST(Desktop, GrabMonitorAtCursorTakesThatMonitor) {
  const DesktopLayout d = ThreeMonitors();
  const GrabPlan plan = PlanGrabMonitorAt(d, {-600, 300});
  EXPECT_EQ(plan.area, (Rect{-1280, 0, 0, 1024}));
  EXPECT_EQ(plan.size, (geo::Size{1280, 1024}));
  EXPECT_EQ(plan.copies[0].source, plan.area);
  EXPECT_EQ(plan.pointer_shift, (Point{0, 0}));
  // The shift is the grabbed monitor's desktop-relative origin: 1920 + 1280 = 3200 for the right
  // one and 0 for the left one.
  EXPECT_EQ(PlanGrabMonitorAt(d, {2000, 10}).pointer_shift, (Point{3200, 0}));
}

TEST(Desktop, PointerDrawPosition) {
  const DesktopLayout d = ThreeMonitors();
  PointerState p;
  p.info_ok = p.icon_ok = true;
  p.flags = kPointerShowing;
  p.position = {100, 200};
  p.hotspot = {5, 7};
  p.physical_position = Point{125, 250};
  SystemFacts at96 = testing::Win7();
  SystemFacts at120 = testing::Facts(6, 1, 120);

  // At 96 DPI the logical position is used: (100 - 5 + 1280, 200 - 7) = (1375, 193). At 120 DPI
  // the physical position replaces it: (125 - 5 + 1280, 250 - 7) = (1400, 243). The last two
  // arguments are subtracted from the result.
  EXPECT_EQ(PointerDrawPosition(p, at96, d, {0, 0}, {0, 0}), (Point{1375, 193}));
  EXPECT_EQ(PointerDrawPosition(p, at120, d, {0, 0}, {0, 0}), (Point{1400, 243}));
  // Drawn into a grab of the middle monitor alone.
  EXPECT_EQ(PointerDrawPosition(p, at96, d, {0, 0}, {1280, 0}), (Point{95, 193}));
  EXPECT_EQ(PointerDrawPosition(p, at96, d, {3, 4}, {0, 0}), (Point{1372, 189}));
  // Flag values 0, 2 and 3 each give no position, and so does a missing icon.
  for (uint32_t flags : {0u, 2u, 3u}) {
    PointerState hidden = p;
    hidden.flags = flags;
    EXPECT_FALSE(PointerDrawPosition(hidden, at96, d, {0, 0}, {0, 0})) << flags;
  }
  PointerState no_icon = p;
  no_icon.icon_ok = false;
  EXPECT_FALSE(PointerDrawPosition(no_icon, at96, d, {0, 0}, {0, 0}));
}

}  // namespace
}  // namespace cv
