/*
 * Converts between the Draw-board settings store and the in-memory tool pages, and turns one
 * tool's page into the template object for the next drawing. LoadToolPages reads each tool's keys
 * and brings them into range: widths, opacity, text spacing and font size are clamped, colours are
 * masked to 24 bits, and decoration and stamp values are repaired. SaveToolPages writes the same
 * keys back. It masks colours and repairs styles again, but writes widths and percentages as the
 * pages hold them. FillTemplate reads only the pages, and it rebuilds the template from scratch
 * except for the picture and name a watermark carries over. MinWidth gives load and template
 * filling the same lower bound for widths.
 */
#include "core/draw/tools.h"

#include <algorithm>

#include "core/settings/settings_keys.h"
#include "core/settings/settings_object.h"

namespace cv::draw {

// Any value outside 1..3, negatives included, falls back to left, so a damaged setting still gives
// a valid alignment.
TextAlign AlignFromSetting(int v) {
  switch (v) {
    case 1: return TextAlign::kCentre;
    case 2: return TextAlign::kRight;
    case 3: return TextAlign::kJustify;
    default: return TextAlign::kLeft;
  }
}

// The inverse of AlignFromSetting: kLeft and any other enumerator give 0, so settings 0..3 survive
// a load and save unchanged.
int SettingFromAlign(TextAlign a) {
  switch (a) {
    case TextAlign::kCentre: return 1;
    case TextAlign::kRight: return 2;
    case TextAlign::kJustify: return 3;
    default: return 0;
  }
}

// Text and filled shapes may have width 0, meaning no border; every other tool needs at least one
// pixel. Width and FillTemplate both use this as their lower bound.
int MinWidth(Tool tool) {
  switch (tool) {
    case Tool::kText:
    case Tool::kRectFilled:
    case Tool::kEllipseFilled: return 0;
    default: return 1;
  }
}

namespace {
// Clamps into [MinWidth(t), 60]. For example, a stored 0 becomes 1 for kRect and stays 0 for
// kRectFilled, and a stored 75 becomes 60 for either.
int Width(int v, Tool t) { return std::clamp(v, MinWidth(t), 60); }
// Keeps the low 24 bits of the signed setting, so -1 (0xFFFFFFFF) reads as 0xFFFFFF and any high
// byte is dropped.
uint32_t Colour(int32_t v) { return static_cast<uint32_t>(v) & 0xFFFFFF; }
}  // namespace

ToolPages LoadToolPages(const TTextBoardSettings& s) {
  using namespace board;
  ToolPages p;
  // Reads the three settings that every page except the eraser's has: opacity clamped to 0..100,
  // the shadow flag, and the shadow values parsed from their stored text.
  auto common = [&](Tool t, auto trans, auto shadow, auto value) {
    ToolPage& g = p[t];
    g.opacity_percent = std::clamp(static_cast<int>(s.Get(trans)), 0, 100);
    g.shadow = s.Get(shadow);
    g.shadow_values = ParseShadowValue(s.Get(value));
  };
  {
    ToolPage& g = p[Tool::kText];
    g.background = s.Get(TextChkBackground);
    g.colour = Colour(s.Get(TextBorderColor));
    g.fill = Colour(s.Get(Text2BackgroundColor));
    g.width = Width(s.Get(Text2Weight), Tool::kText);
    g.round = s.Get(TextRoundCorner);
    common(Tool::kText, TextTrans, TextShadow, TextShadowValue);
    // Spacing is clamped to 0..60 and the font size to 1..120. An empty stored face name falls
    // back to Arial, so the template never gets an empty face.
    p.text_spacing = std::clamp(static_cast<int>(s.Get(TextSpace)), 0, 60);
    p.text_font.face = s.Get(TextFontName).empty() ? u"Arial" : s.Get(TextFontName);
    p.text_font.size = std::clamp(static_cast<int>(s.Get(Text2Size)), 1, 120);
    p.text_font.bold = s.Get(TextBold);
    p.text_font.italic = s.Get(TextItalic);
    p.text_font.underline = s.Get(TextUnderline);
    // Qualified because a plain TextAlign in this namespace names the alignment enum, not the
    // settings key.
    p.text_align = AlignFromSetting(s.Get(board::TextAlign));
    p.text_colour = Colour(s.Get(TextColor));
  }
  {
    ToolPage& g = p[Tool::kPencil];
    g.colour = Colour(s.Get(FreeHandColor));
    g.width = Width(s.Get(FreeHandWeight), Tool::kPencil);
    // The stored style passes through RepairDecorationStyle here and again on save.
    g.style = RepairDecorationStyle(s.Get(FreeHandStyle));
    common(Tool::kPencil, FreeHandTrans, FreeHandShadow, FreehandShadowValue);
  }
  {
    ToolPage& g = p[Tool::kLine];
    g.colour = Colour(s.Get(SLineColor));
    g.width = Width(s.Get(SLineWeight), Tool::kLine);
    g.style = RepairDecorationStyle(s.Get(SlineStyle));
    common(Tool::kLine, SLineTrans, SLineShadow, SlineShadowValue);
  }
  {
    ToolPage& g = p[Tool::kRect];
    g.colour = Colour(s.Get(RectColor));
    g.width = Width(s.Get(RectWeight), Tool::kRect);
    g.round = s.Get(RectRoundCorner);
    common(Tool::kRect, RectTrans, RectShadow, RectShadowValue);
  }
  {
    ToolPage& g = p[Tool::kRectFilled];
    g.colour = Colour(s.Get(Rect2FColor));
    g.fill = Colour(s.Get(Rect2BColor));
    g.width = Width(s.Get(Rect2Weight), Tool::kRectFilled);
    g.round = s.Get(Rect2RoundCorner);
    common(Tool::kRectFilled, Rect2Trans, Rect2Shadow, Rect2ShadowValue);
  }
  {
    ToolPage& g = p[Tool::kEllipse];
    g.colour = Colour(s.Get(EllipseColor));
    g.width = Width(s.Get(EllipseWeight), Tool::kEllipse);
    common(Tool::kEllipse, EllipseTrans, EllipseShadow, EllipseShadowValue);
  }
  {
    ToolPage& g = p[Tool::kEllipseFilled];
    g.colour = Colour(s.Get(Ellipse2FColor));
    g.fill = Colour(s.Get(Ellipse2BColor));
    g.width = Width(s.Get(Ellipse2Weight), Tool::kEllipseFilled);
    common(Tool::kEllipseFilled, Ellipse2Trans, Ellipse2Shadow, Ellipse2ShadowValue);
  }
  {
    // The marker page reads only its fill colour and blur. Its colour and width keep their
    // defaults, because FillTemplate fixes the marker's pen anyway.
    ToolPage& g = p[Tool::kMarker];
    g.fill = Colour(s.Get(MarkerColor));
    g.blur = s.Get(MarkerBlur);
    common(Tool::kMarker, MarkerTrans, MarkerShadow, MarkerShadowValue);
  }
  {
    ToolPage& g = p[Tool::kLineMarker];
    g.colour = Colour(s.Get(FreeHand2Color));
    g.width = Width(s.Get(FreeHand2Weight), Tool::kLineMarker);
    g.blur = s.Get(Freehand2Blur);
    common(Tool::kLineMarker, FreeHand2Trans, FreeHand2Shadow, Freehand2ShadowValue);
  }
  {
    // Only the background tick and the last file name are read; the watermark picture itself is
    // not loaded here.
    ToolPage& g = p[Tool::kWatermark];
    g.background = s.Get(WatermarkBackground);
    common(Tool::kWatermark, WatermarkTrans, WatermarkShadow, WatermarkShadowValue);
    p.watermark_file = s.Get(WatermarkLastFN);
  }
  {
    ToolPage& g = p[Tool::kNumber];
    g.colour = Colour(s.Get(NumberBorderColor));
    g.fill = Colour(s.Get(NumberBKColor));
    common(Tool::kNumber, NumberTrans, NumberShadow, NumberShadowValue);
    // Style and size are repaired on load. number_value has no setting, so it keeps its default of
    // 1.
    p.number_style = RepairStampStyle(s.Get(NumberStyle));
    p.number_size = RepairStampSize(s.Get(NumberSize));
    p.number_text_colour = Colour(s.Get(NumberFontColor));
  }
  {
    // The eraser has no opacity or shadow settings: shadow is forced off, and opacity_percent
    // keeps its default of 100.
    ToolPage& g = p[Tool::kEraser];
    g.colour = Colour(s.Get(EraserColor));
    g.width = Width(s.Get(EraserSize), Tool::kEraser);
    g.blur = s.Get(EraserBlur);
    g.shadow = false;
  }
  {
    ToolPage& g = p[Tool::kRightAngle];
    g.colour = Colour(s.Get(L_LineColor));
    g.width = Width(s.Get(L_LineWeight), Tool::kRightAngle);
    g.style = RepairDecorationStyle(s.Get(L_LineStyle));
    common(Tool::kRightAngle, L_LineTrans, L_LineShadow, L_LineShadowValue);
  }
  // These settings belong to no tool page: the fill tool's colour, the canvas page's fill,
  // anti-aliasing and the font history.
  p.fill_colour = Colour(s.Get(FillWithColor));
  p.fill_selection_colour = Colour(s.Get(FillSelColor));
  p.anti_alias = s.Get(AntiAlias);
  p.font_history = s.Get(FontHistory);
  return p;
}

void SaveToolPages(const ToolPages& p, TTextBoardSettings& s) {
  using namespace board;
  auto common = [&](Tool t, auto trans, auto shadow, auto value) {
    const ToolPage& g = p[t];
    s.Set(trans, g.opacity_percent);
    s.Set(shadow, g.shadow);
    s.Set(value, FormatShadowValue(g.shadow_values));
  };
  // The inverse of Colour: masks to 24 bits and stores the result as a signed value, so 0x0000FF
  // is stored as 255.
  auto c = [](uint32_t v) { return static_cast<int32_t>(v & 0xFFFFFF); };
  const ToolPage& text = p[Tool::kText];
  s.Set(TextChkBackground, text.background);
  s.Set(TextBorderColor, c(text.colour));
  s.Set(Text2BackgroundColor, c(text.fill));
  s.Set(Text2Weight, text.width);
  s.Set(TextRoundCorner, text.round);
  common(Tool::kText, TextTrans, TextShadow, TextShadowValue);
  s.Set(TextSpace, p.text_spacing);
  s.Set(TextFontName, p.text_font.face);
  s.Set(Text2Size, p.text_font.size);
  s.Set(TextBold, p.text_font.bold);
  s.Set(TextItalic, p.text_font.italic);
  s.Set(TextUnderline, p.text_font.underline);
  s.Set(board::TextAlign, SettingFromAlign(p.text_align));
  s.Set(TextColor, c(p.text_colour));

  s.Set(FreeHandColor, c(p[Tool::kPencil].colour));
  s.Set(FreeHandWeight, p[Tool::kPencil].width);
  s.Set(FreeHandStyle, RepairDecorationStyle(p[Tool::kPencil].style));
  common(Tool::kPencil, FreeHandTrans, FreeHandShadow, FreehandShadowValue);
  s.Set(SLineColor, c(p[Tool::kLine].colour));
  s.Set(SLineWeight, p[Tool::kLine].width);
  s.Set(SlineStyle, RepairDecorationStyle(p[Tool::kLine].style));
  common(Tool::kLine, SLineTrans, SLineShadow, SlineShadowValue);
  s.Set(RectColor, c(p[Tool::kRect].colour));
  s.Set(RectWeight, p[Tool::kRect].width);
  s.Set(RectRoundCorner, p[Tool::kRect].round);
  common(Tool::kRect, RectTrans, RectShadow, RectShadowValue);
  s.Set(Rect2FColor, c(p[Tool::kRectFilled].colour));
  s.Set(Rect2BColor, c(p[Tool::kRectFilled].fill));
  s.Set(Rect2Weight, p[Tool::kRectFilled].width);
  s.Set(Rect2RoundCorner, p[Tool::kRectFilled].round);
  common(Tool::kRectFilled, Rect2Trans, Rect2Shadow, Rect2ShadowValue);
  s.Set(EllipseColor, c(p[Tool::kEllipse].colour));
  s.Set(EllipseWeight, p[Tool::kEllipse].width);
  common(Tool::kEllipse, EllipseTrans, EllipseShadow, EllipseShadowValue);
  s.Set(Ellipse2FColor, c(p[Tool::kEllipseFilled].colour));
  s.Set(Ellipse2BColor, c(p[Tool::kEllipseFilled].fill));
  s.Set(Ellipse2Weight, p[Tool::kEllipseFilled].width);
  common(Tool::kEllipseFilled, Ellipse2Trans, Ellipse2Shadow, Ellipse2ShadowValue);
  // MarkerColor holds the marker page's fill, which mirrors the way it is loaded.
  s.Set(MarkerColor, c(p[Tool::kMarker].fill));
  s.Set(MarkerBlur, p[Tool::kMarker].blur);
  common(Tool::kMarker, MarkerTrans, MarkerShadow, MarkerShadowValue);
  s.Set(FreeHand2Color, c(p[Tool::kLineMarker].colour));
  s.Set(FreeHand2Weight, p[Tool::kLineMarker].width);
  s.Set(Freehand2Blur, p[Tool::kLineMarker].blur);
  common(Tool::kLineMarker, FreeHand2Trans, FreeHand2Shadow, Freehand2ShadowValue);
  s.Set(WatermarkBackground, p[Tool::kWatermark].background);
  common(Tool::kWatermark, WatermarkTrans, WatermarkShadow, WatermarkShadowValue);
  s.Set(WatermarkLastFN, p.watermark_file);
  s.Set(NumberBorderColor, c(p[Tool::kNumber].colour));
  s.Set(NumberBKColor, c(p[Tool::kNumber].fill));
  common(Tool::kNumber, NumberTrans, NumberShadow, NumberShadowValue);
  s.Set(NumberStyle, RepairStampStyle(p.number_style));
  s.Set(NumberSize, RepairStampSize(p.number_size));
  s.Set(NumberFontColor, c(p.number_text_colour));
  // The eraser has no common() call, so its opacity and shadow are never written.
  s.Set(EraserColor, c(p[Tool::kEraser].colour));
  s.Set(EraserSize, p[Tool::kEraser].width);
  s.Set(EraserBlur, p[Tool::kEraser].blur);
  s.Set(L_LineColor, c(p[Tool::kRightAngle].colour));
  s.Set(L_LineWeight, p[Tool::kRightAngle].width);
  s.Set(L_LineStyle, RepairDecorationStyle(p[Tool::kRightAngle].style));
  common(Tool::kRightAngle, L_LineTrans, L_LineShadow, L_LineShadowValue);
  s.Set(FillWithColor, c(p.fill_colour));
  s.Set(FillSelColor, c(p.fill_selection_colour));
  s.Set(AntiAlias, p.anti_alias);
  s.Set(FontHistory, p.font_history);
}

// Rebuilds t from a default Object. The copy is taken first because the reset wipes t; only the
// watermark case takes its image and name back from that copy, so a watermark template keeps its
// loaded picture when it is refilled.
void FillTemplate(Tool tool, const ToolPages& pages, Object& t) {
  const ToolPage& g = pages[tool];
  const Object keep_image = t;
  t = Object{};
  // Pen and brush start solid; the cases below turn off the ones their tool does not use.
  t.pen_solid = true;
  t.brush_solid = true;
  // The eraser case below overrides this with 255 and drops the shadow.
  t.opacity = OpacityFromPercent(g.opacity_percent);
  t.shadow = Shadow{g.shadow, g.shadow_values};
  // Clamped again because the pages may have been edited after loading. For example, width 0 on
  // the line page still gives a 1-pixel line.
  const int w = std::clamp(g.width, MinWidth(tool), 60);
  // Turns the page's style into start and end decorations; only line, pencil and right-angle use
  // it.
  auto decorate = [&] {
    const Decorations d = DecorationsOfStyle(g.style);
    t.start = d.start, t.end = d.end;
  };
  switch (tool) {
    case Tool::kText:
      t.shape = Shape::kTextBox;
      // The brush follows the Background tick. Both the pen and the border are solid only when the
      // width is above 0, so width 0 gives a borderless box. pen_colour carries the text colour,
      // while the border has its own colour.
      t.brush_solid = g.background;
      t.brush_colour = g.fill;
      t.text_border_colour = g.colour;
      t.pen_width = w;
      t.text_border_solid = w > 0;
      t.pen_solid = w > 0;
      // Rounded corners are recorded as the object's name kRoundName, not in a separate field.
      if (g.round) t.name = kRoundName;
      t.font = pages.text_font;
      t.align = pages.text_align;
      t.pen_colour = pages.text_colour;
      t.line_spacing = pages.text_spacing;
      break;
    case Tool::kLine:
      t.shape = Shape::kLine;
      t.pen_colour = t.brush_colour = g.colour;
      t.pen_width = w;
      decorate();
      break;
    case Tool::kPencil:
    case Tool::kRightAngle:
      t.shape = Shape::kPolyline;
      t.pen_colour = t.brush_colour = g.colour;
      t.pen_width = w;
      // Pencil and right-angle share the polyline shape; only this flag tells them apart.
      t.right_angle = tool == Tool::kRightAngle;
      decorate();
      break;
    case Tool::kRect:
    case Tool::kRectFilled:
      t.shape = Shape::kBox;
      t.pen_colour = g.colour;
      t.pen_width = w;
      // Outline and filled versions differ only in brush_solid. Width 0, which MinWidth allows
      // only for the filled tool, turns the pen off.
      t.brush_solid = tool == Tool::kRectFilled;
      t.brush_colour = g.fill;
      t.pen_solid = w > 0;
      if (g.round) t.name = kRoundName;
      break;
    case Tool::kEllipse:
    case Tool::kEllipseFilled:
      t.shape = Shape::kEllipse;
      t.pen_colour = g.colour;
      t.pen_width = w;
      t.brush_solid = tool == Tool::kEllipseFilled;
      t.brush_colour = g.fill;
      t.pen_solid = w > 0;
      break;
    // A box highlighter whose colour is the page's fill. Its pen is fixed at width 3 and 0x0000FF,
    // whatever the page holds.
    case Tool::kMarker:
      t.shape = Shape::kBox;
      t.highlighter = true;
      t.brush_colour = g.fill;
      t.pen_width = 3;
      t.pen_colour = 0x0000FF;
      t.blur = g.blur;
      break;
    case Tool::kLineMarker:
      t.shape = Shape::kPolyline;
      t.highlighter = true;
      t.pen_colour = t.brush_colour = g.colour;
      t.pen_width = w;
      t.blur = g.blur;
      break;
    // The pages hold no picture, so the image and name come from the template as it was before the
    // reset.
    case Tool::kWatermark:
      t.shape = Shape::kImage;
      t.brush_solid = g.background;
      t.image = keep_image.image;
      t.name = keep_image.name;
      break;
    case Tool::kNumber:
      t.shape = Shape::kImage;
      t.number = true;
      // The brush is not painted, but brush_colour still carries the background colour, which the
      // stamp bitmap uses. The value is clamped to 0..99.
      t.brush_solid = false;
      t.pen_colour = g.colour;
      t.brush_colour = g.fill;
      t.number_style = RepairStampStyle(pages.number_style);
      t.number_size = RepairStampSize(pages.number_size);
      t.number_text_colour = pages.number_text_colour;
      t.number_value = std::clamp(pages.number_value, 0, 99);
      break;
    case Tool::kEraser:
      t.shape = Shape::kPolyline;
      t.eraser = true;
      t.pen_colour = t.brush_colour = g.colour;
      t.pen_width = w;
      // The eraser is always fully opaque and never has a shadow, whatever the page says. Its blur
      // flag also turns on highlighter.
      t.opacity = 255;
      t.shadow = Shadow{};
      t.blur = g.blur;
      t.highlighter = g.blur;
      break;
  }
}

}  // namespace cv::draw
