/*
 * Tests where the toolbar panel is placed at start-up, how it snaps after a drag, the size and
 * bevel lines of the auto-hide bar, the parsing of stored custom colours and the bars of the tray
 * animation. Screen rectangles here are left, top, right and bottom, so a desktop of -1024, 0,
 * 1280, 800 is 2304 wide. A saved place is used only when the saved desktop size matches the
 * current one and enough of the panel would show; otherwise the panel goes to its first-start
 * place.
 */
#include "core/app/panel_geometry.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

// A 1280 x 800 desktop with a 259 x 50 panel, the size the default panel layout has at 96 DPI.
StartPlacementInput Desk1280() {
  StartPlacementInput in;
  in.desktop = {0, 0, 1280, 800};
  in.screen_width = 1280;
  in.screen_height = 800;
  in.panel_width = 259;
  in.panel_height = 50;
  return in;
}

TEST(PanelPlacement, StartUpCases) {
  struct Case {
    const char* what;
    int last_x, last_y, last_w, last_h;
    bool lower_right;
    std::optional<int> taskbar;
    int x, y;
    bool remembered;
  };
  // A saved desktop size of zero counts as a first start, which puts the panel at 1003, 150. A
  // saved left of 1275 would leave only 5 pixels showing, so it also falls back to that place.
  const Case cases[] = {
      {"first start: upper right", 0, 0, 0, 0, false, 30, 1003, 150, false},
      {"administrator's lower right", 0, 0, 0, 0, true, 40, 1003, 800 - 40 - 50 - 3, false},
      {"lower right, tall taskbar limited to 100", 0, 0, 0, 0, true, 300, 1003, 800 - 100 - 50 - 3, false},
      {"lower right, vertical taskbar", 0, 0, 0, 0, true, std::nullopt, 1003, 800 - 30 - 50 - 3, false},
      {"remembered place", 100, 200, 1280, 800, false, 30, 100, 200, true},
      {"desktop size changed", 100, 200, 1024, 768, false, 30, 1003, 150, false},
      {"too far right to be seen", 1275, 200, 1280, 800, false, 30, 1003, 150, false},
      {"partly right: pulled in", 1100, 200, 1280, 800, false, 30, 1280 - 259 - 5, 200, true},
      {"partly left: pulled to the edge", -100, 200, 1280, 800, false, 30, 0, 200, true},
      {"above the top: moved down", 100, -30, 1280, 800, false, 30, 100, 0, true},
      {"past the bottom: moved up", 100, 780, 1280, 800, false, 30, 100, 750, true},
  };
  for (const auto& c : cases) {
    StartPlacementInput in = Desk1280();
    in.last_x = c.last_x;
    in.last_y = c.last_y;
    in.last_desk_width = c.last_w;
    in.last_desk_height = c.last_h;
    in.lower_right = c.lower_right;
    in.horizontal_taskbar_height = c.taskbar;
    const StartPlacement p = PlacePanelAtStartUp(in);
    EXPECT_EQ(p.x, c.x) << c.what;
    EXPECT_EQ(p.y, c.y) << c.what;
    EXPECT_EQ(p.remembered, c.remembered) << c.what;
  }
}

TEST(PanelPlacement, NegativeDesktopOriginKeepsTheSavedPlace) {
  StartPlacementInput in = Desk1280();
  in.desktop = {-1024, 0, 1280, 800};
  // The saved size matches the desktop's width of 1280 - (-1024) = 2304, so the negative position
  // is kept.
  in.last_desk_width = 2304;
  in.last_desk_height = 800;
  in.last_x = -600;
  in.last_y = 10;
  const StartPlacement p = PlacePanelAtStartUp(in);
  EXPECT_TRUE(p.remembered);
  EXPECT_EQ(p.x, -600);
}

TEST(PanelPlacement, DragSnapping) {
  const ScreenRect monitor{0, 0, 1280, 800};
  struct Case {
    const char* what;
    ScreenRect panel;
    bool auto_hide;
    int x, y;
    bool parked;
  };
  // With a 50-pixel-high panel, 17 pixels above the top snaps to 0, but 30, more than half, is
  // left. A right edge 9 pixels past 1280 moves the left to 1280 - 259 = 1021.
  const Case cases[] = {
      {"a third above the top snaps down", {100, -17, 359, 33}, false, 100, 0, false},
      {"more than half above stays", {100, -30, 359, 20}, false, 100, -30, false},
      {"49 px off the left snaps", {-49, 300, 210, 350}, false, 0, 300, false},
      {"50 px off the left stays", {-50, 300, 209, 350}, false, -50, 300, false},
      {"slightly past the right snaps", {1030, 300, 1289, 350}, false, 1021, 300, false},
      {"past the bottom moves up", {100, 780, 359, 830}, false, 100, 750, false},
      {"parked at the top with auto-hide", {1100, -5, 1359, 45}, true, 1021, -5, true},
      {"not parked with auto-hide: usual snapping minus the top rule", {100, 300, 359, 350}, true, 100, 300, false},
  };
  for (const auto& c : cases) {
    // With auto-hide, a panel 5 pixels above the top counts as parked and keeps that top, though
    // its left is still pulled in to 1021.
    const DragResult r = SnapAfterDrag(c.panel, monitor, c.auto_hide);
    EXPECT_EQ(r.x, c.x) << c.what;
    EXPECT_EQ(r.y, c.y) << c.what;
    EXPECT_EQ(r.parked, c.parked) << c.what;
  }
  // A left of 1010 is moved to 1003 although the panel would fit, while 900 is kept.
  EXPECT_EQ(KeepLeftInsideMonitor({1010, 0, 1269, 50}, monitor), 1003);
  EXPECT_EQ(KeepLeftInsideMonitor({900, 0, 1159, 50}, monitor), 900);
}

TEST(AutoHideBar, SizeRepairsAndWidths) {
  struct Case {
    int panel, ah_w, ah_h;
    bool match;
    int w, h;
  };
  // Heights of 0 and 11 both become 3, a stored width of 0 becomes 150, and a bar that matches the
  // panel takes the panel's width up to 500.
  const Case cases[] = {
      {259, 50, 4, false, 50, 4},   {259, 50, 0, false, 50, 3},   // a stored height of 0 becomes 3
      {259, 0, 4, false, 150, 4},   {100, 300, 4, false, 100, 4},  // never wider than the panel
      {259, 50, 11, false, 50, 3},  {259, 50, 4, true, 259, 4},   {600, 50, 4, true, 500, 4},
  };
  for (const auto& c : cases) {
    const BarSize b = AutoHideBarSize(c.panel, c.ah_w, c.ah_h, c.match);
    EXPECT_EQ(b.width, c.w) << c.panel << " " << c.ah_w << " " << c.ah_h;
    EXPECT_EQ(b.height, c.h);
  }
  // With a 259 panel a wider bar is brought down to 259, but with a 600 panel a width of 700 is
  // kept.
  EXPECT_EQ(AdjustedAutoHideWidth(259, 300), 259);
  EXPECT_EQ(AdjustedAutoHideWidth(259, 50), 50);
  EXPECT_EQ(AdjustedAutoHideWidth(600, 700), 700);
}

TEST(AutoHideBar, BevelLines) {
  const uint32_t colour = 0x3E4ED9;
  // Each channel is multiplied by the factor over 255, so FF x 85 / 255 = 55 hex.
  EXPECT_EQ(ScaleColour(0xFFFFFF, 85), 0x555555u);
  EXPECT_EQ(ScaleColour(colour, 255), colour);
  EXPECT_EQ(ScaleColour(0x0000FF, 115), 0x000073u);  // 255 * 115 / 255

  const auto four = AutoHideBevel(50, 4, colour);
  ASSERT_EQ(four.size(), 8u + 2u);  // eight fixed lines and one fill line per row above H - 2
  // Height 4 gives fill lines for rows 1 and 0 running from 2 to 48 in the full colour. The edge
  // lines at x 0 and x 49 use the colour scaled by 115.
  EXPECT_EQ(four.front(), (BevelLine{0, 0, 0, 4, ScaleColour(colour, 115)}));
  EXPECT_EQ(four[3], (BevelLine{2, 1, 48, 1, colour}));
  EXPECT_EQ(four[4], (BevelLine{2, 0, 48, 0, colour}));
  EXPECT_EQ(four.back(), (BevelLine{49, 0, 49, 4, ScaleColour(colour, 115)}));

  const auto two = AutoHideBevel(50, 2, colour);
  ASSERT_EQ(two.size(), 6u);
  EXPECT_EQ(two[5], (BevelLine{1, 1, 49, 1, ScaleColour(colour, 85)}));
  EXPECT_TRUE(AutoHideBevel(50, 1, colour).empty());
  EXPECT_EQ(CollapseAnimationSteps(200, 0), 67);
}

}  // namespace
}  // namespace cv

#include "core/app/custom_colours.h"

namespace cv {
namespace {

TEST(CustomColours, RoundTripAndBrokenLines) {
  CustomColours c;
  c.fill(0xFFFFFF);
  c[0] = 0x00FF00;
  c[15] = 0x123456;
  const std::u16string text = FormatCustomColours(c);
  EXPECT_EQ(text.substr(0, 14), u"ColorA=00FF00\r");
  // Formatting writes one line per colour, starting with ColorA, and parsing that text gives the
  // same colours back.
  EXPECT_EQ(ParseCustomColours(text), c);
  // Lines ending in LF and in CR LF are both read. A value that is not hexadecimal leaves its slot
  // white.
  const CustomColours broken = ParseCustomColours(u"ColorB=zz\nColorC=ff\r\nColorQ=123456\nnonsense");
  EXPECT_EQ(broken[1], 0xFFFFFFu);  // not hexadecimal: left white
  EXPECT_EQ(broken[2], 0xFFu);
  CustomColours white;
  white.fill(0xFFFFFF);
  EXPECT_EQ(ParseCustomColours(u""), white);
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

TEST(TrayAnimation, StepsFromThePanelToTheNotificationArea) {
  const ScreenRect panel{1000, 150, 1260, 200};  // 260 x 50
  const ScreenRect tray{1200, 776, 1280, 800};
  const auto in = TrayAnimationSteps(panel, tray, true);
  // The first bar (1011, 184) reaches below the panel, so every step shows.
  ASSERT_EQ(in.size(), 18u);
  // Bars keep the panel's 260 width, and the inward animation ends on the tray's top-left corner,
  // so the last bar runs past the tray to 1460.
  EXPECT_EQ(in.back(), (ScreenRect{1200, 776, 1460, 796}));
  for (const auto& bar : in) {
    EXPECT_EQ(bar.width(), 260);
    EXPECT_EQ(bar.height(), kTrayAnimationBarHeight);
  }
  const auto out = TrayAnimationSteps(panel, tray, false);
  ASSERT_EQ(out.size(), 15u);
  EXPECT_EQ(out.back(), (ScreenRect{1000, 150, 1260, 170}));  // ends on the panel's corner
}

TEST(TrayAnimation, StepsInsideATallPanelAreSkippedOnTheWayIn) {
  const ScreenRect panel{0, 0, 300, 400};
  const ScreenRect tray{0, 720, 60, 744};  // straight below: the first bars are inside the panel
  const auto in = TrayAnimationSteps(panel, tray, true);
  // Step i has its top at 40 i; inside while 40 i + 20 <= 400, that is up to i = 9.
  ASSERT_EQ(in.size(), 9u);
  EXPECT_EQ(in.front().top, 400);
  EXPECT_EQ(in.back().top, 720);
}

}  // namespace
}  // namespace cv
