#pragma once
// UTF-8 <-> UTF-16 conversion. Text inside the program is UTF-16 (as Windows keeps it);
// UTF-8 is used at the edges (files, logs, tests). Invalid sequences become U+FFFD.
#include <string>
#include <string_view>

namespace cv {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// ASCII-only case folding, as Windows compares file names and switches in the Latin range.
char16_t AsciiLower(char16_t c);
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace cv
