/*
 * Checks the fixed rules behind scrolling capture by feeding exact inputs and comparing exact
 * outputs. Window class names map to a browser kind, and the kind decides wheel-only scrolling and
 * the settle delays. View heights pick band rows. Region sizes, failure counts and wheel settings
 * pick how a capture steps. Desktop geometry places the progress notice and the hint. A threshold
 * that moves by one shows up here, because most tables test both sides of each boundary.
 */
#include <gtest/gtest.h>

#include "core/scroll/scroll_rules.h"

namespace cv::scroll {
namespace {

TEST(ScrollRules, BrowserKindFromTheClassName) {
  const std::pair<std::u16string_view, BrowserKind> cases[] = {
      {u"MozillaWindowClass", BrowserKind::kMozilla},
      {u"Chrome_RenderWidgetHostHWND", BrowserKind::kChromeRender},
      {u"OperaWindowClass", BrowserKind::kOpera},
      {u"WebViewWindowClass", BrowserKind::kWebView},
      {u"Chrome_WidgetWin_1", BrowserKind::kChromeWidget},
      {u"Edit", BrowserKind::kOther},
  };
  // Any class name not in the table, such as Edit, maps to kOther.
  for (const auto& [name, kind] : cases) EXPECT_EQ(BrowserKindOf(name), kind);
  EXPECT_TRUE(ScrolledByWheelOnly(BrowserKind::kMozilla));
  EXPECT_FALSE(ScrolledByWheelOnly(BrowserKind::kChromeRender));
  EXPECT_FALSE(ScrolledByWheelOnly(BrowserKind::kOther));
}

TEST(ScrollRules, SettleDelay) {
  const int expected[] = {25, 50, 100, 150, 200, 250, 300, 500, 1000, 1500, 2000, 3000, 5000};
  // Each index from 0 to 12 gets its own rising delay.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(SettleDelayMs(i, BrowserKind::kOther), expected[i]) << i;
  // Indexes outside 0..12 fall back to 50, the same value as index 1.
  EXPECT_EQ(SettleDelayMs(-1, BrowserKind::kOther), 50);
  EXPECT_EQ(SettleDelayMs(13, BrowserKind::kOther), 50);
  // The kind changes the delay: 125 for kChromeRender and 100 for kMozilla at index 0, while
  // kChromeWidget at index 8 gives 1000, like kOther.
  EXPECT_EQ(SettleDelayMs(0, BrowserKind::kChromeRender), 125);
  EXPECT_EQ(SettleDelayMs(0, BrowserKind::kMozilla), 100);
  EXPECT_EQ(SettleDelayMs(8, BrowserKind::kChromeWidget), 1000);
}

TEST(ScrollRules, BandsByHeight) {
  struct Row {
    int h, top, extra, rest;
  };
  // Each boundary (150, 300, 500, 600) is tested on both sides. Below 150 the bands are 30/20/50;
  // from 300 up, band_top and rest_top are half the lower boundary of the range, e.g. 300 for 600.
  const Row rows[] = {{149, 30, 20, 50}, {150, 50, 30, 50},   {299, 50, 30, 50},   {300, 150, 50, 150},
                      {499, 150, 50, 150}, {500, 250, 50, 250}, {599, 250, 50, 250}, {600, 300, 50, 300}};
  for (const Row& r : rows) {
    const BandRows b = BandRowsFor(r.h);
    EXPECT_EQ(b.band_top, r.top) << r.h;
    EXPECT_EQ(b.band_extra, r.extra) << r.h;
    EXPECT_EQ(b.rest_top, r.rest) << r.h;
  }
}

TEST(ScrollRules, FailuresClicksRegionAndWheelLines) {
  // With the flag set, 50 gives 3 failures and 1000 gives 2; without the flag, 1 failure is
  // allowed.
  EXPECT_EQ(FailuresBeforeWheel(50, true), 3);
  EXPECT_EQ(FailuresBeforeWheel(1000, true), 2);
  EXPECT_EQ(FailuresBeforeWheel(50, false), 1);

  const int h = 600;
  // With a 600-row region, the click count drops at 30, 38, 50 and 100: 29 gives 5 clicks, while
  // 100 gives 1.
  EXPECT_EQ(ArrowClicks(29, h), 5);
  EXPECT_EQ(ArrowClicks(30, h), 4);
  EXPECT_EQ(ArrowClicks(37, h), 4);
  EXPECT_EQ(ArrowClicks(38, h), 3);
  EXPECT_EQ(ArrowClicks(50, h), 2);
  EXPECT_EQ(ArrowClicks(99, h), 2);
  EXPECT_EQ(ArrowClicks(100, h), 1);
  EXPECT_EQ(ArrowClicks(1, 50), 1) << "a low region clicks once";

  // A custom region is accepted only when it is at least 20 wide and 20 high; 19 in either
  // dimension is refused.
  EXPECT_FALSE(CustomRegionAccepted({0, 0, 19, 200}));
  EXPECT_TRUE(CustomRegionAccepted({0, 0, 20, 200}));
  EXPECT_FALSE(CustomRegionAccepted({0, 0, 200, 19}));

  // Here 0, 7 and all bits set give 3 lines, while 6 and 1 pass through unchanged.
  EXPECT_EQ(WheelLinesForCapture(0), 3u);
  EXPECT_EQ(WheelLinesForCapture(0xFFFFFFFFu), 3u) << "one screen at a time";
  EXPECT_EQ(WheelLinesForCapture(7), 3u);
  EXPECT_EQ(WheelLinesForCapture(6), 6u);
  EXPECT_EQ(WheelLinesForCapture(1), 1u);
}

TEST(ScrollRules, ProgressNoticeAndHintPlaces) {
  const geo::Rect desktop{0, 0, 1280, 800};
  // For a window spanning 100..500, the 200-wide notice is centred at x 200 and sits 2 rows below
  // the bottom at y 502.
  EXPECT_EQ(ProgressPosition({100, 100, 500, 500}, desktop, {200, 20}), (geo::Point{200, 502}));
  // When the notice would pass the desktop bottom of 800 (790 + 2 + 20), it moves above the
  // window.
  EXPECT_EQ(ProgressPosition({100, 100, 500, 790}, desktop, {200, 20}), (geo::Point{200, 73})) << "above";
  // With the window top at 0 there is no room above, so the notice stays below even past the
  // desktop.
  EXPECT_EQ(ProgressPosition({100, 0, 500, 790}, desktop, {200, 20}), (geo::Point{200, 792})) << "below anyway";
  // A window at the desktop edge keeps the notice inside: x 2 on the left, and 1079 (1280 - 200 -
  // 1) on the right.
  EXPECT_EQ(ProgressPosition({0, 100, 100, 500}, desktop, {200, 20}).x, 2) << "kept on the desktop";
  EXPECT_EQ(ProgressPosition({1200, 100, 1280, 500}, desktop, {200, 20}).x, 1079);

  // A hint near the top-left opens to the right, below the point.
  HintPlace p = HintPosition({100, 100}, {150, 20}, desktop);
  EXPECT_EQ(p.at, (geo::Point{127, 115}));
  EXPECT_TRUE(p.right_side);
  // Near the bottom-right corner, the hint flips to the left and upward, so its 150 x 20 box stays
  // on the desktop.
  p = HintPosition({1200, 790}, {150, 20}, desktop);
  EXPECT_EQ(p.at, (geo::Point{1032, 765}));
  EXPECT_FALSE(p.right_side);
}

}  // namespace
}  // namespace cv::scroll
