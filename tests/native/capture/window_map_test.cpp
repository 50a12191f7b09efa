#include "core/capture/window_map.h"

#include <gtest/gtest.h>

#include "core/capture/desktop.h"
#include "fake_desktop.h"

namespace cv {
namespace {

using geo::Point;
using geo::Rect;
using testing::FakeDesktop;

// Three monitors (origin -1280, 0): a window with a child control on the primary monitor, one on
// the left monitor, one reaching from the primary onto the right monitor.
FakeDesktop ThreeMonitorScene() {
  FakeDesktop desk(testing::ThreeMonitors());
  desk.Add({.handle = 11, .rect = {200, 200, 400, 260}, .parent = 10});
  desk.Add({.handle = 10, .rect = {100, 100, 900, 700}});
  desk.Add({.handle = 12, .rect = {-1000, 100, -200, 800}});
  desk.Add({.handle = 13, .rect = {1800, 50, 2600, 600}});
  desk.AddDesktopWindow();
  return desk;
}

WindowHandle HandleAt(const WindowMap& map, Point p) {
  const WinObject* o = map.FindAt(p);
  return o ? o->handle : 0;
}

TEST(WindowMap, FindsWindowsAndControlsUnderPoints) {
  FakeDesktop desk = ThreeMonitorScene();
  const SystemFacts facts = testing::Win10();
  const WindowMap map = WindowMap::Build({desk, desk.layout, facts});
  EXPECT_EQ(map.columns(), 960);
  EXPECT_EQ(map.rows(), 216);
  struct Case {
    Point screen;
    WindowHandle expected;
  };
  const Case cases[] = {
      {{500, 500}, 10},   {{300, 230}, 11},   {{-600, 400}, 12},  {{2200, 300}, 13},
      {{1850, 300}, 13},  {{1000, 900}, 1},   {{-1270, 5}, 1},    {{3500, 880}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandleAt(map, ToDesktopRelative(desk.layout, c.screen)), c.expected) << c.screen.x << "," << c.screen.y;
  }
  // Objects are listed in the order the sampling met them: column by column from the left.
  std::vector<WindowHandle> order;
  for (const auto& o : map.objects()) order.push_back(o->handle);
  EXPECT_EQ(order, (std::vector<WindowHandle>{1, 12, 10, 11, 13}));
  // The object of the window reaching onto the right monitor has desktop-relative bounds.
  EXPECT_EQ(map.FindAt({3300, 300})->bounds, (Rect{3080, 50, 3880, 600}));
}

TEST(WindowMap, InfersMostCellsFromNeighbours) {
  FakeDesktop desk = ThreeMonitorScene();
  const SystemFacts facts = testing::Win10();
  const WindowMap map = WindowMap::Build({desk, desk.layout, facts});
  const int cells = map.columns() * map.rows();
  EXPECT_LT(desk.hit_tests, cells / 2);
  EXPECT_GE(desk.hit_tests, cells / 4);  // every even/even cell is asked
  // Well inside a window, inferred and sampled cells agree with the system.
  for (int i = 300; i < 330; ++i) {
    for (int j = 40; j < 60; ++j) {
      const Point p = WindowMap::SamplePoint(desk.layout, map.columns(), map.rows(), i, j);
      EXPECT_EQ(map.CellHandle(i, j), desk.WindowFromPoint(p)) << i << "," << j;
    }
  }
}

TEST(WindowMap, SamplePointsReachTheDesktopEdges) {
  const DesktopLayout d = testing::ThreeMonitors();
  EXPECT_EQ(WindowMap::SamplePoint(d, 960, 216, 0, 0), (Point{-1280, 0}));
  EXPECT_EQ(WindowMap::SamplePoint(d, 960, 216, 1, 1), (Point{-1273, 7}));
  EXPECT_EQ(WindowMap::SamplePoint(d, 960, 216, 959, 215), (Point{3519, 1079}));
}

TEST(WindowMap, GapsBetweenMonitorsFallBackToNeighbouringCells) {
  FakeDesktop desk = ThreeMonitorScene();
  const SystemFacts facts = testing::Win10();
  const WindowMap map = WindowMap::Build({desk, desk.layout, facts});
  // Just below the left monitor (1024 high): the cell's sample lies in the gap, the one above not.
  EXPECT_EQ(HandleAt(map, {600, 1026}), 1u);
  EXPECT_EQ(HandleAt(map, {600, 1050}), 0u);  // deep in the gap
  // Last column, just below the right monitor (900 high): the cell above is tried.
  EXPECT_EQ(HandleAt(map, {4799, 903}), 1u);
  // Points beyond the grid are clamped onto it.
  EXPECT_EQ(HandleAt(map, {-50, -50}), 1u);

  // A single monitor has no gaps, so there is no fallback.
  FakeDesktop one(testing::SingleMonitor());
  one.Add({.handle = 10, .rect = {0, 0, 1920, 1000}});
  const WindowMap single = WindowMap::Build({one, one.layout, facts});
  EXPECT_EQ(HandleAt(single, {10, 1007}), 0u);
}

TEST(WindowMap, RightStripBeyondWholeCellsBelongsToTheLastColumn) {
  FakeDesktop desk(DesktopLayout{{0, 0, 1923, 1080}, {testing::Mon(0, 0, 1923, 1080)}});
  desk.Add({.handle = 20, .rect = {1917, 0, 1923, 1080}, .style = {false, false}});
  desk.AddDesktopWindow();
  const SystemFacts facts = testing::Win10();
  const WindowMap map = WindowMap::Build({desk, desk.layout, facts});
  EXPECT_EQ(map.columns(), 384);
  EXPECT_EQ(HandleAt(map, {1922, 500}), 20u);
  EXPECT_EQ(HandleAt(map, {1915, 500}), 20u);
  EXPECT_EQ(HandleAt(map, {1900, 500}), 1u);
}

TEST(WindowMap, DpiVirtualisedWindowsAreRescaledWhileSampling) {
  FakeDesktop desk(testing::SingleMonitor());
  desk.dpi = 120;
  desk.Add({.handle = 20, .rect = {400, 300, 800, 600}, .style = {false, false}, .hit_scale = 1.25});
  desk.Add({.handle = 21, .rect = {1200, 100, 1600, 400}, .style = {false, false}});
  desk.AddDesktopWindow();
  const SystemFacts at120 = testing::Facts(6, 1, 120);
  const WindowMap map = WindowMap::Build({desk, desk.layout, at120});
  EXPECT_EQ(HandleAt(map, {900, 700}), 20u);
  EXPECT_EQ(map.FindAt({900, 700})->bounds, (Rect{500, 375, 1000, 750}));
  EXPECT_EQ(map.FindAt({1300, 200})->bounds, (Rect{1200, 100, 1600, 400}));

  // At 96 DPI nothing is rescaled.
  const SystemFacts at96 = testing::Win7();
  const WindowMap plain = WindowMap::Build({desk, desk.layout, at96});
  EXPECT_EQ(plain.FindAt({900, 700})->bounds, (Rect{400, 300, 800, 600}));
}

TEST(WindowMap, ClearDropsEverything) {
  FakeDesktop desk = ThreeMonitorScene();
  const SystemFacts facts = testing::Win10();
  WindowMap map = WindowMap::Build({desk, desk.layout, facts});
  map.Clear();
  EXPECT_TRUE(map.objects().empty());
  EXPECT_EQ(map.FindAt({100, 100}), nullptr);
  // An empty desktop builds an empty map.
  FakeDesktop none(DesktopLayout{{0, 0, 3, 3}, {testing::Mon(0, 0, 3, 3)}});
  EXPECT_EQ(WindowMap::Build({none, none.layout, facts}).FindAt({1, 1}), nullptr);
}

}  // namespace
}  // namespace cv
