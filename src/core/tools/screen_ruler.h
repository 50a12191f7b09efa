#pragma once
// The screen ruler's arithmetic: units and value texts, the calibrated tick tables, the scale's ticks
// and labels, opacity steps, pointer regions along the ruler, its remembered geometry, and the
// full-desktop measuring modes (distance, rectangle size and area, label and side-window places).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/geometry.h"

namespace cv {

enum class RulerUnit { kPixels = 0, kCentimetres = 1, kInches = 2 };
RulerUnit RulerUnitFromSetting(int value);  // anything unknown is pixels

// Calibration is stored as pixels per inch times ten.
inline constexpr int kRulerDefaultPpi10 = 960;
inline constexpr int kRulerMinPpi10 = 720;
inline constexpr int kRulerMaxPpi10 = 100000;
// A stored calibration outside 72 ... 10000 pixels per inch (zero or negative ones would divide by
// zero) falls back to the default.
int ValidRulerPpi10(int stored);
// The calibration box's input: 72 ... 10000 gives round(value x 10); anything else nothing.
std::optional<int> RulerPpi10FromInput(std::u16string_view text);
// "96.0": the prompt's default and the box's current value.
std::u16string RulerPpiText(int ppi10);

// "1,234": an integer with thousands separators; "1,234.5" with `decimals` places.
std::u16string GroupedNumber(double value, int decimals);
// A pixel count in a unit: "100 px", "2.6 cm", "1.04 in".
std::u16string RulerValueText(int pixels, RulerUnit unit, int ppi10);
double RulerConvert(int pixels, RulerUnit unit, int ppi10);

// Tick positions for every 1/8 inch and every millimetre, 2000 of each, rebuilt with the calibration.
inline constexpr int kRulerTickCount = 2000;
struct RulerTickTable {
  int ppi10 = 0;
  std::array<int, kRulerTickCount> inch{};
  std::array<int, kRulerTickCount> centimetre{};
};
RulerTickTable BuildRulerTicks(int ppi10);

// One tick of the scale: its offset along the ruler, its length from the edge, and its label (empty
// for none).
struct RulerTick {
  int pos = 0;
  int length = 0;
  std::u16string label;
};
std::vector<RulerTick> RulerScaleTicks(const RulerTickTable& table, RulerUnit unit, int ruler_length);

// Opacity: percent steps of 5 between 40 and 100. The alpha the window is drawn with, or nothing for
// fully opaque.
inline constexpr int kRulerMinOpacity = 40;
inline constexpr int kRulerMaxOpacity = 100;
std::optional<uint8_t> RulerAlpha(int percent);
int StepRulerOpacity(int percent, int direction);

// Where the pointer is on a ruler (client coordinates; a vertical ruler has x and y exchanged).
enum class RulerRegion { kTopScale, kBottomScale, kStartEnd, kFarEnd, kBody };
inline constexpr int kRulerThickness = 100;
RulerRegion RulerHitTest(geo::Point client, int length, bool horizontal);
// The pointer's offset along the ruler's axis, and the scale's mark there (0 ... length - 1).
int RulerAxisOffset(geo::Point client, bool horizontal);
inline int ClampRulerMark(int pos, int length) { return geo::ClampInt(pos, 0, length - 1); }

// The bold readout: "D=100 px" for a span a..b, the hovered position, or "W="/"H=" and the length.
std::u16string RulerReadout(int mark_a, int mark_b, int hover, int length, bool horizontal, RulerUnit unit, int ppi10);

// Remembered geometry.
struct RulerPlace {
  bool horizontal = true;
  int x = 0;
  int y = 0;
  int w = 500;   // length of the horizontal ruler
  int h = 300;   // length of the vertical ruler
  int desktop = -1;  // desktop width x height when saved
};
inline int DesktopSizeKey(geo::Size desktop) { return desktop.width * desktop.height; }
// The window rectangle: the saved place when it belongs to this desktop size (pulled back onto its
// monitor), else 500 x 100 or 100 x 500 centred on `home_monitor`.
geo::Rect RulerWindowRect(const RulerPlace& place, geo::Size desktop, const geo::Rect& place_monitor,
                          const geo::Rect& home_monitor);
// Lengths from dragging an end (not below 250 / 200, not beyond the desktop) and from the keyboard
// (not below 300).
int DraggedRulerLength(int length, bool horizontal, int desktop_extent);
int KeyedRulerLength(int length, int delta);

// The measuring modes.
int PointDistance(geo::Point a, geo::Point b);
// With Ctrl held: the line becomes horizontal or vertical, keeping the larger difference.
geo::Point SnapToAxis(geo::Point start, geo::Point pointer);
std::u16string DistanceLabel(geo::Point a, geo::Point b, RulerUnit unit, int ppi10);   // " D=100 px "
std::u16string RectangleLabel(geo::Point a, geo::Point b, RulerUnit unit, int ppi10);  // " 100 px x 50 px "
std::u16string RectangleAreaText(geo::Point a, geo::Point b, RulerUnit unit, int ppi10);  // label + " = 5,000 px²"
// The label 15 pixels right and below the pointer, above-left when the pointer is above-left of the
// start, flipped to stay on the screen.
geo::Rect MeasureLabelRect(geo::Point start, geo::Point pointer, geo::Size label, const geo::Rect& screen);

// The side magnifier: 256 x 300, at the monitor's bottom-right corner unless the pointer comes near.
inline constexpr int kRulerLensWidth = 256;
inline constexpr int kRulerLensHeight = 300;
inline constexpr int kRulerLensZoom = 5;
geo::Rect RulerLensRect(const geo::Rect& monitor, geo::Point pointer);

}  // namespace cv
