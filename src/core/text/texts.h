#pragma once
// The user's texts, in one table keyed by name (the entries are in texts.inc). The Win32 side
// reads the same table as wide strings through common/ui_text.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cv {

enum class TextId : uint16_t {
#define CV_TEXT(id, text) id,
#include "core/text/texts.inc"
#undef CV_TEXT
};

namespace text_table {
inline constexpr std::u16string_view kTexts[] = {
#define CV_TEXT(id, text) u"" text,
#include "core/text/texts.inc"
#undef CV_TEXT
};
inline constexpr std::string_view kNames[] = {
#define CV_TEXT(id, text) #id,
#include "core/text/texts.inc"
#undef CV_TEXT
};
}  // namespace text_table

inline constexpr size_t kTextCount = std::size(text_table::kTexts);

constexpr std::u16string_view Text(TextId id) { return text_table::kTexts[static_cast<size_t>(id)]; }
// The id's name ("kNotAvailableYet"), and back: for tests and tools that name texts.
constexpr std::string_view TextName(TextId id) { return text_table::kNames[static_cast<size_t>(id)]; }
std::optional<TextId> TextIdNamed(std::string_view name);

// The text with "%1%", "%2%", ... replaced by the arguments in order.
std::u16string FormatText(TextId id, std::span<const std::u16string_view> args);
inline std::u16string FormatText(TextId id, std::initializer_list<std::u16string_view> args) {
  return FormatText(id, std::span<const std::u16string_view>(args.begin(), args.size()));
}

}  // namespace cv
