/*
 * Turns colours held as 0x00BBGGRR into their three text forms and back from the result window's
 * fields. It also places the readout panel on a monitor and converts between colours and the HSV
 * box's values. NextPanelPlace decides the panel's corner, and PanelRectAt turns a corner into a
 * rectangle.
 */
#include "core/tools/colour_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cv {
namespace {

int Red(uint32_t c) { return static_cast<int>(c & 0xFF); }
int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
uint32_t Make(int r, int g, int b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

// Widens each byte as it stands; the callers pass only snprintf output made of digits, commas and
// hex letters.
std::u16string Ascii(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += static_cast<char16_t>(*s);
  return out;
}

}  // namespace

std::u16string ColourRgbText(uint32_t colour) {
  char text[32];
  std::snprintf(text, sizeof text, "%d,%d,%d", Red(colour), Green(colour), Blue(colour));
  return Ascii(text);
}

std::u16string ColourDecimalText(uint32_t colour) {
  char text[32];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(colour & 0xFFFFFF));
  return Ascii(text);
}

std::u16string ColourHexText(uint32_t colour) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X%02X%02X", Red(colour), Green(colour), Blue(colour));
  return Ascii(text);
}

// Every value other than 1 and 2, 0 included, gives the hexadecimal form.
std::u16string ColourTextForDestination(uint32_t colour, int destination) {
  if (destination == 1) return ColourRgbText(colour);
  if (destination == 2) return ColourDecimalText(colour);
  return ColourHexText(colour);
}

// Spaces may surround the digits. Any other character, an empty field or a sign gives 255. For
// example, " 300 " reads 300 and is limited to 255, and "12a" gives 255.
int ColourFieldValue(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool digits = false;
  long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    digits = true;
    // The cap at a million while reading keeps a long run of digits from overflowing `long`.
    value = std::min<long>(value * 10 + (text[i] - u'0'), 1000000);
  }
  while (i < text.size() && text[i] == u' ') ++i;
  if (!digits || i != text.size()) return 255;
  return static_cast<int>(std::min<long>(value, 255));
}

uint32_t ColourFromFields(std::u16string_view red, std::u16string_view green, std::u16string_view blue) {
  return Make(ColourFieldValue(red), ColourFieldValue(green), ColourFieldValue(blue));
}

geo::Rect PanelRectAt(const geo::Rect& monitor, geo::Size panel, PanelCorner corner) {
  if (corner == PanelCorner::kTopLeft) return geo::Rect::FromSize(monitor.left, monitor.top, panel.width, panel.height);
  return geo::Rect::FromSize(monitor.right - panel.width, monitor.bottom - panel.height, panel.width, panel.height);
}

PanelPlace NextPanelPlace(const geo::Rect& panel, PanelCorner corner, bool visible, geo::Point pointer) {
  PanelPlace place;
  place.corner = corner;
  place.visible = visible;
  // Growing the rectangle by 50 on each side turns "near the panel" into a plain containment test.
  if (panel.Inflate(50, 50).Contains(pointer)) {
    place.corner = corner == PanelCorner::kTopLeft ? PanelCorner::kBottomRight : PanelCorner::kTopLeft;
    place.visible = true;
    place.moved = true;
  } else if (!visible) {
    place.corner = PanelCorner::kBottomRight;
    place.visible = true;
    place.moved = true;
  }
  return place;
}

Hsv ColourToHsv(uint32_t colour) {
  const int r = Red(colour), g = Green(colour), b = Blue(colour);
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  Hsv hsv;
  hsv.v = max;
  // Adding half the divisor rounds the saturation to nearest. For example, 255,128,0 has max 255
  // and min 0, so s is 255 and v is 255.
  hsv.s = max == 0 ? 0 : (255 * (max - min) + max / 2) / max;
  if (max == min) return hsv;
  const double d = max - min;
  double h = 0;
  // Continuing 255,128,0: red is the largest, so h = 60 x 128 / 255 = 30.1, which rounds to 30.
  if (max == r) {
    h = 60.0 * (g - b) / d;
  } else if (max == g) {
    h = 60.0 * (2.0 + (b - r) / d);
  } else {
    h = 60.0 * (4.0 + (r - g) / d);
  }
  if (h < 0) h += 360.0;
  hsv.h = static_cast<int>(std::lround(h)) % 360;
  return hsv;
}

uint32_t HsvToColour(const Hsv& in) {
  // Any hue, negative ones included, is brought into 0..359, and saturation and value are clamped
  // to 0..255.
  const int h = ((in.h % 360) + 360) % 360;
  const double s = std::clamp(in.s, 0, 255) / 255.0;
  const double v = std::clamp(in.v, 0, 255);
  if (s <= 0) {
    const int grey = static_cast<int>(std::lround(v));
    return Make(grey, grey, grey);
  }
  const double sector = h / 60.0;
  const int i = static_cast<int>(sector);
  const double f = sector - i;
  // Going back from h 30, s 255, v 255: sector 0.5, i 0, f 0.5, p 0 and t 127.5, which round to
  // the colour 255,128,0 again.
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    // Sector 5 covers hues 300..359.
    default: r = v; g = p; b = q; break;
  }
  return Make(static_cast<int>(std::lround(r)), static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b)));
}

}  // namespace cv
