/*
 * Tests for the capture bookkeeping that later repeats or finishes a capture. RepeatRecord writers
 * store a kind, its data and the desktop; ValidateRepeatRecord checks the record against the
 * current layout and the FakeDesktop's windows. Alongside these, the tests cover region and colour
 * rules, DPI and delivery flags, and how windows, polygons and areas are cut to a box. The shared
 * layout comes from testing::ThreeMonitors.
 */
#include "core/capture/capture_records.h"

#include <gtest/gtest.h>

#include "core/capture/shape_cut.h"
#include "fake_desktop.h"

namespace cv {
namespace {

using geo::Point;
using geo::Rect;
using geo::Region;
using testing::FakeDesktop;

// One record is rewritten several times, so each writer must replace the previous kind's data.
// SetWindows receives 60 handles (100-159); keeping kMaxRepeatWindows with 149 last means the
// first 50 are kept. A two-point outline and an empty window list both leave kNone.
TEST(RepeatRecord, WritersSetKindFieldsAndDesktop) {
  const DesktopLayout d = testing::ThreeMonitors();
  RepeatRecord r;
  r.SetFreehand(d, std::vector<Point>{{0, 0}, {10, 0}, {0, 10}});
  EXPECT_EQ(r.kind, RepeatKind::kFreehand);
  EXPECT_EQ(r.polygon.size(), 3u);
  EXPECT_EQ(r.desktop, d.virtual_desktop);
  r.SetRectangle(d, {99, 99, 101, 101});
  EXPECT_EQ(r.kind, RepeatKind::kRectangle);
  EXPECT_TRUE(r.polygon.empty());  // only a freehand record keeps its outline
  r.SetFreehand(d, std::vector<Point>{{0, 0}, {10, 0}});
  EXPECT_EQ(r.kind, RepeatKind::kNone);
  std::vector<WindowHandle> many;
  for (WindowHandle h = 100; h < 160; ++h) many.push_back(h);
  r.SetWindows(d, many);
  EXPECT_EQ(r.kind, RepeatKind::kWindows);
  EXPECT_EQ(r.windows.size(), kMaxRepeatWindows);
  EXPECT_EQ(r.windows.back(), 149u);
  r.SetWindows(d, {});
  EXPECT_EQ(r.kind, RepeatKind::kNone);
  r.SetScrolling(d);
  EXPECT_FALSE(r.RepeatPossible(d));
}

// Two windows are open, 10 and 11; 99 stands for a closed window. The other two layouts keep the
// same monitors but give the virtual desktop another size or another origin.
TEST(RepeatRecord, Validity) {
  const DesktopLayout d = testing::ThreeMonitors();
  FakeDesktop desk(d);
  desk.Add({.handle = 10, .rect = {0, 0, 100, 100}});
  desk.Add({.handle = 11, .rect = {0, 0, 100, 100}});
  const DesktopLayout resized{{-1280, 0, 3200, 1080}, d.monitors};
  const DesktopLayout moved{{-1024, 0, 3776, 1080}, d.monitors};

  struct Case {
    const char* name;
    RepeatRecord record;
    const DesktopLayout* now;
    bool valid;
  };
  // A generic lambda lets each case fill a fresh record through a different writer inside one
  // brace list.
  auto make = [&](auto fill) {
    RepeatRecord r;
    fill(r);
    return r;
  };
  const Case cases[] = {
      {"nothing", RepeatRecord{}, &d, false},
      {"rectangle", make([&](RepeatRecord& r) { r.SetRectangle(d, {0, 0, 5, 5}); }), &d, true},
      {"rectangle, resolution changed", make([&](RepeatRecord& r) { r.SetRectangle(d, {0, 0, 5, 5}); }), &resized, false},
      {"rectangle, monitors rearranged", make([&](RepeatRecord& r) { r.SetRectangle(d, {0, 0, 5, 5}); }), &moved, false},
      {"window", make([&](RepeatRecord& r) { r.SetWindow(d, 10); }), &d, true},
      {"window closed", make([&](RepeatRecord& r) { r.SetWindow(d, 99); }), &d, false},
      {"windows", make([&](RepeatRecord& r) { r.SetWindows(d, std::vector<WindowHandle>{10, 11}); }), &d, true},
      {"one of the windows closed", make([&](RepeatRecord& r) { r.SetWindows(d, std::vector<WindowHandle>{10, 99}); }), &d, false},
      {"fixed past the edge", make([&](RepeatRecord& r) { r.SetFixed(d, {-150, 0, 250, 300}); }), &d, true},
      {"scrolling", make([&](RepeatRecord& r) { r.SetScrolling(d); }), &d, false},
  };
  for (const Case& c : cases) {
    // The record is copied because validation rewrites it: a failure must reset the kind to kNone,
    // and a success leaves it unchanged.
    RepeatRecord r = c.record;
    EXPECT_EQ(ValidateRepeatRecord(r, *c.now, desk), c.valid) << c.name;
    EXPECT_EQ(r.kind, c.valid ? c.record.kind : RepeatKind::kNone) << c.name;
  }
}

TEST(RepeatRecord, FullScreenArea) {
  const DesktopLayout d = testing::ThreeMonitors();
  // The expected rects are the input moved 1280 to the right, so -1280 becomes 0. The true flag
  // asks for the whole desktop. An empty rect, or one reaching 20 pixels past the left monitor,
  // also gets the whole desktop.
  EXPECT_EQ(FullScreenRepeatArea(d, {1920, 0, 3520, 900}, false), (Rect{3200, 0, 4800, 900}));
  EXPECT_EQ(FullScreenRepeatArea(d, {1920, 0, 3520, 900}, true), (Rect{0, 0, 4800, 1080}));
  EXPECT_EQ(FullScreenRepeatArea(d, {}, false), (Rect{0, 0, 4800, 1080}));
  EXPECT_EQ(FullScreenRepeatArea(d, {-1300, 0, 0, 1024}, false), (Rect{0, 0, 4800, 1080}));
  EXPECT_EQ(FullScreenRepeatArea(d, {-1280, 0, 0, 1024}, false), (Rect{0, 0, 1280, 1024}));
}

// An empty region is refused. The store stops at 500 regions. result_rect stays empty while no
// region is held, even after a size was recorded, and Clear drops both.
TEST(ShapeRegions, HoldsAtMost500AndTheResultSize) {
  ShapeRegions s;
  s.RecordResultSize({10, 10});
  EXPECT_FALSE(s.result_rect());  // nothing to describe
  EXPECT_FALSE(s.Add(Region{}));
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(s.Add(Region::FromRect({i, 0, i + 1, 1})));
  EXPECT_FALSE(s.Add(Region::FromRect({0, 0, 1, 1})));
  EXPECT_EQ(s.count(), 500u);
  s.RecordResultSize({640, 480});
  EXPECT_EQ(s.result_rect(), (Rect{0, 0, 640, 480}));
  s.Clear();
  EXPECT_EQ(s.count(), 0u);
  EXPECT_FALSE(s.result_rect());
}

TEST(EffectsColours, FillAndBackgroundPerMode) {
  const EffectsSwitches none{};
  const EffectsSwitches fade_only{true, false, false, false, true};
  const EffectsSwitches shadow{true, true, false, false, false};
  const EffectsSwitches shadow_but_off{false, true, true, true, true};
  struct Case {
    CaptureMode mode;
    EffectsSwitches s;
    uint32_t fill;
  };
  // ShapeFillColour and EffectsBackgroundColour must agree on every row. Rectangle, fixed,
  // full-screen and repeat captures get kEffectsBlue even with no switch set. For window and
  // freehand captures, which switches turn the fill blue differs by mode, and with the first
  // switch off the active window stays white.
  const Case cases[] = {
      {CaptureMode::kActiveWindow, none, kWhite},
      {CaptureMode::kActiveWindow, fade_only, kEffectsBlue},
      {CaptureMode::kActiveWindow, shadow, kEffectsBlue},
      {CaptureMode::kActiveWindow, shadow_but_off, kWhite},
      {CaptureMode::kWindowObject, fade_only, kWhite},
      {CaptureMode::kWindowObject, shadow, kEffectsBlue},
      {CaptureMode::kFreehand, fade_only, kWhite},
      {CaptureMode::kFreehand, EffectsSwitches{true, false, false, true, false}, kEffectsBlue},
      {CaptureMode::kRectangle, none, kEffectsBlue},
      {CaptureMode::kFixed, none, kEffectsBlue},
      {CaptureMode::kFullScreen, none, kEffectsBlue},
      {CaptureMode::kRepeat, none, kEffectsBlue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapeFillColour(c.mode, c.s), c.fill) << static_cast<int>(c.mode);
    EXPECT_EQ(EffectsBackgroundColour(c.mode, c.s), c.fill) << static_cast<int>(c.mode);
  }
  // A repeat fills like the capture it repeats: the fade edge counts for a window only.
  EXPECT_EQ(RepeatFillColour(RepeatKind::kWindow, fade_only), kEffectsBlue);
  EXPECT_EQ(RepeatFillColour(RepeatKind::kFreehand, fade_only), kWhite);
  EXPECT_EQ(RepeatFillColour(RepeatKind::kWindows, fade_only), kWhite);
  EXPECT_EQ(RepeatFillColour(RepeatKind::kWindows, shadow), kEffectsBlue);
  EXPECT_EQ(RepeatFillColour(RepeatKind::kFixed, shadow), kWhite);
}

TEST(CaptureResult, DpiAndDeliveryRules) {
  // With the first argument true, the third value wins. Otherwise the configured value is used: 10
  // is accepted, while 9 and 5001 fall back to the third argument.
  EXPECT_EQ(CaptureDpi(true, 300, 120), 120);
  EXPECT_EQ(CaptureDpi(false, 300, 120), 300);
  EXPECT_EQ(CaptureDpi(false, 9, 96), 96);
  EXPECT_EQ(CaptureDpi(false, 5001, 96), 96);
  EXPECT_EQ(CaptureDpi(false, 10, 96), 10);

  struct Case {
    int destination;
    bool whole_area, preview, auto_copy;
    bool foreground, also_copies, restore_at_once;
  };
  // Only the editor with the whole area and the save dialog need the foreground. Only the
  // clipboard without preview restores it at once. Clipboard destinations never report an extra
  // copy, and the Word destination copies only with preview.
  const Case cases[] = {
      {0, true, false, true, true, true, false},    // editor
      {0, false, false, false, false, false, false},
      {1, true, false, true, false, false, true},   // clipboard
      {1, true, true, true, false, false, false},
      {2, true, false, false, true, false, false},  // save dialog
      {3, true, false, true, false, true, false},   // auto-save
      {6, true, false, true, false, false, false},  // Word without preview
      {6, true, true, true, false, true, false},
      {8, true, false, true, false, true, false},   // FTP
      {10, true, true, true, false, true, false},   // Excel with preview
  };
  for (const Case& c : cases) {
    CaptureResult r;
    r.destination = c.destination;
    r.whole_area = c.whole_area;
    r.preview_in_editor = c.preview;
    r.auto_copy_to_clipboard = c.auto_copy;
    EXPECT_EQ(r.NeedsForeground(), c.foreground) << c.destination;
    EXPECT_EQ(r.AlsoCopiesToClipboard(), c.also_copies) << c.destination;
    EXPECT_EQ(r.RestoresForegroundAtOnce(), c.restore_at_once) << c.destination;
  }
  // The result is a 2x2 rect in the bottom-right corner; the flag moves it up to rows 875-876.
  EXPECT_EQ(ForegroundPixelRect({0, 0, 1920, 1080}, false), (Rect{1918, 1078, 1920, 1080}));
  EXPECT_EQ(ForegroundPixelRect({0, 0, 1920, 1080}, true), (Rect{1918, 875, 1920, 877}));
}

// The region covers the whole bounds, so the window counts as rectangular unless a test replaces
// the region.
WinObject Window(WindowHandle h, Rect bounds) {
  WinObject o;
  o.handle = h;
  o.bounds = bounds;
  o.region = Region::FromRect(bounds);
  return o;
}

TEST(ShapeCut, OneWindowKeepsItsShapeAtTheOrigin) {
  WinObject w = Window(1, {100, 50, 300, 150});
  w.region = Region::RoundRect(w.bounds, 9, 9);
  // The cut box stays in screen coordinates, but the shape is moved so the box's top-left becomes
  // 0,0. Here 200x100 bounds give a shape box of 0,0,200,100.
  const ShapeCut cut = CutWindow(w);
  EXPECT_EQ(cut.box, w.bounds);
  ASSERT_EQ(cut.shapes.size(), 1u);
  EXPECT_EQ(cut.shapes[0].Box(), (Rect{0, 0, 200, 100}));
  EXPECT_FALSE(cut.shapes[0].Contains({0, 0}));  // a corner cut-out gets the fill colour
}

TEST(ShapeCut, SeveralWindowsShareTheirUnionBox) {
  const WinObject a = Window(1, {100, 100, 200, 200});
  const WinObject b = Window(2, {300, 150, 400, 400});
  const WinObject* list[] = {&a, &b};
  // Shapes are relative to the union box's corner 100,100, so a starts at 0,0 and b at 200,50.
  const WindowsCut cut = CutWindows(list);
  EXPECT_EQ(cut.cut.box, (Rect{100, 100, 400, 400}));
  EXPECT_EQ(cut.handles, (std::vector<WindowHandle>{1, 2}));
  const Region all = cut.cut.Combined();
  EXPECT_TRUE(all.Contains({0, 0}));
  EXPECT_TRUE(all.Contains({200, 50}));
  EXPECT_FALSE(all.Contains({150, 50}));  // the gap between them is fill
  // All 55 windows are in the picture; the first 50 handles are remembered.
  std::vector<WinObject> many;
  for (int i = 0; i < 55; ++i) many.push_back(Window(100 + i, Rect::FromSize(i * 10, 0, 10, 10)));
  std::vector<const WinObject*> ptrs;
  for (const auto& w : many) ptrs.push_back(&w);
  // Each window is 10 wide, so 55 of them span 550 columns. The handle list keeps the first 50
  // (100-149) while every shape is still drawn.
  const WindowsCut big = CutWindows(ptrs);
  EXPECT_EQ(big.cut.shapes.size(), 55u);
  EXPECT_EQ(big.cut.box, (Rect{0, 0, 550, 10}));
  EXPECT_EQ(big.handles.size(), 50u);
  EXPECT_EQ(big.handles.back(), 149u);
}

TEST(ShapeCut, PolygonBoxAndShape) {
  const std::vector<Point> outline{{100, 100}, {200, 100}, {150, 180}};
  const auto cut = CutPolygon(outline);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->box, (Rect{100, 100, 200, 179}));  // the tip row holds no pixel centre
  // Shape points are relative to the box corner 100,100. Point 50,2 lies just below the top edge
  // near the middle. Three collinear points enclose nothing, so no cut is returned.
  EXPECT_TRUE(cut->shapes[0].Contains({50, 2}));
  EXPECT_FALSE(cut->shapes[0].Contains({2, 70}));  // inside the box, outside the outline
  EXPECT_FALSE(CutPolygon(std::vector<Point>{{0, 0}, {5, 5}, {10, 10}}));
}

TEST(ShapeCut, AreaCopyPastTheDesktopLeavesWhite) {
  struct Case {
    Rect area;
    bool copies;
    Rect source;
    Point dest;
  };
  const geo::Size screen{4800, 1080};
  const Case cases[] = {
      // 400 x 300 centred 50 pixels from the left edge: the left 150 columns stay white.
      {{-150, 100, 250, 400}, true, {0, 100, 250, 400}, {150, 0}},
      {{4700, 1000, 5100, 1300}, true, {4700, 1000, 4800, 1080}, {0, 0}},
      {{10, 10, 20, 20}, true, {10, 10, 20, 20}, {0, 0}},
      {{-500, -500, -100, -200}, false, {}, {}},
  };
  // The canvas is always the full area size. The source is the area clipped to the 4800x1080
  // screen, and dest is where that clipped part lands on the canvas. The second case clips at
  // 4800,1080 and lands at 0,0. An area wholly off screen copies nothing and leaves the canvas
  // white.
  for (const Case& c : cases) {
    const AreaCopy plan = PlanAreaCopy(c.area, screen);
    EXPECT_EQ(plan.canvas, c.area.GetSize());
    EXPECT_EQ(plan.copies, c.copies);
    if (!c.copies) continue;
    EXPECT_EQ(plan.source, c.source);
    EXPECT_EQ(plan.dest, c.dest);
  }
}

}  // namespace
}  // namespace cv
