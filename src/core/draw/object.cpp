/*
 * Maps objects to the tools that made them and holds the small tables and conversions the Draw
 * board shares: decoration styles, shadow value strings, opacity percentages, click sizes, arrow
 * head sizes, shadow reset values and margins, and number stamp metrics. Each function works only
 * on its arguments. DecorationsOfStyle and StyleOfDecorations read the same style table in
 * opposite directions, and ParseShadowValue reads the text that FormatShadowValue writes.
 */
#include "core/draw/object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cv::draw {

// Polylines and boxes choose among several tools by their flags, and eraser is tested before
// highlighter. A shape value outside the enum falls through to kRect.
Tool Object::tool() const {
  switch (shape) {
    case Shape::kTextBox: return Tool::kText;
    case Shape::kLine: return Tool::kLine;
    case Shape::kPolyline:
      if (eraser) return Tool::kEraser;
      if (highlighter) return Tool::kLineMarker;
      return right_angle ? Tool::kRightAngle : Tool::kPencil;
    case Shape::kBox:
      if (highlighter) return Tool::kMarker;
      return brush_solid ? Tool::kRectFilled : Tool::kRect;
    case Shape::kEllipse: return brush_solid ? Tool::kEllipseFilled : Tool::kEllipse;
    case Shape::kImage: return number ? Tool::kNumber : Tool::kWatermark;
  }
  return Tool::kRect;
}

namespace {
using D = Decoration;
// Indexed by style number, start decoration first. No two entries hold the same pair, so
// StyleOfDecorations finds each style back from its pair.
constexpr Decorations kStyles[kDecorationStyleCount] = {
    {D::kNone, D::kNone},
    {D::kNone, D::kNotchedArrow},
    {D::kDot, D::kNotchedArrow},
    {D::kNone, D::kTriangleArrow},
    {D::kDot, D::kTriangleArrow},
    {D::kNone, D::kDot},
    {D::kDot, D::kNone},
    {D::kDot, D::kDot},
    {D::kNotchedArrow, D::kNotchedArrow},
    {D::kTriangleArrow, D::kTriangleArrow},
};

// A whole field as a decimal integer (an optional sign, digits, nothing else).
std::optional<int> ParseInt(std::u16string_view s) {
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (s[0] == u'-' || s[0] == u'+') {
    negative = s[0] == u'-';
    i = 1;
  }
  // A lone sign is not a number.
  if (i >= s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
    v = v * 10 + (s[i] - u'0');
    // Stops before the value can leave int: anything above 1000000000 is refused, and
    // "-1000000000" still parses.
    if (v > 1000000000) return std::nullopt;
  }
  return static_cast<int>(negative ? -v : v);
}
}  // namespace

Decorations DecorationsOfStyle(int style) { return kStyles[RepairDecorationStyle(style)]; }

int StyleOfDecorations(Decoration start, Decoration end) {
  for (int i = 0; i < kDecorationStyleCount; ++i)
    if (kStyles[i].start == start && kStyles[i].end == end) return i;
  return 0;
}

int RepairDecorationStyle(int style) { return style >= 0 && style < kDecorationStyleCount ? style : 1; }

ShadowValues ParseShadowValue(std::u16string_view text) {
  // Defaults for fields that are not given. A field that does not parse becomes 3, whichever field
  // it is. For example "5,6" gives {5, 3, 4, 80}, because "6" has no comma after it, and "5,6,7,x"
  // gives darkness 3.
  int fields[4] = {3, 3, 4, 80};
  int commas = 0;
  size_t pos = 0;
  // Each of the first three fields counts only when a comma follows it.
  while (commas < 3) {
    const size_t comma = text.find(u',', pos);
    if (comma == std::u16string_view::npos) break;
    fields[commas] = ParseInt(text.substr(pos, comma - pos)).value_or(3);
    ++commas;
    pos = comma + 1;
  }
  // Everything after the third comma is the darkness, so "1,2,3,4,5" fails to parse it and gives
  // 3.
  if (commas == 3) fields[3] = ParseInt(text.substr(pos)).value_or(3);
  return ShadowValues{fields[0], fields[1], static_cast<double>(fields[2]), fields[3]};
}

std::u16string FormatShadowValue(const ShadowValues& v) {
  // The blur is rounded to a whole number, and the ASCII digits widen one to one into UTF-16.
  const std::string s = std::to_string(v.dx) + "," + std::to_string(v.dy) + "," +
                        std::to_string(static_cast<int>(std::lround(v.blur))) + "," +
                        std::to_string(v.darkness);
  return std::u16string(s.begin(), s.end());
}

int OpacityFromPercent(int percent) {
  percent = std::clamp(percent, 0, 100);
  // Rounds half up: 50 gives (12750 + 50) / 100 = 128.
  return (percent * 255 + 50) / 100;
}

int PercentFromOpacity(int opacity) {
  opacity = std::clamp(opacity, 0, 255);
  // 128 gives back (12800 + 127) / 255 = 50, so percentages survive the round trip.
  return (opacity * 100 + 127) / 255;
}

ClickSize ClickSizeOf(Tool tool) {
  switch (tool) {
    case Tool::kText: return {180, 25};
    case Tool::kRect:
    case Tool::kRectFilled: return {150, 50};
    case Tool::kEllipse:
    case Tool::kEllipseFilled: return {100, 100};
    case Tool::kMarker: return {150, 22};
    default: return {};
  }
}

ArrowSize ArrowSizeFor(int w) {
  switch (w) {
    case 0:
    case 1: return {3, 18, 15};
    case 2: return {5, 19, 16};
    case 3: return {6, 26, 22};
    case 4: return {8, 33, 26};
    // From width 5 on, the sizes grow linearly. Width 5 gives {8, 33, 26}, the same as width 4.
    default: return {w + 3, 2 * w + 23, 2 * w + 16};
  }
}

ShadowValues ResetShadowValues(Tool tool) {
  const bool small = tool == Tool::kMarker || tool == Tool::kLineMarker || tool == Tool::kNumber;
  const bool lines = tool == Tool::kLine || tool == Tool::kPencil || tool == Tool::kRightAngle ||
                     tool == Tool::kRect || tool == Tool::kEllipse;
  const int offset = small ? 1 : 2;
  // Markers, line markers and numbers get {1, 1, 2, 80}, and every other tool gets offsets 2 and
  // blur 3. The outline tools listed in lines get darkness 100 instead of 80.
  return ShadowValues{offset, offset, static_cast<double>(offset + 1), lines ? 100 : 80};
}

int ShadowMargin(const ShadowValues& v) {
  // Twice the larger offset plus five times the blur, but at least 1. The defaults {3, 3, 4} give
  // 6 + 20 = 26.
  const int reach = 2 * std::max(std::abs(v.dx), std::abs(v.dy)) + static_cast<int>(5 * v.blur);
  return std::max(reach, 1);
}

int RepairStampStyle(int style) { return style >= 0 && style <= 3 ? style : 0; }
int RepairStampSize(int size) { return size >= 0 && size <= 2 ? size : 1; }

StampMetrics StampMetricsFor(int size_index, int value, int style) {
  size_index = RepairStampSize(size_index);
  style = RepairStampStyle(style);
  // Clamped first, so two_digits and the per-value text shifts only see 0..99.
  value = std::clamp(value, 0, 99);
  const bool two_digits = value >= 10;
  StampMetrics m;
  switch (size_index) {
    case 0:
      m.size = two_digits ? 24 : 22;
      m.border = 2;
      m.font_height = 11;
      m.dx = (value == 10 || (value >= 12 && value <= 19)) ? 1 : 2;
      break;
    case 1:
      m.size = two_digits ? 26 : 25;
      m.border = 3;
      m.font_height = two_digits ? 13 : 15;
      m.dx = value == 4 ? 0 : 1;
      break;
    default:
      m.size = two_digits ? 38 : 36;
      m.border = 4;
      m.font_height = two_digits ? 21 : 23;
      m.dx = value == 4 ? -1 : 0;
      break;
  }
  // Styles 1 and 3 replace every size's border with 1.
  if (style == 1 || style == 3) m.border = 1;
  return m;
}

}  // namespace cv::draw
