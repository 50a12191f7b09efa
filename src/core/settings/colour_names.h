#pragma once
// Colour values 0x00BBGGRR and the identifiers the settings files use for the named ones.
#include <cstdint>
#include <optional>
#include <string_view>

namespace cv {

inline constexpr int32_t kClBlack = 0x000000;
inline constexpr int32_t kClRed = 0x0000FF;
inline constexpr int32_t kClYellow = 0x00FFFF;
inline constexpr int32_t kClBlue = 0xFF0000;
inline constexpr int32_t kClWhite = 0xFFFFFF;
inline constexpr int32_t kClNone = 0x1FFFFFFF;
inline constexpr int32_t kClDefault = 0x20000000;
// A system colour is this bit plus the Windows system colour index.
inline constexpr int32_t kSystemColourBit = INT32_MIN;

inline constexpr bool IsSystemColour(int32_t colour) { return colour < 0; }

// The identifier written for a colour, if it has one ("clRed", "clBtnFace", "clNone"...).
std::optional<std::string_view> ColourToIdent(int32_t colour);
// The colour of an identifier; letter case is ignored as the stream reader always did.
std::optional<int32_t> IdentToColour(std::string_view ident);

}  // namespace cv
