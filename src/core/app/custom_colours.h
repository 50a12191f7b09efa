#pragma once
// The sixteen custom colours of the colour dialog, kept in the settings as text: one line
// "ColorA=BBGGRR" .. "ColorP=BBGGRR" per colour (hexadecimal colour value). Missing or broken lines
// give white, as an untouched dialog shows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cv {

using CustomColours = std::array<uint32_t, 16>;

CustomColours ParseCustomColours(std::u16string_view text);
std::u16string FormatCustomColours(const CustomColours& colours);

}  // namespace cv
