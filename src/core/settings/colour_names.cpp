/*
 * Maps colour values to the identifiers stored in settings files and back, through one fixed table
 * searched from the front in both directions. Plain colours are 0x00BBGGRR literals, system
 * colours carry the sign bit plus an index, and two further values stand for none and default.
 * Writing takes the first entry with an equal value; reading compares names ignoring ASCII letter
 * case.
 */
#include "core/settings/colour_names.h"

#include <array>

#include "core/settings/ascii_text.h"

namespace cv {

namespace {

struct NamedColour {
  std::string_view name;
  int32_t value;
};

// Sys(5) is INT32_MIN | 5, a negative number, so IsSystemColour holds for every such entry; index
// 25 has no name in the table.
constexpr int32_t Sys(int index) { return kSystemColourBit | index; }

constexpr std::array kNamedColours = {
    NamedColour{"clBlack", 0x000000},       NamedColour{"clMaroon", 0x000080},
    NamedColour{"clGreen", 0x008000},       NamedColour{"clOlive", 0x008080},
    NamedColour{"clNavy", 0x800000},        NamedColour{"clPurple", 0x800080},
    NamedColour{"clTeal", 0x808000},        NamedColour{"clGray", 0x808080},
    NamedColour{"clSilver", 0xC0C0C0},      NamedColour{"clRed", 0x0000FF},
    NamedColour{"clLime", 0x00FF00},        NamedColour{"clYellow", 0x00FFFF},
    NamedColour{"clBlue", 0xFF0000},        NamedColour{"clFuchsia", 0xFF00FF},
    NamedColour{"clAqua", 0xFFFF00},        NamedColour{"clWhite", 0xFFFFFF},
    NamedColour{"clMoneyGreen", 0xC0DCC0},  NamedColour{"clSkyBlue", 0xF0CAA6},
    NamedColour{"clCream", 0xF0FBFF},       NamedColour{"clMedGray", 0xA4A0A0},
    NamedColour{"clScrollBar", Sys(0)},     NamedColour{"clBackground", Sys(1)},
    NamedColour{"clActiveCaption", Sys(2)}, NamedColour{"clInactiveCaption", Sys(3)},
    NamedColour{"clMenu", Sys(4)},          NamedColour{"clWindow", Sys(5)},
    NamedColour{"clWindowFrame", Sys(6)},   NamedColour{"clMenuText", Sys(7)},
    NamedColour{"clWindowText", Sys(8)},    NamedColour{"clCaptionText", Sys(9)},
    NamedColour{"clActiveBorder", Sys(10)}, NamedColour{"clInactiveBorder", Sys(11)},
    NamedColour{"clAppWorkSpace", Sys(12)}, NamedColour{"clHighlight", Sys(13)},
    NamedColour{"clHighlightText", Sys(14)}, NamedColour{"clBtnFace", Sys(15)},
    NamedColour{"clBtnShadow", Sys(16)},    NamedColour{"clGrayText", Sys(17)},
    NamedColour{"clBtnText", Sys(18)},      NamedColour{"clInactiveCaptionText", Sys(19)},
    NamedColour{"clBtnHighlight", Sys(20)}, NamedColour{"cl3DDkShadow", Sys(21)},
    NamedColour{"cl3DLight", Sys(22)},      NamedColour{"clInfoText", Sys(23)},
    NamedColour{"clInfoBk", Sys(24)},       NamedColour{"clHotLight", Sys(26)},
    NamedColour{"clGradientActiveCaption", Sys(27)},
    NamedColour{"clGradientInactiveCaption", Sys(28)},
    NamedColour{"clMenuHighlight", Sys(29)}, NamedColour{"clMenuBar", Sys(30)},
    NamedColour{"clNone", kClNone},         NamedColour{"clDefault", kClDefault},
};

}  // namespace

std::optional<std::string_view> ColourToIdent(int32_t colour) {
  // A value missing from the table, such as 0x123456 or Sys(25), gets no identifier; ColourValue
  // then writes it as an integer.
  for (const auto& c : kNamedColours)
    if (c.value == colour) return c.name;
  return std::nullopt;
}

std::optional<int32_t> IdentToColour(std::string_view ident) {
  for (const auto& c : kNamedColours)
    if (SameIgnoringAsciiCase(c.name, ident)) return c.value;
  return std::nullopt;
}

}  // namespace cv
