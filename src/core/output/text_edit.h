#pragma once
// Small text operations shared by the naming and list code of this folder.
#include <string>
#include <string_view>
#include <vector>

namespace cv::output_text {

// Replaces every occurrence of `token` (ASCII letters compared without case) by `value`, scanning
// left to right; the inserted value is not searched again.
std::u16string ReplaceAllIgnoreCase(std::u16string_view text, std::u16string_view token,
                                    std::u16string_view value);
bool ContainsIgnoreCase(std::u16string_view text, std::u16string_view token);

// Blanks and control characters off both ends, as the input boxes and settings do.
std::u16string_view TrimBlanks(std::u16string_view text);

// Lines as a string list reads them: CR LF, a lone LF or a lone CR ends a line; a final line break
// does not start an empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text);
std::u16string JoinLines(const std::vector<std::u16string>& lines);  // CR LF between lines

// At most `count` UTF-16 units from the start, never ending inside a surrogate pair.
std::u16string_view TakePrefix(std::u16string_view text, size_t count);

// Decimal digits, at least `width` characters with leading zeros; a longer number is kept whole.
std::u16string ZeroPadded(long long value, size_t width);

}  // namespace cv::output_text
