/*
 * Does the screen ruler's arithmetic. That covers its units and pixels per inch, the text of
 * measured lengths, the scale's ticks and labels, and opacity steps. It also covers which part of
 * the ruler a point hits, the readout, where the window and the measuring labels go, and where its
 * lens sits. Pixels per inch travel as tenths (ppi10, 960 for 96.0), and ValidRulerPpi10 replaces
 * out-of-range values with the default before conversions and tick tables use them.
 * BuildRulerTicks computes positions for one ppi10, and RulerScaleTicks reads them for a unit and
 * a ruler length.
 */
#include "core/tools/screen_ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cv {
namespace {

std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

const char16_t* UnitSuffix(RulerUnit unit) {
  switch (unit) {
    case RulerUnit::kCentimetres: return u" cm";
    case RulerUnit::kInches: return u" in";
    default: return u" px";
  }
}

int UnitDecimals(RulerUnit unit) {
  switch (unit) {
    case RulerUnit::kCentimetres: return 1;
    case RulerUnit::kInches: return 2;
    default: return 0;
  }
}

}  // namespace

RulerUnit RulerUnitFromSetting(int value) {
  if (value == 1) return RulerUnit::kCentimetres;
  if (value == 2) return RulerUnit::kInches;
  return RulerUnit::kPixels;
}

int ValidRulerPpi10(int stored) {
  return stored >= kRulerMinPpi10 && stored <= kRulerMaxPpi10 ? stored : kRulerDefaultPpi10;
}

std::optional<int> RulerPpi10FromInput(std::u16string_view text) {
  std::string narrow;
  for (char16_t c : text) {
    // Any character outside ASCII rejects the input, so strtod sees only bytes.
    if (c > 0x7F) return std::nullopt;
    narrow += static_cast<char>(c);
  }
  const char* begin = narrow.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // strtod skips leading whitespace itself. Here only trailing spaces are allowed, and anything
  // else after the number rejects it. For example, "95.96 " reads 95.96 and gives 960.
  if (end == begin) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  if (value < 72.0 || value > 10000.0) return std::nullopt;
  return static_cast<int>(std::lround(value * 10.0));
}

std::u16string RulerPpiText(int ppi10) {
  char text[32];
  // The abs keeps a negative value's tenths from printing a second sign, so -15 prints as "-1.5".
  std::snprintf(text, sizeof text, "%d.%d", ppi10 / 10, std::abs(ppi10 % 10));
  return Ascii(text);
}

std::u16string GroupedNumber(double value, int decimals) {
  char text[64];
  // snprintf rounds first, and then the whole part gets its commas. For example, 1234567.89 with 1
  // decimal prints 1234567.9 and becomes 1,234,567.9.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : s.substr(dot);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  // A negative value that rounds to zero, such as -0.04 with 1 decimal, loses its minus sign and
  // shows 0.0.
  if (negative && grouped.find_first_not_of("0,") != std::string::npos) grouped.insert(0, "-");
  return Ascii(grouped + fraction);
}

double RulerConvert(int pixels, RulerUnit unit, int ppi10) {
  // Example: 96 pixels at ppi10 960 is 1.00 in, or 2.54 cm, which shows as 2.5 cm.
  const double ppi = ValidRulerPpi10(ppi10) / 10.0;
  switch (unit) {
    case RulerUnit::kCentimetres: return pixels * 2.54 / ppi;
    case RulerUnit::kInches: return pixels / ppi;
    default: return pixels;
  }
}

std::u16string RulerValueText(int pixels, RulerUnit unit, int ppi10) {
  return GroupedNumber(RulerConvert(pixels, unit, ppi10), UnitDecimals(unit)) + UnitSuffix(unit);
}

RulerTickTable BuildRulerTicks(int ppi10) {
  RulerTickTable table;
  table.ppi10 = ValidRulerPpi10(ppi10);
  const double ppi = table.ppi10 / 10.0;
  for (int i = 1; i <= kRulerTickCount; ++i) {
    // The minus one makes each position the zero-based pixel where that distance ends. At ppi10
    // 960, the first eighth-inch tick is round(12) - 1 = 11, and the first millimetre tick is
    // round(3.78) - 1 = 3.
    table.inch[i - 1] = static_cast<int>(std::lround(i * 0.125 * ppi)) - 1;
    table.centimetre[i - 1] = static_cast<int>(std::lround(i * 0.1 / 2.54 * ppi)) - 1;
  }
  return table;
}

std::vector<RulerTick> RulerScaleTicks(const RulerTickTable& table, RulerUnit unit, int ruler_length) {
  std::vector<RulerTick> ticks;
  char text[32];
  if (unit == RulerUnit::kPixels) {
    // A pixel scale has a tick every second pixel, at position 2i - 1 for the value 2i. Ticks are
    // 6 long, 9 at tens, 13 at fifties and 17 at hundreds, and each fifty gets a label.
    for (int i = 1; 2 * i - 1 < ruler_length; ++i) {
      const int value = 2 * i;
      RulerTick t{2 * i - 1, 6, {}};
      if (value % 100 == 0) {
        t.length = 17;
      } else if (value % 50 == 0) {
        t.length = 13;
      } else if (value % 10 == 0) {
        t.length = 9;
      }
      if (value % 50 == 0) t.label = GroupedNumber(value, 0);
      ticks.push_back(std::move(t));
    }
    return ticks;
  }
  const bool inches = unit == RulerUnit::kInches;
  const auto& positions = inches ? table.inch : table.centimetre;
  const int per_unit = inches ? 8 : 10;
  // Ticks stop at the first position not inside the ruler's length, or after kRulerTickCount.
  for (int i = 1; i <= kRulerTickCount && positions[i - 1] < ruler_length; ++i) {
    RulerTick t{positions[i - 1], 6, {}};
    // Inch ticks are eighths and centimetre ticks are millimetres. Whole units get 17, halves get
    // 9, and the rest stay at 6. Inches are labelled every half inch (0.5, 1.0, ...), and
    // centimetres every whole centimetre.
    if (i % per_unit == 0) {
      t.length = 17;
    } else if (i % (per_unit / 2) == 0) {
      t.length = 9;
    }
    if (inches && i % 4 == 0) {
      std::snprintf(text, sizeof text, "%.1f", i / 8.0);
      t.label = Ascii(text);
    } else if (!inches && i % 10 == 0) {
      t.label = GroupedNumber(i / 10, 0);
    }
    ticks.push_back(std::move(t));
  }
  return ticks;
}

std::optional<uint8_t> RulerAlpha(int percent) {
  // Alpha is the percent times 2.55, rounded. A result above 254 or at most 10 gives no value, so
  // 100 percent (255) gives none.
  if (percent < kRulerMinOpacity || percent > 255) return std::nullopt;
  const long alpha = std::lround(percent * 255.0 / 100.0);
  if (alpha > 254 || alpha <= 10) return std::nullopt;
  return static_cast<uint8_t>(alpha);
}

int StepRulerOpacity(int percent, int direction) {
  // The current value is clamped first, so a stored percent out of range steps from the nearest
  // limit.
  const int current = geo::ClampInt(percent, kRulerMinOpacity, kRulerMaxOpacity);
  return geo::ClampInt(current + (direction > 0 ? 5 : -5), kRulerMinOpacity, kRulerMaxOpacity);
}

RulerRegion RulerHitTest(geo::Point client, int length, bool horizontal) {
  const int along = horizontal ? client.x : client.y;
  const int across = horizontal ? client.y : client.x;
  // The scale bands are tested before the ends, so the corners belong to the scales.
  if (across < 18) return RulerRegion::kTopScale;
  if (across > 83) return RulerRegion::kBottomScale;
  if (along <= 10) return RulerRegion::kStartEnd;
  if (along > length - 12) return RulerRegion::kFarEnd;
  return RulerRegion::kBody;
}

int RulerAxisOffset(geo::Point client, bool horizontal) { return horizontal ? client.x : client.y; }

std::u16string RulerReadout(int mark_a, int mark_b, int hover, int length, bool horizontal, RulerUnit unit, int ppi10) {
  if (mark_a >= 0 && mark_b >= 0 && mark_a != mark_b) {
    // Both marks count, so marks at 10 and 19 read D=10 px. The hover offset is zero-based and is
    // shown plus one.
    return u"D=" + RulerValueText(std::abs(mark_b - mark_a) + 1, unit, ppi10);
  }
  if (hover >= 0) return RulerValueText(hover + 1, unit, ppi10);
  return (horizontal ? u"W=" : u"H=") + RulerValueText(length, unit, ppi10);
}

geo::Rect RulerWindowRect(const RulerPlace& place, geo::Size desktop, const geo::Rect& place_monitor,
                          const geo::Rect& home_monitor) {
  // A saved place is reused only for the same nonzero desktop key. Its top-left corner is clamped
  // onto its monitor, and its length is kept at least 1. Otherwise a 500-pixel ruler is centred on
  // the home monitor.
  if (place.desktop > 0 && place.desktop == DesktopSizeKey(desktop)) {
    const int w = place.horizontal ? std::max(place.w, 1) : kRulerThickness;
    const int h = place.horizontal ? kRulerThickness : std::max(place.h, 1);
    const int x = geo::ClampInt(place.x, place_monitor.left, place_monitor.right - 1);
    const int y = geo::ClampInt(place.y, place_monitor.top, place_monitor.bottom - 1);
    return geo::Rect::FromSize(x, y, w, h);
  }
  const int w = place.horizontal ? 500 : kRulerThickness;
  const int h = place.horizontal ? kRulerThickness : 500;
  return geo::Rect::FromSize(home_monitor.left + (home_monitor.Width() - w) / 2,
                             home_monitor.top + (home_monitor.Height() - h) / 2, w, h);
}

int DraggedRulerLength(int length, bool horizontal, int desktop_extent) {
  const int minimum = horizontal ? 250 : 200;
  // When the desktop is smaller than the minimum, the minimum wins.
  return std::max(minimum, std::min(length, desktop_extent));
}

int KeyedRulerLength(int length, int delta) { return std::max(300, length + delta); }

int PointDistance(geo::Point a, geo::Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
}

geo::Point SnapToAxis(geo::Point start, geo::Point pointer) {
  if (std::abs(pointer.x - start.x) >= std::abs(pointer.y - start.y)) return {pointer.x, start.y};
  return {start.x, pointer.y};
}

std::u16string DistanceLabel(geo::Point a, geo::Point b, RulerUnit unit, int ppi10) {
  return u" D=" + RulerValueText(PointDistance(a, b), unit, ppi10) + u" ";
}

std::u16string RectangleLabel(geo::Point a, geo::Point b, RulerUnit unit, int ppi10) {
  return u" " + RulerValueText(std::abs(b.x - a.x), unit, ppi10) + u" x " +
         RulerValueText(std::abs(b.y - a.y), unit, ppi10) + u" ";
}

std::u16string RectangleAreaText(geo::Point a, geo::Point b, RulerUnit unit, int ppi10) {
  const int w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
  // Each side is converted before the multiplication. For example, 96 x 192 pixels at 96 ppi in
  // inches reads 1.00 in x 2.00 in = 2.00 in².
  const double area = RulerConvert(w, unit, ppi10) * RulerConvert(h, unit, ppi10);
  return RectangleLabel(a, b, unit, ppi10) + u" = " + GroupedNumber(area, UnitDecimals(unit)) +
         UnitSuffix(unit) + u"\u00B2";
}

geo::Rect MeasureLabelRect(geo::Point start, geo::Point pointer, geo::Size label, const geo::Rect& screen) {
  const bool above_left = pointer.x < start.x && pointer.y < start.y;
  // The label sits 15 pixels below and right of the pointer, or above and left when the drag goes
  // up and left. On each axis it flips sides if it would leave the screen. A second test puts it
  // back below or right if the flip went past the other edge.
  int x = above_left ? pointer.x - 15 - label.width : pointer.x + 15;
  int y = above_left ? pointer.y - 15 - label.height : pointer.y + 15;
  if (x + label.width > screen.right) x = pointer.x - 15 - label.width;
  if (x < screen.left) x = pointer.x + 15;
  if (y + label.height > screen.bottom) y = pointer.y - 15 - label.height;
  if (y < screen.top) y = pointer.y + 15;
  return geo::Rect::FromSize(x, y, label.width, label.height);
}

geo::Rect RulerLensRect(const geo::Rect& monitor, geo::Point pointer) {
  const geo::Rect corner = geo::Rect::FromSize(monitor.right - kRulerLensWidth, monitor.bottom - kRulerLensHeight,
                                                kRulerLensWidth, kRulerLensHeight);
  // The lens sits in the monitor's bottom-right corner. It moves to the top-left while the pointer
  // is within 100 pixels of that corner to either side, 50 pixels above it or 30 pixels below it.
  const bool near = pointer.x >= corner.left - 100 && pointer.x < corner.right + 100 && pointer.y >= corner.top - 50 &&
                    pointer.y < corner.bottom + 30;
  if (near) return geo::Rect::FromSize(monitor.left, monitor.top, kRulerLensWidth, kRulerLensHeight);
  return corner;
}

}  // namespace cv
