/*
 * Tests the colour picker helpers. Colours are held with red in the low byte. They can be shown as
 * red-green-blue numbers, as one decimal value or as hex in red-first order, and typed fields are
 * read leniently. The panel moves to the opposite corner when the pointer comes near. Also
 * covered: the point the loupe samples from, and converting to HSV and back within rounding.
 */
#include "core/tools/colour_picker.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

TEST(ColourPicker, TextForms) {
  struct Case {
    uint32_t colour;
    const char16_t* rgb;
    const char16_t* decimal;
    const char16_t* hex;
  };
  const Case cases[] = {
      {0x0000FF, u"255,0,0", u"255", u"FF0000"},
      {0xFF0000, u"0,0,255", u"16711680", u"0000FF"},
      {0x0080FF, u"255,128,0", u"33023", u"FF8000"},
      {0x000000, u"0,0,0", u"0", u"000000"},
      {0xFFFFFF, u"255,255,255", u"16777215", u"FFFFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourRgbText(c.colour), c.rgb);
    EXPECT_EQ(ColourDecimalText(c.colour), c.decimal);
    EXPECT_EQ(ColourHexText(c.colour), c.hex);
  }
  // Destination 1 gives the RGB text, 2 the decimal and 3 the hex. The value -4 also gives hex.
  EXPECT_EQ(ColourTextForDestination(0xFF0000, 1), u"0,0,255");
  EXPECT_EQ(ColourTextForDestination(0xFF0000, 2), u"16711680");
  EXPECT_EQ(ColourTextForDestination(0xFF0000, 3), u"0000FF");
  EXPECT_EQ(ColourTextForDestination(0xFF0000, -4), u"0000FF");
}

TEST(ColourPicker, FieldsReadLeniently) {
  EXPECT_EQ(ColourFieldValue(u"12"), 12);
  EXPECT_EQ(ColourFieldValue(u" 7 "), 7);
  // Numbers above 255 are clamped to 255. Empty, non-numeric and negative input all give 255.
  EXPECT_EQ(ColourFieldValue(u"300"), 255);  // limited like the arrows
  EXPECT_EQ(ColourFieldValue(u""), 255);     // not a number: 255
  EXPECT_EQ(ColourFieldValue(u"1a"), 255);
  EXPECT_EQ(ColourFieldValue(u"-3"), 255);
  // Red 0, green empty (255) and blue 16 give 0x10FF00.
  EXPECT_EQ(ColourFromFields(u"0", u"", u"16"), 0x10FF00u);
}

TEST(ColourPicker, PanelMovesAwayFromThePointer) {
  const geo::Rect monitor{0, 0, 1280, 800};
  const geo::Size size{284, 328};
  const geo::Rect bottom_right = PanelRectAt(monitor, size, PanelCorner::kBottomRight);
  // The bottom-right corner gives 1280 - 284 = 996 and 800 - 328 = 472.
  EXPECT_EQ(bottom_right, (geo::Rect{996, 472, 1280, 800}));
  EXPECT_EQ(PanelRectAt(monitor, size, PanelCorner::kTopLeft), (geo::Rect{0, 0, 284, 328}));

  // Far away: stays. Within 50 pixels: to the top left; there, near again: back.
  PanelPlace p = NextPanelPlace(bottom_right, PanelCorner::kBottomRight, true, {900, 400});
  EXPECT_FALSE(p.moved);
  // The pointer at (960, 440) is 36 pixels left of and 32 pixels above the panel at (996, 472),
  // which is within 50, so the panel moves to the top left.
  p = NextPanelPlace(bottom_right, PanelCorner::kBottomRight, true, {960, 440});
  EXPECT_TRUE(p.moved);
  EXPECT_EQ(p.corner, PanelCorner::kTopLeft);
  // The pointer at (320, 100) is 36 pixels right of the top-left panel's edge at 284, so the panel
  // moves back to the bottom right.
  p = NextPanelPlace(PanelRectAt(monitor, size, PanelCorner::kTopLeft), PanelCorner::kTopLeft, true, {320, 100});
  EXPECT_EQ(p.corner, PanelCorner::kBottomRight);
  // Hidden and far: shown at the bottom right.
  p = NextPanelPlace(PanelRectAt(monitor, size, PanelCorner::kTopLeft), PanelCorner::kTopLeft, false, {640, 400});
  EXPECT_TRUE(p.visible);
  EXPECT_EQ(p.corner, PanelCorner::kBottomRight);
}

TEST(ColourPicker, LoupeAndHsvRoundTrip) {
  // The loupe samples from 10 pixels left of and 8 pixels above the pointer.
  EXPECT_EQ(LoupeSource({100, 50}).x, 90);
  EXPECT_EQ(LoupeSource({100, 50}).y, 42);
  for (uint32_t c : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x808080u, 0x3C8AD2u, 0x000000u, 0xFFFFFFu}) {
    const uint32_t back = HsvToColour(ColourToHsv(c));
    for (int shift : {0, 8, 16}) {
      // Each channel may differ by up to 3 after the round trip, allowing for rounding in HSV.
      EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((c >> shift) & 0xFF), 3) << std::hex << c;
    }
  }
  EXPECT_EQ(ColourToHsv(0x0000FF).h, 0);
  // Red in the low byte gives hue 0; blue in the high byte gives 240.
  EXPECT_EQ(ColourToHsv(0xFF0000).h, 240);
  EXPECT_EQ(ColourToHsv(0x808080).s, 0);
}

}  // namespace
}  // namespace cv
