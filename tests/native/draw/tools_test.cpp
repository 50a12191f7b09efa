// Tool pages: the Draw-board settings they read and write, and the template each tool fills.
#include <gtest/gtest.h>

#include "core/draw/tools.h"
#include "core/settings/settings_keys.h"
#include "core/settings/settings_object.h"

namespace cv::draw {
namespace {

// Every key set away from its default (within the pages' ranges).
TTextBoardSettings Unusual() {
  // Unusual() moves every numeric key away from its default. The loop skips text keys, and the
  // lines after it set those by name.
  TTextBoardSettings s;
  for (size_t i = 0; i < board::kKeyCount; ++i) {
    const KeyInfo& k = s.key(i);
    if (k.IsText()) continue;
    switch (k.type) {
      // Booleans are flipped. Each colour gets a value offset by its key index, so two colour keys
      // that were swapped would show up. Every other number becomes 2.
      case ValueType::kBool: s.SetNumber(i, k.defaultNumber ? 0 : 1); break;
      case ValueType::kColour: s.SetNumber(i, static_cast<int32_t>(0x102030 + i)); break;
      default: s.SetNumber(i, 2); break;
    }
  }
  using namespace board;
  // Every shadow string gets the same non-default value, with a negative field, so each page's
  // parse and format path is checked.
  for (auto key : {TextShadowValue, FreehandShadowValue, Freehand2ShadowValue, SlineShadowValue, RectShadowValue,
                   Rect2ShadowValue, EllipseShadowValue, Ellipse2ShadowValue, MarkerShadowValue,
                   WatermarkShadowValue, NumberShadowValue, L_LineShadowValue})
    s.Set(key, u"4,-5,6,70");
  s.Set(TextFontName, u"Verdana");
  s.Set(WatermarkLastFN, u"C:\\logo.png");
  s.Set(FontHistory, u"Verdana,Arial");
  // These two keys are raised past the 2 given by the loop.
  s.Set(FreeHand2Weight, 25);
  s.Set(TextTrans, 55);
  return s;
}

// Loading the pages and saving them straight back must leave every numeric and text key unchanged.
// This is checked for both the defaults and the unusual settings, so any key that a page reads but
// writes back in a different way fails here.
TEST(DrawTools, WritingBackWhatWasReadChangesNothing) {
  for (const TTextBoardSettings& source : {TTextBoardSettings{}, Unusual()}) {
    const ToolPages pages = LoadToolPages(source);
    TTextBoardSettings out = source;
    SaveToolPages(pages, out);
    for (size_t i = 0; i < board::kKeyCount; ++i) {
      EXPECT_EQ(out.Number(i), source.Number(i)) << source.key(i).name;
      EXPECT_EQ(out.Text(i), source.Text(i)) << source.key(i).name;
    }
  }
}

TEST(DrawTools, PagesReadTheirKeys) {
  const ToolPages d = LoadToolPages(TTextBoardSettings{});
  EXPECT_EQ(d[Tool::kLine].style, 1);
  EXPECT_EQ(d[Tool::kRightAngle].style, 7);
  EXPECT_EQ(d[Tool::kLineMarker].width, 18);
  EXPECT_EQ(d[Tool::kMarker].fill, 0x00FFFFu);
  EXPECT_EQ(d[Tool::kRect].shadow_values, (ShadowValues{2, 2, 3, 100}));
  // The text tool's fill comes from a separate background key, not from a text colour key.
  EXPECT_EQ(d[Tool::kText].fill, 0xC8FFFFu);  // the Text2 background colour
  EXPECT_EQ(d.number_size, 1);
  const ToolPages u = LoadToolPages(Unusual());
  EXPECT_EQ(u[Tool::kText].opacity_percent, 55);
  // The stored value 2 loads as right alignment.
  EXPECT_EQ(u.text_align, TextAlign::kRight);  // 2 in the settings
  EXPECT_EQ(u[Tool::kPencil].shadow_values, (ShadowValues{4, -5, 6, 70}));
  EXPECT_EQ(u.text_font.face, u"Verdana");

  // Out-of-range values are repaired on load: freehand style 12 becomes 1, number style 7 becomes
  // 0, and number size -1 becomes 1. Saving then writes the repaired style back into the settings.
  TTextBoardSettings bad;
  bad.Set(board::FreeHandStyle, 12);
  bad.Set(board::NumberStyle, 7);
  bad.Set(board::NumberSize, -1);
  const ToolPages repaired = LoadToolPages(bad);
  EXPECT_EQ(repaired[Tool::kPencil].style, 1);
  EXPECT_EQ(repaired.number_style, 0);
  EXPECT_EQ(repaired.number_size, 1);
  SaveToolPages(repaired, bad);
  EXPECT_EQ(bad.Get(board::FreeHandStyle), 1);

  // Edits made on a copy of the default pages reach their own keys on save. A width of 0 is kept
  // as 0, and the shadow is written in comma form.
  ToolPages changed = d;
  changed[Tool::kEllipseFilled].width = 0;
  changed[Tool::kNumber].shadow_values = {1, 1, 2, 80};
  TTextBoardSettings out;
  SaveToolPages(changed, out);
  EXPECT_EQ(out.Get(board::Ellipse2Weight), 0);
  EXPECT_EQ(out.Get(board::NumberShadowValue), u"1,1,2,80");
}

// One template object is filled again for each tool in turn. So every assertion also checks that
// fields set by the previous call are cleared or overwritten.
TEST(DrawTools, TemplatesPerTool) {
  ToolPages p = LoadToolPages(TTextBoardSettings{});
  p[Tool::kRectFilled].width = 0;
  p[Tool::kEraser].blur = true;
  p[Tool::kRect].round = true;
  p[Tool::kText].opacity_percent = 50;
  Object t;
  // If FillTemplate did not reset this flag, the rectangle below would read as an eraser.
  t.eraser = true;  // left over from another tool: reset
  FillTemplate(Tool::kRect, p, t);
  EXPECT_EQ(t.shape, Shape::kBox);
  EXPECT_FALSE(t.brush_solid);
  EXPECT_TRUE(t.pen_solid);
  EXPECT_FALSE(t.eraser);
  // The round option is carried in the template's name.
  EXPECT_EQ(t.name, u"Round");
  EXPECT_EQ(t.tool(), Tool::kRect);
  FillTemplate(Tool::kRectFilled, p, t);
  EXPECT_TRUE(t.brush_solid);
  // A width of 0 turns the pen off, so the filled rectangle has no border.
  EXPECT_FALSE(t.pen_solid);  // width 0: no border
  EXPECT_EQ(t.pen_width, 0);
  FillTemplate(Tool::kMarker, p, t);
  EXPECT_TRUE(t.highlighter);
  EXPECT_EQ(t.pen_width, 3);
  EXPECT_EQ(t.pen_colour, 0x0000FFu);
  EXPECT_EQ(t.tool(), Tool::kMarker);
  FillTemplate(Tool::kLine, p, t);
  EXPECT_EQ(t.end, Decoration::kNotchedArrow);
  EXPECT_EQ(t.brush_colour, t.pen_colour);  // fills the arrow heads
  FillTemplate(Tool::kEraser, p, t);
  EXPECT_TRUE(t.eraser);
  // A blurring eraser sets highlighter together with eraser. That is the flag pair the object
  // table reads back as the eraser tool.
  EXPECT_TRUE(t.highlighter);  // blurring erasers carry it
  EXPECT_TRUE(t.blur);
  EXPECT_FALSE(t.shadow.enabled);
  EXPECT_EQ(t.opacity, 255);
  EXPECT_EQ(t.tool(), Tool::kEraser);
  FillTemplate(Tool::kNumber, p, t);
  EXPECT_TRUE(t.number);
  EXPECT_FALSE(t.brush_solid);
  EXPECT_EQ(t.tool(), Tool::kNumber);
  FillTemplate(Tool::kText, p, t);
  // 50 percent becomes 128, as in the opacity table.
  EXPECT_EQ(t.opacity, 128);
  EXPECT_EQ(t.text_border_colour, p[Tool::kText].colour);
  EXPECT_EQ(t.tool(), Tool::kText);
  FillTemplate(Tool::kRightAngle, p, t);
  EXPECT_TRUE(t.right_angle);
  EXPECT_EQ(t.tool(), Tool::kRightAngle);
}

}  // namespace
}  // namespace cv::draw
