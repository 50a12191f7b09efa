/*
 * Case-blind search and replace, trimming, line splitting and joining, surrogate-aware cutting and
 * zero padding over UTF-16 text; the replace and contains calls share one linear scan that
 * compares ASCII letters without case.
 */
#include "core/output/text_edit.h"

#include "core/base/utf.h"

namespace cv::output_text {

namespace {

size_t FindIgnoreCase(std::u16string_view text, std::u16string_view token, size_t from) {
  // An empty token is never found, so replacing it returns the text unchanged; a token longer than
  // the text is answered at once.
  if (token.empty() || token.size() > text.size()) return std::u16string_view::npos;
  for (size_t i = from; i + token.size() <= text.size(); ++i)
    if (EqualsIgnoreAsciiCase(text.substr(i, token.size()), token)) return i;
  return std::u16string_view::npos;
}

// Every unit up to U+0020 counts, so tabs, CR, LF and NUL are trimmed like spaces.
bool IsBlank(char16_t c) { return c <= u' '; }

}  // namespace

std::u16string ReplaceAllIgnoreCase(std::u16string_view text, std::u16string_view token,
                                    std::u16string_view value) {
  std::u16string out;
  size_t pos = 0;
  for (size_t hit = FindIgnoreCase(text, token, 0); hit != std::u16string_view::npos;
       hit = FindIgnoreCase(text, token, pos)) {
    out.append(text.substr(pos, hit - pos));
    out.append(value);
    // Going on after the whole match means overlapping hits are not replaced: "aaa" with token
    // "aa" becomes the value followed by "a".
    pos = hit + token.size();
  }
  out.append(text.substr(pos));
  return out;
}

bool ContainsIgnoreCase(std::u16string_view text, std::u16string_view token) {
  return FindIgnoreCase(text, token, 0) != std::u16string_view::npos;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.emplace_back(text.substr(start, i - start));
      ++i;
      // A CR directly followed by LF is one break, so "a" CR LF CR LF "b" gives "a", "" and "b";
      // an empty text gives no lines at all.
      if (c == u'\r' && i < text.size() && text[i] == u'\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::u16string JoinLines(const std::vector<std::u16string>& lines) {
  std::u16string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append(u"\r\n");
    out.append(lines[i]);
  }
  return out;
}

std::u16string_view TakePrefix(std::u16string_view text, size_t count) {
  if (text.size() <= count) return text;
  // A high surrogate that would be the last unit kept is dropped with its pair: with count 3 and a
  // pair starting at index 2, only 2 units are returned.
  if (count > 0 && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
  return text.substr(0, count);
}

std::u16string ZeroPadded(long long value, size_t width) {
  // Work on the magnitude as unsigned so the most negative value needs no special case.
  const bool negative = value < 0;
  unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  // The sign counts towards the width, so "-5" in a run of four reads "-005".
  const size_t used = digits.size() + (negative ? 1 : 0);
  // No padding is added when the digits already fill the width: 12345 with width 3 stays "12345".
  if (used < width) digits.insert(0, width - used, u'0');
  if (negative) digits.insert(digits.begin(), u'-');
  return digits;
}

}  // namespace cv::output_text
