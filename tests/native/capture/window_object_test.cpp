/*
 * Checks how a window handle becomes a WinObject: which rectangle is used, whether the region is a
 * round rectangle, a plain rectangle or the window's own shape, and how bounds are moved to
 * desktop-relative coordinates and cut to the desktop, the monitor and the taskbar. The DPI tests
 * cover the two correction paths: CorrectWinObjectDpi, which is given a point, and
 * CheckWinObjectDpi, which compares the plain and frame rectangles. Each test builds a FakeDesktop
 * and passes it, its layout and a SystemFacts value as the context.
 */
#include "core/capture/window_object.h"

#include <gtest/gtest.h>

#include "fake_desktop.h"

namespace cv {
namespace {

using geo::Rect;
using geo::Region;
using testing::FakeDesktop;
using testing::FakeWindow;

// Among these cases only version 6.0 or 6.1 with 8 as the fifth Facts argument rounds a captioned
// window; 7 with 7 there, 8, 10 and XP do not, and on 7 a tool window, an uncaptioned one or a
// zoomed one stays square.
TEST(WindowObject, RoundedCornerRule) {
  const WindowStyle captioned{true, false};
  struct Case {
    const char* name;
    SystemFacts facts;
    WindowStyle style;
    bool zoomed;
    bool rounded;
  };
  const Case cases[] = {
      {"7, wide frame", testing::Facts(6, 1, 96, true, 8), captioned, false, true},
      {"Vista", testing::Facts(6, 0, 96, true, 8), captioned, false, true},
      {"7, classic frame", testing::Facts(6, 1, 96, true, 7), captioned, false, false},
      {"8", testing::Facts(6, 2, 96, true, 8), captioned, false, false},
      {"10", testing::Facts(10, 0, 96, true, 8), captioned, false, false},
      {"XP", testing::WinXP(), captioned, false, false},
      {"tool window", testing::Win7(), {true, true}, false, false},
      {"no caption", testing::Win7(), {false, false}, false, false},
      {"maximised", testing::Win7(), captioned, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(UsesRoundedCorners(c.facts, c.style, c.zoomed), c.rounded) << c.name;
}

// On 7 window 10 gets its frame rectangle, 7 pixels inside the plain one on the left, right and
// bottom. The tool window, a failed frame call and any window on XP fall back to the plain
// rectangle; an unknown handle gives no rectangle, and handles 0 and 99 give no object.
TEST(WindowObject, FrameBoundsOnlyForFramedWindowsWithTheLateBoundCalls) {
  FakeDesktop desk(testing::SingleMonitor());
  desk.Add({.handle = 10, .rect = {90, 90, 510, 410}, .frame = Rect{97, 90, 503, 403}});
  desk.Add({.handle = 11, .rect = {90, 90, 510, 410}, .frame = Rect{97, 90, 503, 403}, .style = {true, true}});
  desk.Add({.handle = 12, .rect = {90, 90, 510, 410}, .frame = std::nullopt});
  const SystemFacts seven = testing::Win7();
  const SystemFacts xp = testing::WinXP();
  const WindowContext ctx{desk, desk.layout, seven};
  const WindowContext old{desk, desk.layout, xp};
  EXPECT_EQ(GetWindowFrameRect(ctx, 10), (Rect{97, 90, 503, 403}));
  EXPECT_EQ(GetWindowFrameRect(ctx, 11), (Rect{90, 90, 510, 410}));  // tool window
  EXPECT_EQ(GetWindowFrameRect(ctx, 12), (Rect{90, 90, 510, 410}));  // the call failed
  EXPECT_EQ(GetWindowFrameRect(old, 10), (Rect{90, 90, 510, 410}));
  EXPECT_FALSE(GetWindowFrameRect(ctx, 99));
  EXPECT_FALSE(CreateWinObject(ctx, 99));
  EXPECT_FALSE(CreateWinObject(ctx, 0));
}

TEST(WindowObject, NormalWindowOnSevenIsRoundedAndDesktopRelative) {
  FakeDesktop desk(testing::ThreeMonitors());
  // The bounds follow the frame rectangle: its left edge -100 plus 1280 gives 1180, where the
  // plain edge -108 would give 1172.
  desk.Add({.handle = 10, .rect = {-108, 92, 408, 508}, .frame = Rect{-100, 100, 400, 500}});
  const SystemFacts seven = testing::Win7();
  const auto o = CreateWinObject({desk, desk.layout, seven}, 10);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->built);
  EXPECT_FALSE(o->selected);
  EXPECT_EQ(o->region_kind, RegionKind::kRoundRect);
  EXPECT_EQ(o->bounds, (Rect{1180, 100, 1680, 500}));  // left monitor's width 1280 less 100
  EXPECT_EQ(o->region.Box(), o->bounds);
  // The rounded corner leaves out the corner pixel itself, while two pixels along the top edge is
  // inside.
  EXPECT_FALSE(o->region.Contains({1180, 100}));
  EXPECT_TRUE(o->region.Contains({1182, 100}));

  const SystemFacts eight = testing::Win8();
  const auto plain = CreateWinObject({desk, desk.layout, eight}, 10);
  EXPECT_EQ(plain->region_kind, RegionKind::kRectangle);
  EXPECT_EQ(plain->region, Region::FromRect(plain->bounds));
}

TEST(WindowObject, WindowHangingOffTheDesktopIsCut) {
  FakeDesktop desk(testing::ThreeMonitors());
  // Screen 3300..3700 by 800..1200 becomes 4580..4980 desktop-relative; the right edge is cut at
  // the desktop's width of 4800 and the bottom at its height of 1080.
  desk.Add({.handle = 10, .rect = {3300, 800, 3700, 1200}, .style = {false, false}});
  const SystemFacts ten = testing::Win10();
  const auto o = CreateWinObject({desk, desk.layout, ten}, 10);
  EXPECT_EQ(o->bounds, (Rect{4580, 800, 4800, 1080}));
}

TEST(WindowObject, MaximisedWindowStopsAtMonitorAndTaskbarOnEachSide) {
  struct Case {
    const char* name;
    std::optional<Rect> taskbar;
    Rect expected;  // desktop-relative; the desktop starts at -1280
  };
  const Case cases[] = {
      {"bottom", Rect{0, 1040, 1920, 1080}, {1280, 0, 3200, 1040}},
      {"top", Rect{0, 0, 1920, 40}, {1280, 40, 3200, 1080}},
      {"left", Rect{0, 0, 62, 1080}, {1342, 0, 3200, 1080}},
      {"right", Rect{1858, 0, 1920, 1080}, {1280, 0, 3138, 1080}},
      {"auto-hidden", Rect{0, 1078, 1920, 1080}, {1280, 0, 3200, 1080}},
      {"none", std::nullopt, {1280, 0, 3200, 1080}},
  };
  // Each case builds a new desktop with its own taskbar. On 7 the overhang is cut to the primary
  // monitor, screen 0..1920 or relative 1280..3200, and the taskbar's side stops at its inner
  // edge: a bottom taskbar at 1040 gives a bottom of 1040. The 2-pixel auto-hidden taskbar cuts
  // nothing.
  for (const Case& c : cases) {
    FakeDesktop desk(testing::ThreeMonitors());
    desk.taskbar = c.taskbar;
    // A maximised window's borders hang 8 pixels over every edge of the primary monitor.
    desk.Add({.handle = 10, .rect = {-8, -8, 1928, 1088}, .zoomed = true, .maximized = true});
    const SystemFacts seven = testing::Win7();
    const auto o = CreateWinObject({desk, desk.layout, seven}, 10);
    ASSERT_TRUE(o) << c.name;
    EXPECT_TRUE(o->maximized);
    EXPECT_EQ(o->bounds, c.expected) << c.name;
    EXPECT_EQ(o->region_kind, RegionKind::kRectangle) << c.name;
  }
  // Before Vista the borders are only cut at the desktop's edges: here the left one is on the
  // left monitor and stays.
  FakeDesktop desk(testing::ThreeMonitors());
  desk.taskbar = Rect{0, 1040, 1920, 1080};
  desk.Add({.handle = 10, .rect = {-8, -8, 1928, 1088}, .zoomed = true, .maximized = true});
  const SystemFacts xp = testing::WinXP();
  // On XP the left edge -8 + 1280 = 1272 and the right 1928 + 1280 = 3208 stay, and the taskbar at
  // 1040 is not applied.
  EXPECT_EQ(CreateWinObject({desk, desk.layout, xp}, 10)->bounds, (Rect{1272, 0, 3208, 1080}));
}

TEST(WindowObject, AnEmptyOwnShapeGivesNothingToPick) {
  // A window whose shape was set to an empty region shows nothing of itself: it has no shape to
  // outline or cut, rather than its plain rectangle.
  FakeDesktop desk(testing::ThreeMonitors());
  desk.Add({.handle = 10, .rect = {100, 100, 300, 200}, .shape = Region{}});
  const auto o = CreateWinObject({desk, desk.layout, testing::Win7()}, 10);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->region.IsEmpty());
  EXPECT_TRUE(o->bounds.IsEmpty());
}

TEST(WindowObject, OwnShapeIsKeptAndCutToTheDesktop) {
  FakeDesktop desk(testing::ThreeMonitors());
  // A skinned player: a disc-like shape, partly beyond the desktop's top.
  const std::vector<geo::Point> outline{{50, 0}, {100, 50}, {50, 100}, {0, 50}};
  const Region shape = Region::FromPolygon(outline, geo::FillRule::kWinding);
  // The frame differs from the plain rectangle only at its sides (-35, 55), so placing the shape
  // by the frame would shift the expected region 5 pixels right.
  desk.Add({.handle = 10, .rect = {-40, -30, 60, 70}, .frame = Rect{-35, -30, 55, 65}, .shape = shape});
  const SystemFacts seven = testing::Win7();
  const auto o = CreateWinObject({desk, desk.layout, seven}, 10);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->region_kind, RegionKind::kOwnRegion);
  // Placed by the plain window rectangle, not the frame bounds.
  const Region expected = shape.Offset(-40 + 1280, -30).ClipTo({0, 0, 4800, 1080});
  EXPECT_EQ(o->region, expected);
  // The window's top is at -30, so cutting removes the diamond's upper part, and the bounds, taken
  // from the cut region's box, start at row 0.
  EXPECT_EQ(o->bounds, expected.Box());
  EXPECT_EQ(o->bounds.top, 0);

  // Without the late-bound calls (XP) the frame rectangle is the window rectangle anyway.
  const SystemFacts xp = testing::WinXP();
  EXPECT_EQ(CreateWinObject({desk, desk.layout, xp}, 10)->region, expected);
}

TEST(WindowObject, DpiCorrectionAt120Dpi) {
  FakeDesktop desk(testing::SingleMonitor());
  desk.Add({.handle = 10, .rect = {400, 300, 800, 600}, .style = {false, false}});
  // 120 DPI gives a factor of 1.25: the plain 400..800 by 300..600 scales to 500..1000 by
  // 375..750.
  const SystemFacts facts = testing::Facts(6, 1, 120);
  const WindowContext ctx{desk, desk.layout, facts};
  struct Case {
    const char* name;
    geo::Point at;
    Rect expected;
  };
  const Case cases[] = {
      {"inside the logical rectangle", {500, 400}, {400, 300, 800, 600}},
      {"within 10 pixels of it", {810, 610}, {400, 300, 800, 600}},
      {"only in the physical rectangle", {990, 740}, {500, 375, 1000, 750}},
      {"in neither", {1500, 1000}, {400, 300, 800, 600}},
  };
  // Each case creates a new object, because the correction changes the object in place.
  for (const Case& c : cases) {
    auto o = CreateWinObject(ctx, 10);
    CorrectWinObjectDpi(ctx, *o, c.at);
    EXPECT_EQ(o->bounds, c.expected) << c.name;
    EXPECT_EQ(o->region, Region::FromRect(c.expected)) << c.name;
  }
}

TEST(WindowObject, DpiCorrectionScalesInScreenCoordinatesAndClamps) {
  // Negative origin: the scale applies to screen coordinates, then back to desktop-relative.
  FakeDesktop desk(testing::ThreeMonitors());
  desk.Add({.handle = 10, .rect = {1200, 600, 1500, 800}, .style = {false, false}});
  const SystemFacts facts = testing::Facts(6, 1, 120);
  const WindowContext ctx{desk, desk.layout, facts};
  auto o = CreateWinObject(ctx, 10);
  // In screen coordinates 1200..1500 by 600..800 times 1.25 gives 1500..1875 by 750..1000; adding
  // 1280 gives 2780..3155 for x.
  CorrectWinObjectDpi(ctx, *o, {1850, 990});
  // 1200 * 1.25 = 1500 .. 1875, 750 .. 1000 (clamped to 1080 only when beyond).
  EXPECT_EQ(o->bounds, (Rect{2780, 750, 3155, 1000}));

  // An own shape: every piece scaled, then cut to the desktop.
  FakeDesktop shaped(testing::SingleMonitor());
  // An L shape: a 100 by 40 bar over a 40 by 60 arm at its left.
  const Region shape = Region::FromRect({0, 0, 100, 40}).Union(Region::FromRect({0, 40, 40, 100}));
  shaped.Add({.handle = 11, .rect = {1400, 800, 1500, 900}, .style = {false, false}, .shape = shape});
  const WindowContext sctx{shaped, shaped.layout, facts};
  auto s = CreateWinObject(sctx, 11);
  CorrectWinObjectDpi(sctx, *s, {1800, 1050});
  EXPECT_EQ(s->region_kind, RegionKind::kOwnRegion);
  // (1750, 1000) .. (1875, 1125) scaled, the lower arm cut at the desktop's bottom.
  EXPECT_EQ(s->region, Region::FromRect({1750, 1000, 1875, 1050}).Union(Region::FromRect({1750, 1050, 1800, 1080})));
  EXPECT_EQ(s->bounds, (Rect{1750, 1000, 1875, 1080}));
}

TEST(WindowObject, CheckDpiComparesPlainAndFrameRectangles) {
  const Region shape = Region::FromRect({0, 0, 400, 300});
  struct Case {
    const char* name;
    SystemFacts facts;
    Rect frame;
    bool corrected;
  };
  // The frame 500..1000 by 375..750 is exactly 1.25 times the plain 400..800 by 300..600; a frame
  // 600 wide breaks that factor, and at 100 DPI or on XP nothing moves even when the sizes match.
  const Case cases[] = {
      {"virtualised at 120", testing::Facts(6, 1, 120), {500, 375, 1000, 750}, true},
      {"sizes do not match the factor", testing::Facts(6, 1, 120), {500, 375, 1100, 750}, false},
      {"below 105 DPI", testing::Facts(6, 1, 100), {500, 375, 1000, 750}, false},
      {"XP", [] { auto f = testing::WinXP(); f.screen_dpi = 120; return f; }(), {500, 375, 1000, 750}, false},
  };
  for (const Case& c : cases) {
    FakeDesktop desk(testing::SingleMonitor());
    desk.Add({.handle = 10, .rect = {400, 300, 800, 600}, .frame = c.frame, .shape = shape});
    const WindowContext ctx{desk, desk.layout, c.facts};
    WinObject o = *CreateWinObject(ctx, 10);
    ASSERT_EQ(o.region_kind, RegionKind::kOwnRegion);
    CheckWinObjectDpi(ctx, o);
    EXPECT_EQ(o.bounds == (Rect{500, 375, 1000, 750}), c.corrected) << c.name;
  }
}

TEST(WindowObject, VisibleClassName) {
  FakeDesktop desk(testing::SingleMonitor());
  desk.Add({.handle = 10, .rect = {0, 0, 10, 10}, .class_name = u"Internet Explorer_Server"});
  // This window is invisible, so its name comes back empty.
  desk.Add({.handle = 11, .rect = {0, 0, 10, 10}, .visible = false});
  EXPECT_EQ(VisibleWindowClassName(desk, 10), u"Internet Explorer_Server");
  EXPECT_EQ(VisibleWindowClassName(desk, 11), u"");
}

}  // namespace
}  // namespace cv
