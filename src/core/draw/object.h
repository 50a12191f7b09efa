#pragma once
// Annotation objects of the Draw board: the six shape kinds, the thirteen tools that make them, and
// every property an object carries. Coordinates are background pixels; x2 < x1 or y2 < y1 is kept
// as drawn (a line drawn right to left keeps its start on the right).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/image/image.h"

namespace cv::draw {

enum class Shape : uint8_t { kLine, kBox, kEllipse, kImage, kPolyline, kTextBox };
inline constexpr int kShapeCount = 6;

// Append only: the numbers are the tools' order in the settings and the pages.
enum class Tool : uint8_t {
  kText,
  kLine,
  kPencil,
  kRightAngle,
  kRect,
  kRectFilled,
  kEllipse,
  kEllipseFilled,
  kMarker,      // rectangle highlighter
  kLineMarker,  // line highlighter
  kWatermark,
  kNumber,
  kEraser,
};
inline constexpr int kToolCount = 13;

enum class Decoration : uint8_t { kNone, kNotchedArrow, kTriangleArrow, kDot };
enum class TextAlign : uint8_t { kLeft, kRight, kCentre, kJustify };
enum class Side : uint8_t { kLeft, kTop, kRight, kBottom };

// Offsets and blur in background pixels, darkness 0..100.
struct ShadowValues {
  int dx = 3;
  int dy = 3;
  double blur = 4;
  int darkness = 80;
  friend bool operator==(const ShadowValues&, const ShadowValues&) = default;
};

struct Shadow {
  bool enabled = false;
  ShadowValues values;
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct FontFormat {
  std::u16string face = u"Arial";
  int size = 12;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontFormat&, const FontFormat&) = default;
};

// A stretch of a text box's text in one character format. "\n" breaks lines.
struct TextRun {
  std::u16string text;
  FontFormat font;
  uint32_t colour = 0;  // 0x00BBGGRR
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A callout tail: its point relative to the box's top-left corner and the side it leaves from.
struct Tail {
  Point at;
  Side side = Side::kBottom;
  friend bool operator==(const Tail& a, const Tail& b) {
    return a.at.x == b.at.x && a.at.y == b.at.y && a.side == b.side;
  }
};

inline constexpr std::u16string_view kRoundName = u"Round";
inline constexpr std::u16string_view kClipboardName = u"ClipboardBMP";

struct Object {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Shape shape = Shape::kBox;
  uint32_t pen_colour = 0x0000FF;
  int pen_width = 3;
  bool pen_solid = true;
  uint32_t brush_colour = 0xFFFFFF;
  bool brush_solid = false;
  int opacity = 255;
  Shadow shadow;
  std::u16string name;
  bool highlighter = false;
  bool blur = false;
  Decoration start = Decoration::kNone;
  Decoration end = Decoration::kNone;
  // Cubic Bezier control points of a bent line, relative to (x1, y1).
  std::optional<std::array<Point, 2>> bend;
  std::vector<Point> points;  // polyline vertices, background pixels
  bool right_angle = false;
  bool eraser = false;
  // kBgra32, straight alpha. Shared between copies of an object (undo steps, the clipboard): an
  // image is replaced, never changed in place.
  std::shared_ptr<const Image> image;
  bool number = false;
  int number_value = 0;  // 0..99
  int number_style = 0;  // 0..3
  int number_size = 1;   // 0..2
  uint32_t number_text_colour = 0xFFFFFF;
  std::vector<TextRun> text;
  FontFormat font;
  TextAlign align = TextAlign::kLeft;
  int line_spacing = 0;
  uint32_t text_border_colour = 0x0000FF;
  bool text_border_solid = true;
  std::vector<Tail> tails;  // at most two

  int width() const { return x2 - x1; }
  int height() const { return y2 - y1; }
  bool round() const { return name == kRoundName; }
  // The page (and tool) an object belongs to.
  Tool tool() const;
};

// ---- Tables ----

// The ten line decoration styles of the style drop-downs.
struct Decorations {
  Decoration start = Decoration::kNone;
  Decoration end = Decoration::kNone;
};
inline constexpr int kDecorationStyleCount = 10;
Decorations DecorationsOfStyle(int style);  // a style outside 0..9 counts as 1
// The style of two decorations; a pair that no style has gives 0.
int StyleOfDecorations(Decoration start, Decoration end);
// A stored style outside 0..9 becomes 1.
int RepairDecorationStyle(int style);

// Shadow value strings: "dx,dy,blur,darkness".
ShadowValues ParseShadowValue(std::u16string_view text);
std::u16string FormatShadowValue(const ShadowValues& v);

// Opacity: the pages show 0..100, objects store 0..255; both rounded to the nearest.
int OpacityFromPercent(int percent);
int PercentFromOpacity(int opacity);

// The size an object takes when placed with a click (0 x 0: drag only).
struct ClickSize {
  int width = 0;
  int height = 0;
};
ClickSize ClickSizeOf(Tool tool);

// Arrow head sizes for a pen width, before the zoom.
struct ArrowSize {
  int half_width = 0;
  int tip_to_sides = 0;
  int tip_to_notch = 0;
};
ArrowSize ArrowSizeFor(int pen_width);

// The shadow dialog's Reset for a tool's page.
ShadowValues ResetShadowValues(Tool tool);

// The shadow's repaint margin around an object.
int ShadowMargin(const ShadowValues& v);

// Number stamps.
struct StampMetrics {
  int size = 0;         // W = H
  int border = 0;       // bt
  int font_height = 0;
  int dx = 0;           // horizontal text shift
};
StampMetrics StampMetricsFor(int size_index, int value, int style);
int RepairStampStyle(int style);  // outside 0..3: 0
int RepairStampSize(int size);    // outside 0..2: 1

}  // namespace cv::draw
