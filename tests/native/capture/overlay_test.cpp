/*
 * Checks the overlay helpers behind the capture modes: corner tips panels, the magnifying loupe,
 * rubber-band rectangle selection, freehand outlines and the fixed-size frame. Each is either a
 * pure function or a small state machine fed synthetic pointer and key events. Coordinates are
 * desktop-relative, so on ThreeMonitors the primary monitor spans x 1280 to 3200. Expected values
 * are traced by hand from the panel sizes, zoom factor and label offsets the cases reveal.
 */
#include <gtest/gtest.h>

#include "core/capture/fixed_region.h"
#include "core/capture/freehand_outline.h"
#include "core/capture/overlay_common.h"
#include "core/capture/rectangle_selection.h"
#include "fake_desktop.h"

namespace cv {
namespace {

using geo::Point;
using geo::Rect;
using geo::Size;

// Panels measure 244 × 359 and sit in the monitor's corners, so bottom-right is (3200 - 244, 1080
// - 359) = (2956, 721). Until the first Update, no panel is visible.
TEST(TipsPanels, CornersOfTheCurrentMonitorAndGivingWay) {
  const DesktopLayout d = testing::ThreeMonitors();
  TipsPanels tips(kRectangleTips);
  tips.Place(d, 0);
  EXPECT_EQ(tips.rect(TipsPanel::kTopLeft), (Rect{1280, 0, 1524, 359}));
  EXPECT_EQ(tips.rect(TipsPanel::kBottomRight), (Rect{2956, 721, 3200, 1080}));
  EXPECT_EQ(tips.visible(), TipsPanel::kNone);

  struct Step {
    Point pointer;  // desktop-relative
    bool tips_on;
    int monitor;
    TipsPanel visible;
  };
  // (2900, 700) is 56 pixels left of and 21 above the bottom-right panel, which is close enough to
  // switch. (1300, 10) lies inside the top-left panel, so the panels swap back.
  const Step steps[] = {
      {{2000, 500}, true, 0, TipsPanel::kBottomRight},  // near neither: bottom right
      {{2100, 500}, true, 0, TipsPanel::kBottomRight},
      {{2900, 700}, true, 0, TipsPanel::kTopLeft},      // within 90 pixels of it: the other one
      {{1300, 10}, true, 0, TipsPanel::kBottomRight},
      {{500, 500}, true, 1, TipsPanel::kBottomRight},   // onto the left monitor
      {{1200, 1000}, true, 1, TipsPanel::kTopLeft},
      {{1200, 1000}, false, 1, TipsPanel::kNone},       // tips switched off
      {{10, 10}, true, 1, TipsPanel::kBottomRight},
  };
  for (const Step& s : steps) {
    // The pointer also decides the monitor, and the panels move to it: at x 500 they move to the
    // left monitor, whose bottom-right panel is (1280 - 244, 1024 - 359).
    tips.Update(d, s.pointer, s.tips_on);
    EXPECT_EQ(tips.monitor(), s.monitor) << s.pointer.x << "," << s.pointer.y;
    EXPECT_EQ(tips.visible(), s.visible) << s.pointer.x << "," << s.pointer.y;
  }
  EXPECT_EQ(tips.rect(TipsPanel::kBottomRight), (Rect{1036, 665, 1280, 1024}));

  // With nothing visible, a pointer near the bottom-right corner brings up the top-left panel.
  TipsPanels window_tips(kWindowTips);
  window_tips.Place(testing::SingleMonitor(), 0);
  window_tips.Update(testing::SingleMonitor(), {1900, 1060}, true);
  EXPECT_EQ(window_tips.visible(), TipsPanel::kTopLeft);
  EXPECT_EQ(window_tips.monitor(), 0);
}

TEST(Loupe, SourceBlockAroundThePointer) {
  // The source block is 48 × 40, reaching 24 left and 20 above the centre, and it is magnified
  // five times into the 240 × 200 view.
  EXPECT_EQ(LoupeSource({100, 50}), (Rect{76, 30, 124, 70}));
  EXPECT_EQ(LoupeSource({100, 50}).Width() * 5, kLoupeView.width);
  EXPECT_EQ(LoupeSource({100, 50}).Height() * 5, kLoupeView.height);
}

TEST(Loupe, EdgesOfTheDesktopStayInPlace) {
  const Size screen{1280, 800};
  struct Case {
    const char* name;
    Point centre;
    bool copies;
    Rect source, dest;
  };
  // Clipping keeps each remaining pixel where it would be in the full view. At (0, 0) only the
  // lower-right quarter is copied, into (120, 100) = (24 × 5, 20 × 5). At x 23 the missing column
  // leaves 5 blank view pixels on the left.
  const Case cases[] = {
      {"inside", {100, 50}, true, {76, 30, 124, 70}, {0, 0, 240, 200}},
      {"top-left pixel", {0, 0}, true, {0, 0, 24, 20}, {120, 100, 240, 200}},
      {"bottom-right pixel", {1279, 799}, true, {1255, 779, 1280, 800}, {0, 0, 125, 105}},
      {"just inside on the left", {24, 400}, true, {0, 380, 48, 420}, {0, 0, 240, 200}},
      {"one column short on the left", {23, 400}, true, {0, 380, 47, 420}, {5, 0, 240, 200}},
      {"off the desktop", {-30, 400}, false, {}, {}},
  };
  for (const Case& c : cases) {
    const LoupeCopy plan = PlanLoupe(c.centre, screen);
    EXPECT_EQ(plan.copies, c.copies) << c.name;
    if (!plan.copies) continue;
    EXPECT_EQ(plan.source, c.source) << c.name;
    EXPECT_EQ(plan.dest, c.dest) << c.name;
    EXPECT_EQ(plan.dest.Width(), plan.source.Width() * kLoupeZoom) << c.name;
    EXPECT_EQ(plan.dest.Height(), plan.source.Height() * kLoupeZoom) << c.name;
  }
}

TEST(RubberBand, DragTwoClicksAndKeys) {
  {
    RubberBand band;
    // LeftUp before any LeftDown has no anchor, so nothing happens.
    EXPECT_EQ(band.LeftUp({5, 5}), RubberBand::Outcome::kNothing);
    band.LeftDown({100, 100});
    band.Move({150, 120});
    EXPECT_EQ(band.corner(), (Point{150, 120}));
    EXPECT_EQ(band.LeftUp({150, 120}), RubberBand::Outcome::kFinished);
    // Both corner pixels are included, so 100 to 150 gives right = 151.
    EXPECT_EQ(band.Selection(), (Rect{100, 100, 151, 121}));
  }
  {
    // Dragged up and left by one pixel: a 2 x 2 picture at (99, 99).
    RubberBand band;
    band.LeftDown({100, 100});
    EXPECT_EQ(band.LeftUp({99, 99}), RubberBand::Outcome::kFinished);
    EXPECT_EQ(band.Selection(), (Rect{99, 99, 101, 101}));
  }
  {
    // Two clicks: the first sets the anchor, the second the corner.
    RubberBand band;
    band.LeftDown({10, 10});
    EXPECT_EQ(band.LeftUp({10, 10}), RubberBand::Outcome::kAwaitSecondCorner);
    // After the first click, (-1, -1) stands for no corner yet.
    EXPECT_EQ(band.corner(), (Point{-1, -1}));
    band.Move({50, 60});
    band.LeftDown({50, 60});
    EXPECT_EQ(band.LeftUp({50, 60}), RubberBand::Outcome::kFinished);
    EXPECT_EQ(band.Selection(), (Rect{10, 10, 51, 61}));
  }
  {
    // Enter twice without moving finishes nothing; after a move it finishes.
    RubberBand band;
    // The first Confirm only sets the anchor. A second Confirm at the same point waits for a
    // second corner, and one after moving finishes.
    EXPECT_EQ(band.Confirm({0, 0}), RubberBand::Outcome::kNothing);
    EXPECT_TRUE(band.has_anchor());
    EXPECT_EQ(band.Confirm({0, 0}), RubberBand::Outcome::kAwaitSecondCorner);
    EXPECT_EQ(band.Confirm({3, 0}), RubberBand::Outcome::kFinished);
    EXPECT_EQ(band.Selection(), (Rect{0, 0, 4, 1}));
  }
}

TEST(RubberBand, SizeLabelPlacement) {
  const Size text{60, 13};
  const Size overlay{1920, 1080};
  struct Case {
    const char* name;
    Point anchor, corner, expected;
  };
  // The label normally goes 15 pixels past the corner on each axis, on the side the drag went:
  // up-left gives (99 - 60 - 15, 99 - 13 - 15) = (24, 71). The remaining cases show what happens
  // near each overlay edge.
  const Case cases[] = {
      {"down right", {100, 100}, {200, 200}, {215, 215}},
      {"no size yet", {100, 100}, {100, 100}, {115, 115}},
      {"up left", {100, 100}, {99, 99}, {24, 71}},
      {"up right", {100, 100}, {200, 50}, {215, 22}},
      {"down left, pulled back from the left edge", {100, 100}, {50, 200}, {50, 215}},
      {"near the right edge", {100, 100}, {1900, 500}, {1840, 515}},
      {"bottom-right corner: left of the pointer, still below", {100, 100}, {1910, 1075}, {1850, 1090}},
      {"near the bottom", {100, 100}, {500, 1070}, {515, 1057}},
      {"near the top", {100, 100}, {500, 5}, {515, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceSizeLabel(c.anchor, c.corner, text, overlay), c.expected) << c.name;
}

TEST(RubberBand, Texts) {
  // The size counts both ends, so 100 back to 99 is 2 × 2.
  EXPECT_EQ(SelectionSize({100, 100}, {99, 99}), (Size{2, 2}));
  EXPECT_EQ(SizeLabelText({2, 2}), u" 2x2 ");
  // Without a size, the readout shows 0 x 0.
  EXPECT_EQ(RectangleReadout({12, 34}, std::nullopt), u"X , Y = 12 , 34     W x H = 0 x 0");
  EXPECT_EQ(RectangleReadout({12, 34}, Size{640, 480}), u"X , Y = 12 , 34     W x H = 640 x 480");
  EXPECT_EQ(PointerReadout({0, 7}), u"X , Y = 0 , 7");
}

TEST(Freehand, ClickingCornersAndClosingNearTheStart) {
  FreehandOutline o;
  for (Point p : {Point{100, 100}, Point{200, 100}, Point{200, 200}, Point{100, 200}}) {
    o.LeftDown(p);
    EXPECT_FALSE(o.LeftUp(false));
  }
  // The closing tolerance is 3 pixels on each axis from the first vertex: (103, 97) closes, while
  // a 4-pixel offset does not.
  EXPECT_TRUE(o.WouldClose({103, 97}));
  EXPECT_FALSE(o.WouldClose({104, 100}));
  o.LeftDown({102, 98});
  EXPECT_TRUE(o.IsClosed());
  EXPECT_TRUE(o.LeftUp(false));
  // The closing click adds a fifth vertex.
  EXPECT_EQ(o.vertices().size(), 5u);
}

TEST(Freehand, DraggingAddsVerticesOnlyWhileTheButtonIsHeld) {
  FreehandOutline o;
  o.Move({5, 5});
  EXPECT_TRUE(o.vertices().empty());
  o.LeftDown({10, 10});
  o.LeftDown({10, 10});  // on the last vertex: nothing new
  // The repeated (50, 10) is dropped, and (11, 12) lies within 3 pixels of the start, so the
  // outline closes with five vertices.
  for (Point p : {Point{50, 10}, Point{50, 10}, Point{50, 50}, Point{10, 50}, Point{11, 12}}) o.Move(p);
  EXPECT_EQ(o.vertices().size(), 5u);
  EXPECT_TRUE(o.LeftUp(false));
  o.Move({90, 90});
  // Once the outline is finished, moves add nothing.
  EXPECT_EQ(o.vertices().size(), 5u);
}

TEST(Freehand, KeysDoubleClickAndTouch) {
  {
    // One click, then Enter elsewhere adds a vertex without finishing; Enter again finishes.
    FreehandOutline o;
    o.LeftDown({10, 10});
    o.LeftUp(false);
    // A double click does not finish an outline that has only one vertex.
    EXPECT_FALSE(o.DoubleClick());
    EXPECT_FALSE(o.Enter({50, 10}));
    EXPECT_TRUE(o.Enter({50, 50}));
    EXPECT_EQ(o.vertices().size(), 3u);
  }
  {
    FreehandOutline o;
    for (Point p : {Point{0, 0}, Point{40, 0}, Point{40, 40}, Point{0, 40}}) EXPECT_FALSE(o.Space(p));
    EXPECT_FALSE(o.drawing());
    // (1, 1) is near the first vertex, so this Space closes the outline.
    EXPECT_TRUE(o.Space({1, 1}));
  }
  {
    // A lifted finger finishes an open outline of more than 3 vertices after a touch gesture.
    FreehandOutline o;
    for (Point p : {Point{0, 0}, Point{40, 0}, Point{40, 40}, Point{0, 40}}) o.Space(p);
    EXPECT_FALSE(o.LeftUp(false));
    EXPECT_TRUE(o.LeftUp(true));
  }
}

TEST(FixedRegion, FrameAndPointerRule) {
  // The frame starts half its size before the centre: 50 - 200 = -150. An odd extra pixel goes to
  // the right and bottom edges, so 401 wide gives -150 to 251.
  EXPECT_EQ(FixedFrame({50, 500}, {400, 300}), (Rect{-150, 350, 250, 650}));
  EXPECT_EQ(FixedFrame({50, 500}, {401, 301}), (Rect{-150, 350, 251, 651}));
  // Width is raised to at least 5, and height is capped at 10000.
  EXPECT_EQ(ClampFixedSize({1, 20000}), (Size{5, 10000}));
  struct Case {
    Size size;
    bool hidden;
  };
  // Every case fits this rule: the pointer is hidden when either side is under 25, or when both
  // sides are under 50.
  const Case cases[] = {{{40, 40}, true}, {{60, 40}, false}, {{49, 49}, true}, {{50, 49}, false},
                        {{24, 500}, true}, {{500, 24}, true}, {{25, 25}, true}};
  for (const Case& c : cases) EXPECT_EQ(FixedFrameHidesPointer(c.size), c.hidden) << c.size.width << "x" << c.size.height;
}

TEST(FixedRegion, ShiftArrowResizeKeepsTheTopLeftCorner) {
  struct Case {
    Size before;
    ArrowKey key;
    std::optional<Size> after;
  };
  // Shrinking below 5 or growing past 10000 gives no result.
  const Case cases[] = {
      {{400, 300}, ArrowKey::kRight, Size{401, 300}}, {{401, 300}, ArrowKey::kRight, Size{402, 300}},
      {{6, 300}, ArrowKey::kLeft, Size{5, 300}},      {{5, 300}, ArrowKey::kLeft, std::nullopt},
      {{400, 300}, ArrowKey::kDown, Size{400, 301}},  {{400, 301}, ArrowKey::kUp, Size{400, 300}},
      {{400, 5}, ArrowKey::kUp, std::nullopt},        {{400, 10000}, ArrowKey::kDown, std::nullopt},
  };
  const Point centre{700, 400};
  for (const Case& c : cases) {
    const auto r = ResizeFixedFrame(c.before, c.key);
    ASSERT_EQ(r.has_value(), c.after.has_value());
    if (!r) continue;
    EXPECT_EQ(r->size, *c.after);
    // The returned pointer shift keeps the top-left corner fixed. With the centre at x 700, 400
    // wide starts at 500. Going from 401 to 402 would start at 499, so the shift is +1.
    EXPECT_EQ(FixedFrame(centre + r->pointer_shift, r->size).TopLeft(), FixedFrame(centre, c.before).TopLeft());
  }
}

TEST(FixedRegion, LabelTextAndPlace) {
  // The label starts with the size, padded like the rubber-band label.
  EXPECT_EQ(FixedLabelText({400, 300}), u" 400x300 ，按下 F2 或 Shift+方向键更改大小。");
  const Size text{300, 13};
  const Size overlay{1920, 1080};
  // The label sits 49 pixels in from the frame's left edge and 14 below its bottom edge. When it
  // would cross the bottom, it goes above: 700 - 13 - 15 = 672. With no room above either, it
  // stays below.
  EXPECT_EQ(PlaceFixedLabel({100, 100, 500, 400}, text, overlay), (Point{149, 414}));
  EXPECT_EQ(PlaceFixedLabel({100, 700, 500, 1070}, text, overlay), (Point{149, 672}));
  EXPECT_EQ(PlaceFixedLabel({100, 20, 500, 1070}, text, overlay), (Point{149, 1084}));  // no room above
}

TEST(FixedRegion, StandardSizesAndDialogCentring) {
  struct Case {
    std::u16string item;
    Size size;
  };
  const Case cases[] = {
      {u"1024 x 768", {1024, 768}}, {u"320 x 240", {320, 240}}, {u" 1280 x 800 ", {1280, 800}},
      {u"<选取一个标准大小>", {800, 600}}, {u"3 x 2", {5, 5}}, {u"abc x 700", {800, 700}},
      {u"640 x 4800000000000", {640, 480000000}},  // the height is read from 10 characters at most
  };
  // Text without a number falls back to 800 for that side or 800 × 600 in all, and too small a
  // size becomes 5 × 5.
  for (const Case& c : cases) EXPECT_EQ(ParseStandardSize(c.item), c.size);

  // Each case fits rounding the exact centred position half to even: 822.5 becomes 822, 821.5
  // becomes 822, and 464.5 becomes 464. A dialog wider than the monitor gets a negative offset.
  EXPECT_EQ(CentreOn({0, 0, 1920, 1080}, {275, 150}), (Point{822, 465}));
  EXPECT_EQ(CentreOn({0, 0, 1920, 1080}, {277, 151}), (Point{822, 464}));
  EXPECT_EQ(CentreOn({-1280, 0, 0, 1024}, {301, 100}), (Point{-790, 462}));
  EXPECT_EQ(CentreOn({0, 0, 100, 100}, {103, 100}), (Point{-2, 0}));
}

}  // namespace
}  // namespace cv
