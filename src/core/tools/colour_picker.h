#pragma once
// The colour picker's arithmetic: a colour's three text forms, reading the result window's fields,
// the loupe's source block, where the readout panel sits, and the HSV box's conversions.
// Colours are 0x00BBGGRR (red in the low byte).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/geometry/geometry.h"

namespace cv {

// "255,128,0"; "16711680" for pure blue; "0000FF" for pure blue.
std::u16string ColourRgbText(uint32_t colour);
std::u16string ColourDecimalText(uint32_t colour);
std::u16string ColourHexText(uint32_t colour);
// The text form the setting chooses: 1 RGB, 2 decimal, anything else but 0 hexadecimal (0 means
// the result window, which shows all three).
std::u16string ColourTextForDestination(uint32_t colour, int destination);

// A red, green or blue field of the result window: its number limited to 0..255; a field that is
// not a number counts as 255.
int ColourFieldValue(std::u16string_view text);
uint32_t ColourFromFields(std::u16string_view red, std::u16string_view green, std::u16string_view blue);

// The loupe shows the 20 x 16 block of the frozen screen whose top-left corner is this, 14 times
// enlarged (the pixel under the pointer at 140, 112).
inline constexpr int kLoupeZoom = 14;
inline constexpr int kLoupeBlockWidth = 20;
inline constexpr int kLoupeBlockHeight = 16;
inline geo::Point LoupeSource(geo::Point pointer) { return {pointer.x - 10, pointer.y - 8}; }

// Where the readout panel goes as the pointer moves (screen coordinates).
enum class PanelCorner { kBottomRight, kTopLeft };
struct PanelPlace {
  PanelCorner corner = PanelCorner::kBottomRight;
  bool visible = true;
  bool moved = false;  // it changed corner or monitor: hide, repaint, show again
};
// `panel` is the panel's rectangle where it stands now; the
// pointer coming within 50 pixels of it sends it to the other corner: the top-left unless it is
// already at the top, else back to the bottom right.
// A hidden panel (after a pick of the monitor, say) shows again at the bottom right once the pointer
// is farther away.
PanelPlace NextPanelPlace(const geo::Rect& panel, PanelCorner corner, bool visible, geo::Point pointer);
// The panel's rectangle at a corner of a monitor.
geo::Rect PanelRectAt(const geo::Rect& monitor, geo::Size panel, PanelCorner corner);

// Hue 0..359, saturation and value 0..255, as the HSV box uses them.
struct Hsv {
  int h = 0;
  int s = 0;
  int v = 0;
};
Hsv ColourToHsv(uint32_t colour);
uint32_t HsvToColour(const Hsv& hsv);

}  // namespace cv
