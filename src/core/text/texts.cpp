/*
 * Looks up a text by its id's name and fills a text's numbered placeholders with arguments.
 */
#include "core/text/texts.h"

namespace cv {

std::optional<TextId> TextIdNamed(std::string_view name) {
  for (size_t i = 0; i < kTextCount; ++i) {
    // Linear search with an exact, case-sensitive match.
    if (text_table::kNames[i] == name) return static_cast<TextId>(i);
  }
  return std::nullopt;
}

std::u16string FormatText(TextId id, std::span<const std::u16string_view> args) {
  const std::u16string_view pattern = Text(id);
  std::u16string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    // "%n%" with n from 1 to 9; anything else is copied as it stands.
    if (pattern[i] == u'%' && i + 2 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9' &&
        pattern[i + 2] == u'%') {
      const size_t n = static_cast<size_t>(pattern[i + 1] - u'1');
      // A placeholder with no matching argument becomes nothing. "%10%" is copied as it stands,
      // because its third character is not '%'.
      if (n < args.size()) out.append(args[n]);
      i += 2;
      continue;
    }
    out.push_back(pattern[i]);
  }
  return out;
}

}  // namespace cv
