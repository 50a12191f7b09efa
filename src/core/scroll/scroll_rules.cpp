/*
 * Pure decision rules for the scrolling capture. They classify a window class name, pick settle
 * delays, bands, retry counts, wheel lines and arrow clicks from the target's size and progress,
 * and place the progress notice and the pointer hint inside the desktop. No state is shared; each
 * result follows from its arguments alone.
 */
#include "core/scroll/scroll_rules.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>

namespace cv::scroll {

BrowserKind BrowserKindOf(std::u16string_view class_name) {
  std::u16string upper(class_name);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  struct Entry {
    std::u16string_view part;
    BrowserKind kind;
  };
  static constexpr std::array<Entry, 5> kKinds{{
      {u"MOZILLAWINDOWCLASS", BrowserKind::kMozilla},
      {u"CHROME_RENDER", BrowserKind::kChromeRender},
      {u"OPERAWINDOWCLASS", BrowserKind::kOpera},
      {u"WEBVIEWWINDOWCLASS", BrowserKind::kWebView},
      {u"CHROME_WIDGETWIN", BrowserKind::kChromeWidget},
  }};
  // This is a substring match on the upper-cased name, and the first entry in table order wins.
  for (const Entry& e : kKinds)
    if (upper.find(e.part) != std::u16string::npos) return e.kind;
  return BrowserKind::kOther;
}

bool ScrolledByWheelOnly(BrowserKind kind) {
  return kind == BrowserKind::kMozilla || kind == BrowserKind::kOpera || kind == BrowserKind::kWebView ||
         kind == BrowserKind::kChromeWidget;
}

int SettleDelayMs(int delay_setting, BrowserKind kind) {
  static constexpr std::array<int, 13> kDelays{25, 50, 100, 150, 200, 250, 300, 500, 1000, 1500, 2000, 3000, 5000};
  // A setting out of range gives 50 ms. Setting 2 gives 100 ms, which becomes 200 for
  // kChromeRender; kMozilla and kChromeWidget are raised to at least 100.
  int d = delay_setting >= 0 && delay_setting < static_cast<int>(kDelays.size()) ? kDelays[delay_setting] : 50;
  if (kind == BrowserKind::kChromeRender) d = std::max(100, d + 100);
  if (kind == BrowserKind::kMozilla || kind == BrowserKind::kChromeWidget) d = std::max(100, d);
  return d;
}

BandRows BandRowsFor(int h) {
  if (h < 150) return {30, 20, 50};
  if (h < 300) return {50, 30, 50};
  if (h < 500) return {150, 50, 150};
  if (h < 600) return {250, 50, 250};
  return {300, 50, 300};
}

int FailuresBeforeWheel(int settle_delay_ms, bool has_vertical_bar) {
  if (!has_vertical_bar) return 1;
  return settle_delay_ms >= 1000 ? 2 : 3;
}

int ArrowClicks(int m, int h) {
  if (h <= 50 || m <= 0) return 1;
  // With h 500: M 20 gives 5 clicks, since 400 < 500; M 40 gives 3, since 640 and not 480 are too
  // big.
  if (20 * m < h) return 5;
  if (16 * m < h) return 4;
  if (12 * m < h) return 3;
  if (6 * m < h) return 2;
  return 1;
}

bool CustomRegionAccepted(const geo::Rect& r) { return r.Width() > 19 && r.Height() > 19; }

unsigned WheelLinesForCapture(unsigned user_value) { return user_value == 0 || user_value >= 7 ? 3u : user_value; }

geo::Point ProgressPosition(const geo::Rect& target, const geo::Rect& desktop, geo::Size notice) {
  int x = (target.left + target.right) / 2 - notice.width / 2;
  x = std::max(desktop.left + 2, std::min(x, desktop.right - notice.width - 1));
  int y = target.bottom + 2;
  // The notice moves above only when it overflows the bottom and the place above still starts on
  // the desktop; otherwise it stays below.
  if (y + notice.height > desktop.bottom) {
    const int above = target.top - notice.height - 7;
    if (above >= desktop.top) y = above;
  }
  return {x, y};
}

HintPlace HintPosition(geo::Point p, geo::Size hint, const geo::Rect& desktop) {
  HintPlace place;
  place.at = {p.x + 27, p.y + 15};
  // The hint sits 27 right and 15 below the pointer; it flips to the left when it passes the
  // desktop's right edge, and above when it passes the bottom.
  if (place.at.x + hint.width > desktop.right) {
    place.at.x = p.x - hint.width - 18;
    place.right_side = false;
  }
  if (place.at.y + hint.height > desktop.bottom) place.at.y = p.y - hint.height - 5;
  return place;
}

}  // namespace cv::scroll
