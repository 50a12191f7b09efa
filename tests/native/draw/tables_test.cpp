// The board's fixed tables: decoration styles, shadow strings, opacity, arrow heads, number stamps,
// click sizes.
#include <gtest/gtest.h>

#include "core/draw/object.h"

namespace cv::draw {
namespace {

// Each style number from 0 to 9 names a start and an end decoration. Every row is checked both
// ways, from style to pair and from pair back to style, so two styles that shared one pair would
// fail one of the rows.
TEST(DrawTables, DecorationStylesBothWays) {
  using D = Decoration;
  const struct {
    int style;
    D start, end;
  } cases[] = {{0, D::kNone, D::kNone},           {1, D::kNone, D::kNotchedArrow},
               {2, D::kDot, D::kNotchedArrow},     {3, D::kNone, D::kTriangleArrow},
               {4, D::kDot, D::kTriangleArrow},    {5, D::kNone, D::kDot},
               {6, D::kDot, D::kNone},             {7, D::kDot, D::kDot},
               {8, D::kNotchedArrow, D::kNotchedArrow}, {9, D::kTriangleArrow, D::kTriangleArrow}};
  for (const auto& c : cases) {
    const Decorations d = DecorationsOfStyle(c.style);
    EXPECT_EQ(d.start, c.start) << c.style;
    EXPECT_EQ(d.end, c.end) << c.style;
    // The reverse lookup runs on exactly the pairs in the table, so a row only passes if its pair
    // leads back to its own number.
    EXPECT_EQ(StyleOfDecorations(c.start, c.end), c.style);
  }
  // Out of range stored styles become 1; a pair no style has reads as 0.
  for (int bad : {-1, 10, 99}) EXPECT_EQ(RepairDecorationStyle(bad), 1);
  // Style 12 is outside 0..9, yet its end decoration is still the notched arrow. That is the same
  // end as style 1, which RepairDecorationStyle gives for bad values.
  EXPECT_EQ(DecorationsOfStyle(12).end, D::kNotchedArrow);
  // No row pairs a triangle arrow at the start with nothing at the end, so the reverse lookup
  // gives 0 for this pair.
  EXPECT_EQ(StyleOfDecorations(D::kTriangleArrow, D::kNone), 0);
}

// A shadow string holds up to four comma-separated integers. The rows show which fields fall back
// to a default when a field is missing or not a number. For example, "x,2,3,4" reads the last
// three fields and gives 3 for the first.
TEST(DrawTables, ShadowValueStrings) {
  const struct {
    const char16_t* text;
    ShadowValues want;
  } cases[] = {
      {u"", {3, 3, 4, 80}},
      {u"5,6", {5, 3, 4, 80}},
      {u"1,2,3", {1, 2, 4, 80}},
      {u"1,2,3,4", {1, 2, 3, 4}},
      {u"x,2,3,4", {3, 2, 3, 4}},
      {u"1,2,3,y", {1, 2, 3, 3}},
      {u"-2,-3,0,100", {-2, -3, 0, 100}},
      {u"1,2,3,4,5", {1, 2, 3, 3}},  // the fourth field is "4,5": not a number
  };
  for (const auto& c : cases) {
    const ShadowValues v = ParseShadowValue(c.text);
    // The message builds a narrow std::string by converting each char16_t to char. That gives
    // readable text for these ASCII inputs.
    EXPECT_EQ(v, c.want) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  // Formatting joins all four values with commas and no spaces, and a negative value keeps its
  // minus sign.
  EXPECT_EQ(FormatShadowValue({2, -1, 3, 80}), u"2,-1,3,80");
  // Formatting and then parsing must give back the same four values.
  EXPECT_EQ(ParseShadowValue(FormatShadowValue({7, 8, 9, 10})), (ShadowValues{7, 8, 9, 10}));
}

// Opacity is stored as 0..255 and shown as a percent. Every row matches rounding percent × 255 /
// 100 to the nearest whole number: 50 gives 127.5, which rounds to 128, and 1 gives 2.55, which
// rounds to 3.
TEST(DrawTables, OpacityBothWays) {
  const struct {
    int percent, stored;
  } cases[] = {{0, 0}, {1, 3}, {50, 128}, {99, 252}, {100, 255}};
  for (const auto& c : cases) EXPECT_EQ(OpacityFromPercent(c.percent), c.stored) << c.percent;
  EXPECT_EQ(PercentFromOpacity(128), 50);
  EXPECT_EQ(PercentFromOpacity(255), 100);
  // A stored 1 is about 0.4 percent and reads back as 0. So several stored values share one
  // percent, but each percent still comes back as itself, as the loop below checks.
  EXPECT_EQ(PercentFromOpacity(1), 0);
  for (int p = 0; p <= 100; ++p) EXPECT_EQ(PercentFromOpacity(OpacityFromPercent(p)), p);
}

// Widths 4 and 5 share one arrow head. Between widths 10 and 60, each extra unit of width adds 1
// to half_width and 2 to each of the two tip distances.
TEST(DrawTables, ArrowHeadsPerWidth) {
  const struct {
    int w;
    ArrowSize want;
  } cases[] = {{1, {3, 18, 15}}, {2, {5, 19, 16}}, {3, {6, 26, 22}}, {4, {8, 33, 26}},
               {5, {8, 33, 26}}, {10, {13, 43, 36}}, {60, {63, 143, 136}}};
  for (const auto& c : cases) {
    const ArrowSize a = ArrowSizeFor(c.w);
    EXPECT_EQ(a.half_width, c.want.half_width) << c.w;
    EXPECT_EQ(a.tip_to_sides, c.want.tip_to_sides) << c.w;
    EXPECT_EQ(a.tip_to_notch, c.want.tip_to_notch) << c.w;
  }
}

// The metrics depend on the size class, the number being stamped and the style. At size 0, value 9
// gets a 22 box and value 10 gets a 24 box. Styles 1 and 3 give a thinner border than style 0 in
// these rows.
TEST(DrawTables, StampSizes) {
  const struct {
    int size, value, style;
    StampMetrics want;
  } cases[] = {
      {0, 9, 0, {22, 2, 11, 2}},  {0, 10, 0, {24, 2, 11, 1}}, {0, 11, 0, {24, 2, 11, 2}},
      {0, 15, 2, {24, 2, 11, 1}}, {0, 20, 0, {24, 2, 11, 2}}, {0, 3, 1, {22, 1, 11, 2}},
      {1, 9, 0, {25, 3, 15, 1}},  {1, 10, 0, {26, 3, 13, 1}}, {1, 4, 0, {25, 3, 15, 0}},
      {1, 4, 3, {25, 1, 15, 0}},  {2, 4, 0, {36, 4, 23, -1}}, {2, 7, 2, {36, 4, 23, 0}},
      {2, 42, 0, {38, 4, 21, 0}}, {7, 9, 0, {25, 3, 15, 1}},  // a size outside 0..2 is medium
  };
  for (const auto& c : cases) {
    const StampMetrics m = StampMetricsFor(c.size, c.value, c.style);
    EXPECT_EQ(m.size, c.want.size) << c.size << "/" << c.value;
    EXPECT_EQ(m.border, c.want.border) << c.size << "/" << c.value;
    EXPECT_EQ(m.font_height, c.want.font_height) << c.size << "/" << c.value;
    EXPECT_EQ(m.dx, c.want.dx) << c.size << "/" << c.value;
  }
  // A stamp style of 3 is kept but 4 becomes 0. A size of -1 becomes 1, the class that the size-7
  // row shows is used for out-of-range sizes.
  EXPECT_EQ(RepairStampStyle(4), 0);
  EXPECT_EQ(RepairStampStyle(3), 3);
  EXPECT_EQ(RepairStampSize(-1), 1);
}

// Line, pencil and eraser have a 0 by 0 click size, while the shape and text tools each have a
// fixed box.
TEST(DrawTables, ClickSizesAndShadowMargin) {
  const struct {
    Tool tool;
    int w, h;
  } cases[] = {{Tool::kText, 180, 25},         {Tool::kRect, 150, 50},      {Tool::kRectFilled, 150, 50},
               {Tool::kEllipse, 100, 100},     {Tool::kEllipseFilled, 100, 100}, {Tool::kMarker, 150, 22},
               {Tool::kLine, 0, 0},            {Tool::kPencil, 0, 0},       {Tool::kEraser, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClickSizeOf(c.tool).width, c.w);
    EXPECT_EQ(ClickSizeOf(c.tool).height, c.h);
  }
  // The reset shadow values fall into three groups in these rows: marker and number get 1,1,2,80;
  // line and ellipse get 2,2,3,100; filled rectangle and text get 2,2,3,80.
  EXPECT_EQ(ResetShadowValues(Tool::kMarker), (ShadowValues{1, 1, 2, 80}));
  EXPECT_EQ(ResetShadowValues(Tool::kNumber), (ShadowValues{1, 1, 2, 80}));
  EXPECT_EQ(ResetShadowValues(Tool::kLine), (ShadowValues{2, 2, 3, 100}));
  EXPECT_EQ(ResetShadowValues(Tool::kEllipse), (ShadowValues{2, 2, 3, 100}));
  EXPECT_EQ(ResetShadowValues(Tool::kRectFilled), (ShadowValues{2, 2, 3, 80}));
  EXPECT_EQ(ResetShadowValues(Tool::kText), (ShadowValues{2, 2, 3, 80}));
  // Even all-zero values leave a margin of 1, and a negative first value still widens it: -4 with
  // the other values shown gives 10.
  EXPECT_EQ(ShadowMargin({2, 2, 3, 80}), 19);
  EXPECT_EQ(ShadowMargin({-4, 1, 0.5, 80}), 10);
  EXPECT_EQ(ShadowMargin({0, 0, 0, 80}), 1);
}

// Object::tool() works out the tool from the shape and five flags. One polyline shape reads as
// pencil, right angle, line marker or eraser depending on the flags.
TEST(DrawTables, ObjectsBelongToTheirTool) {
  // A single object is reused across rows. Each row sets all six inputs, so nothing is carried
  // over from the row before.
  Object o;
  const struct {
    Shape shape;
    bool brush, highlighter, right_angle, eraser, number;
    Tool tool;
  } cases[] = {
      {Shape::kTextBox, false, false, false, false, false, Tool::kText},
      {Shape::kLine, false, false, false, false, false, Tool::kLine},
      {Shape::kPolyline, false, false, false, false, false, Tool::kPencil},
      {Shape::kPolyline, false, false, true, false, false, Tool::kRightAngle},
      {Shape::kPolyline, false, true, false, false, false, Tool::kLineMarker},
      {Shape::kPolyline, false, true, false, true, false, Tool::kEraser},  // a blurring eraser
      {Shape::kBox, false, false, false, false, false, Tool::kRect},
      {Shape::kBox, true, false, false, false, false, Tool::kRectFilled},
      {Shape::kBox, true, true, false, false, false, Tool::kMarker},
      {Shape::kEllipse, true, false, false, false, false, Tool::kEllipseFilled},
      {Shape::kImage, false, false, false, false, true, Tool::kNumber},
      {Shape::kImage, true, false, false, false, false, Tool::kWatermark},
  };
  for (const auto& c : cases) {
    // The commas are comma operators, so these are plain assignments made in order.
    o.shape = c.shape, o.brush_solid = c.brush, o.highlighter = c.highlighter;
    o.right_angle = c.right_angle, o.eraser = c.eraser, o.number = c.number;
    EXPECT_EQ(o.tool(), c.tool) << static_cast<int>(c.shape);
  }
}

}  // namespace
}  // namespace cv::draw
