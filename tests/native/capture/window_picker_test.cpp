/*
 * Drives WindowPicker over a WindowMap of four windows: Hover moves the outline, Release and
 * Confirm turn clicks and Enter into an Outcome, Ctrl-clicks mark windows for a multi-window
 * result, and ShiftDown and KeyUp switch a highlight view that hides the tips panel. Paint is
 * checked for the plan each state gives, and the outline helpers for the bands and strips they
 * produce. A picker does nothing until Activate.
 */
#include "core/capture/window_picker.h"

#include <gtest/gtest.h>

#include "core/capture/shape_cut.h"
#include "fake_desktop.h"

namespace cv {
namespace {

using geo::Point;
using geo::Rect;
using Outcome = WindowPicker::Outcome;

// kA to kD lie inside windows 1 to 4; kEmpty lies below and to the right of all four, where the
// map holds no object.
constexpr Point kA{300, 250}, kB{750, 250}, kC{300, 650}, kD{750, 650}, kEmpty{1500, 900};

// Four windows in a square on one monitor; no desktop window, so some spots hold no object.
class WindowPickerTest : public ::testing::Test {
 protected:
  WindowPickerTest() : desk_(testing::SingleMonitor()) {
    desk_.Add({.handle = 1, .rect = {100, 100, 500, 400}});
    desk_.Add({.handle = 2, .rect = {600, 100, 900, 400}});
    desk_.Add({.handle = 3, .rect = {100, 500, 500, 800}});
    desk_.Add({.handle = 4, .rect = {600, 500, 900, 800}});
    map_ = WindowMap::Build({desk_, desk_.layout, facts_});
  }

  // Hovering first makes the release act on the object under that point.
  Outcome ClickAt(WindowPicker& p, Point at, PickModifiers mods = {}) {
    p.Hover(at);
    return p.Release(PickButton::kLeft, mods);
  }

  static std::vector<WindowHandle> Handles(const std::vector<const WinObject*>& objects) {
    std::vector<WindowHandle> out;
    for (const auto* o : objects) out.push_back(o->handle);
    return out;
  }

  testing::FakeDesktop desk_;
  SystemFacts facts_ = testing::Win10();
  WindowMap map_;
  // The fields are shift, ctrl and alt, in the order the click cases use; this value is ctrl
  // alone.
  const PickModifiers ctrl_{false, true, false};
};

TEST_F(WindowPickerTest, OutlineFollowsThePointerAndStaysOverEmptySpots) {
  WindowPicker p(map_);
  EXPECT_FALSE(p.Hover(kA));  // not active yet
  p.Activate();
  EXPECT_TRUE(p.Hover(kA));
  EXPECT_EQ(p.current()->handle, 1u);
  // Hover returns true only when the outlined object changes; over kEmpty it returns false and
  // window 1 stays outlined.
  EXPECT_FALSE(p.Hover(kA + Point{20, 20}));  // same object
  EXPECT_FALSE(p.Hover(kEmpty));
  EXPECT_EQ(p.current()->handle, 1u);
  EXPECT_TRUE(p.Hover(kB));
  EXPECT_EQ(p.current()->handle, 2u);
}

TEST_F(WindowPickerTest, ClicksAndKeys) {
  struct Case {
    const char* name;
    Point at;
    PickButton button;
    PickModifiers mods;
    Outcome outcome;
  };
  // Right and middle clicks cancel even over nothing, but shift with the right button does
  // nothing. A left click over nothing, or with ctrl alone, leaves the picker open, and ctrl with
  // alt finishes like a plain click.
  const Case cases[] = {
      {"plain click", kA, PickButton::kLeft, {}, Outcome::kFinishWindow},
      {"right click", kA, PickButton::kRight, {}, Outcome::kCancel},
      {"middle click", kEmpty, PickButton::kMiddle, {}, Outcome::kCancel},
      {"shift alone is ignored", kA, PickButton::kRight, {true, false, false}, Outcome::kNone},
      {"click where there is nothing", kEmpty, PickButton::kLeft, {}, Outcome::kNone},
      {"ctrl-click stays open", kA, PickButton::kLeft, {false, true, false}, Outcome::kNone},
      {"ctrl+alt counts as a plain click", kA, PickButton::kLeft, {false, true, true}, Outcome::kFinishWindow},
  };
  for (const Case& c : cases) {
    // Each case gets its own map and picker, so no state from an earlier case reaches it.
    WindowMap map = WindowMap::Build({desk_, desk_.layout, facts_});
    WindowPicker p(map);
    p.Activate();
    p.Hover(c.at);
    EXPECT_EQ(p.Release(c.button, c.mods), c.outcome) << c.name;
  }
  WindowPicker inactive(map_);
  inactive.Hover(kA);
  EXPECT_EQ(inactive.Release(PickButton::kRight, {}), Outcome::kNone);

  // Enter with nothing outlined closes without a result; with a window outlined it takes it.
  WindowPicker p(map_);
  p.Activate();
  p.Hover(kEmpty);
  // kEmpty set no outline, so Enter cancels.
  EXPECT_EQ(p.Confirm(), Outcome::kCancel);
  p.Hover(kC);
  EXPECT_EQ(p.Confirm(), Outcome::kFinishWindow);
}

TEST_F(WindowPickerTest, CtrlClicksThenAPlainClickTakeAllInListOrder) {
  WindowPicker p(map_);
  p.Activate();
  EXPECT_EQ(ClickAt(p, kD, ctrl_), Outcome::kNone);
  EXPECT_EQ(ClickAt(p, kB, ctrl_), Outcome::kNone);
  EXPECT_EQ(ClickAt(p, kD, ctrl_), Outcome::kNone);  // marking twice keeps one mark
  EXPECT_TRUE(p.multi_select());
  // The plain click adds window 3 to the marks.
  EXPECT_EQ(ClickAt(p, kC), Outcome::kFinishMarked);
  // The map lists windows as its column-by-column sampling met them: 1, 3, 2, 4.
  EXPECT_EQ(Handles(p.Marked()), (std::vector<WindowHandle>{3, 2, 4}));
  const WindowsCut cut = CutWindows(p.Marked());
  EXPECT_EQ(cut.cut.box, (Rect{100, 100, 900, 800}));
  EXPECT_FALSE(cut.cut.Combined().Contains({450, 50}));  // between the windows
}

TEST_F(WindowPickerTest, EnterTakesOnlyTheMarkedWindows) {
  WindowPicker p(map_);
  p.Activate();
  ClickAt(p, kA, ctrl_);
  ClickAt(p, kB, ctrl_);
  p.Hover(kC);
  // Unlike a plain click, Enter leaves out the hovered window 3.
  EXPECT_EQ(p.Confirm(), Outcome::kFinishMarked);
  EXPECT_EQ(Handles(p.Marked()), (std::vector<WindowHandle>{1, 2}));
}

TEST_F(WindowPickerTest, HighlightViewFreezesPickingAndRestoresTheTipsPanel) {
  WindowPicker p(map_);
  TipsPanels tips(kWindowTips);
  tips.Place(desk_.layout, 0);
  tips.Update(desk_.layout, kA, true);
  ASSERT_EQ(tips.visible(), TipsPanel::kBottomRight);
  p.Activate();
  p.Hover(kA);
  // ShiftDown takes the panels so it can hide them; KeyUp returns true only when it leaves the
  // view, and then shows the panel again in the corner it held.
  p.ShiftDown(tips);
  EXPECT_TRUE(p.highlight_view());
  EXPECT_EQ(tips.visible(), TipsPanel::kNone);
  EXPECT_FALSE(p.Hover(kB));
  EXPECT_EQ(p.Release(PickButton::kLeft, {}), Outcome::kNone);
  p.ShiftDown(tips);  // auto-repeat of the held key
  EXPECT_TRUE(p.KeyUp(tips));
  EXPECT_EQ(tips.visible(), TipsPanel::kBottomRight);
  EXPECT_FALSE(p.KeyUp(tips));
  EXPECT_TRUE(p.Hover(kB));

  // Enter in the highlight view takes what it shows: the outlined window, or the marked ones.
  p.ShiftDown(tips);
  EXPECT_EQ(p.Confirm(), Outcome::kFinishWindow);
  EXPECT_EQ(p.current()->handle, 2u);
  WindowPicker marked(map_);
  marked.Activate();
  ClickAt(marked, kA, ctrl_);
  ClickAt(marked, kD, ctrl_);
  marked.ShiftDown(tips);
  EXPECT_EQ(marked.Confirm(), Outcome::kFinishMarked);
  EXPECT_EQ(Handles(marked.Marked()), (std::vector<WindowHandle>{1, 4}));
}

TEST_F(WindowPickerTest, PaintShowsMarksInvertedAndTheHighlightOnWhite) {
  WindowPicker p(map_);
  TipsPanels tips(kWindowTips);
  p.Activate();
  p.Hover(kA);
  // A plain hover plans only an outline. Marked windows are drawn through an inverted background
  // with saved strips. The highlight view draws its windows through a white background, not
  // inverted and with no outline.
  auto plan = p.Paint();
  EXPECT_FALSE(plan.white_background);
  EXPECT_TRUE(plan.through.empty());
  EXPECT_EQ(plan.outline, p.current());
  EXPECT_FALSE(plan.save_strips);

  p.ShiftDown(tips);
  plan = p.Paint();
  EXPECT_TRUE(plan.white_background);
  EXPECT_EQ(plan.through, (std::vector<const WinObject*>{p.current()}));
  EXPECT_FALSE(plan.inverted);
  EXPECT_EQ(plan.outline, nullptr);
  p.KeyUp(tips);

  ClickAt(p, kA, ctrl_);
  ClickAt(p, kB, ctrl_);
  plan = p.Paint();
  EXPECT_EQ(Handles(plan.through), (std::vector<WindowHandle>{1, 2}));
  EXPECT_TRUE(plan.inverted);
  EXPECT_TRUE(plan.save_strips);
  p.ShiftDown(tips);
  plan = p.Paint();
  EXPECT_EQ(Handles(plan.through), (std::vector<WindowHandle>{1, 2}));
  EXPECT_FALSE(plan.inverted);
}

TEST(WindowOutline, BandsCoverTheOutline) {
  const Rect b{100, 100, 500, 400};
  // Each band is 30 thick. The top and left bands start at the corner and run one pixel past the
  // right and bottom edges (501, 401); the right band starts 6 inside the right edge at 494, the
  // bottom one at 394.
  const auto bands = OutlineBands(b);
  EXPECT_EQ(bands[0], (Rect{100, 100, 501, 130}));
  EXPECT_EQ(bands[1], (Rect{100, 100, 130, 401}));
  EXPECT_EQ(bands[2], (Rect{494, 100, 524, 401}));
  EXPECT_EQ(bands[3], (Rect{100, 394, 501, 424}));
  const geo::Region covered = geo::Region::FromRects(bands);
  for (const geo::Region& shape : {geo::Region::FromRect(b), geo::Region::RoundRect(b, 9, 9)}) {
    WinObject o;
    o.bounds = b;
    o.region = shape;
    const geo::Region outline = OutlineRegion(o);
    EXPECT_TRUE(outline.Subtract(covered).IsEmpty());
    EXPECT_TRUE(outline.Contains({100, 250}));
    EXPECT_FALSE(outline.Contains({104, 250}));
  }

  // Top and bottom bands (401 by 30) stack into one 401 by 60 strip, with the bottom at (0,30);
  // left and right bands (30 by 301) sit side by side in a 60 by 301 strip, with the right at
  // (30,0).
  const OutlineStrips s = PlanOutlineStrips(b);
  EXPECT_EQ(s.top_bottom, (geo::Size{401, 60}));
  EXPECT_EQ(s.left_right, (geo::Size{60, 301}));
  for (const StripPiece& piece : s.pieces) {
    const geo::Size strip = piece.strip == 0 ? s.top_bottom : s.left_right;
    EXPECT_LE(piece.dest.x + piece.band.Width(), strip.width);
    EXPECT_LE(piece.dest.y + piece.band.Height(), strip.height);
  }
  EXPECT_EQ(s.pieces[3].dest, (Point{0, 30}));
  EXPECT_EQ(s.pieces[2].dest, (Point{30, 0}));
}

}  // namespace
}  // namespace cv
