#pragma once
// The tool pages' values: what each tool puts into the template of the next object, and how the
// pages are read from and written to the Draw-board settings.
#include <array>
#include <cstdint>
#include <string>

#include "core/draw/object.h"

namespace cv {
class TTextBoardSettings;
}

namespace cv::draw {

struct ToolPage {
  uint32_t colour = 0x0000FF;  // pen, border, highlighter or eraser colour
  uint32_t fill = 0xFFFFFF;    // background (brush) colour
  int width = 3;
  int style = 0;               // line decoration style
  bool round = false;
  int opacity_percent = 100;
  bool shadow = true;
  ShadowValues shadow_values;
  bool blur = false;
  bool background = true;      // text and watermark pages
};

struct ToolPages {
  std::array<ToolPage, kToolCount> page;
  ToolPage& operator[](Tool t) { return page[static_cast<size_t>(t)]; }
  const ToolPage& operator[](Tool t) const { return page[static_cast<size_t>(t)]; }
  // Text style.
  FontFormat text_font;
  uint32_t text_colour = 0;
  TextAlign text_align = TextAlign::kLeft;
  int text_spacing = 0;
  // Number stamps: border = colour, background = fill of the number page.
  int number_style = 0;
  int number_size = 1;
  uint32_t number_text_colour = 0xFFFFFF;
  int number_value = 1;
  std::u16string watermark_file;
  uint32_t fill_colour = 0xFFFFFF;            // the fill tool's colour
  uint32_t fill_selection_colour = 0xFFFFFF;  // the canvas page's fill
  bool anti_alias = true;
  std::u16string font_history;
};

ToolPages LoadToolPages(const TTextBoardSettings& s);
void SaveToolPages(const ToolPages& pages, TTextBoardSettings& s);

// The settings' alignment numbers: 0 left, 1 centre, 2 right, 3 justify.
TextAlign AlignFromSetting(int v);
int SettingFromAlign(TextAlign a);

// Resets the template and fills it from the tool's page.
void FillTemplate(Tool tool, const ToolPages& pages, Object& t);

// The width range a tool's page offers (filled shapes and text allow 0: no border).
int MinWidth(Tool tool);

}  // namespace cv::draw
