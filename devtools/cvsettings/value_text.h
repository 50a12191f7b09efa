#pragma once
// Settings values as one line of text, for dumping and setting them by hand. Texts are UTF-8 with
// backslash escapes (\\ \r \n \t \xHH for other control characters, \uHHHH for a lone surrogate),
// so every value fits one line and reads back exactly.
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/component_stream.h"
#include "core/settings/settings_schema.h"

namespace cv {

std::string EscapeText(std::u16string_view text);
std::optional<std::u16string> UnescapeText(std::string_view line);

// A stored value as it is in the file.
std::string FormatStreamValue(const StreamValue& value, const AnsiCodec* ansi);

// A typed value: bool true/false, int decimal, colour identifier or 0xAARRGGBB-style hex,
// font styles [fsBold,fsItalic].
std::string FormatNumber(ValueType type, int32_t value);
std::optional<int32_t> ParseNumber(ValueType type, std::string_view text);

}  // namespace cv
