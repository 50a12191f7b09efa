#pragma once
// The user's texts (core/text/texts.inc) as the API's wide strings. Every entry is a literal, so
// the pointers are null-terminated and live for the whole run.
#include <string>

#include "core/text/texts.h"

namespace cv::win {

namespace text_table {
inline constexpr const wchar_t* kWideTexts[] = {
#define CV_TEXT(id, text) L"" text,
#include "core/text/texts.inc"
#undef CV_TEXT
};
static_assert(std::size(kWideTexts) == kTextCount);
}  // namespace text_table

constexpr const wchar_t* UiText(TextId id) { return text_table::kWideTexts[static_cast<size_t>(id)]; }

// FormatText's result as a wide string.
std::wstring FormatUiText(TextId id, std::initializer_list<std::wstring_view> args);

}  // namespace cv::win
