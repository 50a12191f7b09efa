/*
 * Turns the sixteen custom colours into settings text and back. ParseCustomColours starts every
 * slot at white and overwrites only the slots whose line is well formed, so a missing, misspelt or
 * broken line leaves white. FormatCustomColours writes all sixteen lines, separated by CRLF, in
 * the form the parser reads back.
 */
#include "core/app/custom_colours.h"

namespace cv {

CustomColours ParseCustomColours(std::u16string_view text) {
  CustomColours colours;
  colours.fill(0xFFFFFF);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of(u"\r\n", pos);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view line = text.substr(pos, end - pos);
    // Skipping only one character after a "\r" leaves an empty line before the "\n" of a CRLF
    // pair; the length check below drops that line.
    pos = end + 1;
    // "ColorX=" followed by one to six hexadecimal digits.
    if (line.size() < 8 || line.size() > 13 || line.substr(0, 5) != u"Color" || line[6] != u'=') continue;
    const char16_t letter = line[5];
    // Only the capital letters A to P are accepted, one per slot; a lowercase letter is refused.
    if (letter < u'A' || letter > u'P') continue;
    uint32_t value = 0;
    bool valid = true;
    for (char16_t c : line.substr(7)) {
      int digit = -1;
      if (c >= u'0' && c <= u'9') digit = c - u'0';
      if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
      if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
      if (digit < 0) {
        valid = false;
        break;
      }
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    // A line with any non-hex character is ignored whole. Because at most six digits pass the
    // length check, the value never exceeds 0xFFFFFF.
    if (valid) colours[static_cast<size_t>(letter - u'A')] = value;
  }
  return colours;
}

std::u16string FormatCustomColours(const CustomColours& colours) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text;
  for (size_t i = 0; i < colours.size(); ++i) {
    if (i) text += u"\r\n";
    text += u"Color";
    text.push_back(static_cast<char16_t>(u'A' + i));
    text.push_back(u'=');
    // Writes six upper-case digits, from bit 20 down. Only the low 24 bits are written, so 0x12
    // becomes "000012".
    for (int shift = 20; shift >= 0; shift -= 4) text.push_back(kHex[(colours[i] >> shift) & 0xF]);
  }
  return text;
}

}  // namespace cv
