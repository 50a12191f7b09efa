#pragma once
// The small rules of the scrolling capture, each a pure function of what the capture knows, so the
// Win32 driver and the session share them and the tests pin them down.
#include <string_view>

#include "core/geometry/geometry.h"

namespace cv::scroll {

// What a target's window class says about it: the browsers adapt bounds and scrolling.
enum class BrowserKind { kCustom = 0, kMozilla = 1, kChromeRender = 2, kOpera = 3, kWebView = 4, kChromeWidget = 5, kOther = -1 };
BrowserKind BrowserKindOf(std::u16string_view class_name);
// The browsers that are scrolled with the wheel and never get scroll-bar messages.
bool ScrolledByWheelOnly(BrowserKind kind);

// How long to let the target settle after a step, from the DelayBeforeScroll setting.
int SettleDelayMs(int delay_setting, BrowserKind kind);

// Bands of a step: each successful step copies `band_top` .. band_top + 2 M + band_extra of its grab
// (M the largest shift so far); the header above band_top comes from the first screen only, and
// the rows from `rest_top` down come from the last screen only, so a fixed footer shows once.
struct BandRows {
  int band_top = 0;
  int band_extra = 0;
  int rest_top = 0;
};
BandRows BandRowsFor(int target_height);

// Failed steps after which scroll-bar messages give way to the wheel (nothing having scrolled).
int FailuresBeforeWheel(int settle_delay_ms, bool has_vertical_bar);
inline constexpr int kFailuresToEnd = 5;
// The longest shift record; a capture that would need more steps ends there, as a stop does.
inline constexpr int kMaxShiftRecord = 10000;

// Clicks per step on the scroll arrow in the custom method, fixed once two steps have succeeded:
// more clicks for a region that holds many steps.
int ArrowClicks(int largest_shift, int region_height);
// The custom region must be more than 19 pixels each way.
bool CustomRegionAccepted(const geo::Rect& region);

// The wheel-lines value to use during the capture: 0, and seven or more lines (one screen at a
// time, which the system reports as 0xFFFFFFFF, included) scroll too little or too much to measure
// and become 3; any other value is kept.
unsigned WheelLinesForCapture(unsigned user_value);

// Where the progress notice goes: centred under the target, above it when it does not fit below,
// and below anyway when above would leave the desktop. All in desktop coordinates.
geo::Point ProgressPosition(const geo::Rect& target, const geo::Rect& desktop, geo::Size notice);

// Where the custom method's hint goes beside the pointer: right and below, or left / above when
// it does not fit. `right_side` tells which arrow cursor goes with it.
struct HintPlace {
  geo::Point at;
  bool right_side = true;
};
HintPlace HintPosition(geo::Point pointer, geo::Size hint, const geo::Rect& desktop);

}  // namespace cv::scroll
