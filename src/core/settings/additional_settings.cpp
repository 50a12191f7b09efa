/*
 * Turns the bytes of the settings file into the five switches. The bytes are first decoded to
 * UTF-16 by their byte-order mark, else by the ANSI codec, then walked line by line while tracking
 * whether the last section header named AdditionalSettings. Inside that section each key=value
 * line is matched against the switch table, ignoring letter case, and the first value found for a
 * key is kept upper-cased. Only after the whole text is read does each switch flip from its
 * default, and only when its kept value equals its word exactly.
 */
#include "core/settings/additional_settings.h"

#include <optional>
#include <string>

#include "core/base/utf.h"
#include "core/settings/settings_platform.h"

namespace cv {

namespace {

std::u16string DecodeIniText(std::string_view b, const AnsiCodec* ansi) {
  // The bytes FF FE mark UTF-16LE; a lone trailing byte is dropped by the i + 1 < size bound, and
  // EF BB BF marks UTF-8.
  if (b.size() >= 2 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xFE) {
    std::u16string out;
    out.reserve((b.size() - 2) / 2);
    for (size_t i = 2; i + 1 < b.size(); i += 2)
      out.push_back(static_cast<char16_t>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8));
    return out;
  }
  if (b.starts_with("\xEF\xBB\xBF")) return Utf8ToUtf16(b.substr(3));
  if (ansi) return ansi->Decode(b);
  // Without a codec only the ASCII part matters: the switch words are ASCII.
  std::u16string out;
  out.reserve(b.size());
  // Non-ASCII bytes become U+FFFD, so they can never match a key, a section name or a switch word.
  for (char c : b) out.push_back(static_cast<uint8_t>(c) < 0x80 ? c : u'\uFFFD');
  return out;
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

std::u16string AsciiUpper(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

}  // namespace

AdditionalSettings ParseAdditionalSettings(std::string_view fileBytes, const AnsiCodec* ansi) {
  const std::u16string text = DecodeIniText(fileBytes, ansi);

  struct Switch {
    std::u16string_view key;
    std::u16string_view word;  // the value that changes the switch
    bool AdditionalSettings::*field;
    std::optional<std::u16string> value;  // the first value found wins
  };
  Switch switches[] = {
      {u"SupportBMP", u"NO", &AdditionalSettings::supportBmp, {}},
      {u"DefaultScreenPositionLowerRight", u"YES", &AdditionalSettings::defaultScreenPositionLowerRight, {}},
      {u"DefaultDrawFunctionIsText", u"YES", &AdditionalSettings::defaultDrawFunctionIsText, {}},
      {u"TABJumpingInDraw", u"YES", &AdditionalSettings::tabJumpingInDraw, {}},
      {u"UseActualFileNameInExternalEditor", u"YES", &AdditionalSettings::useActualFileNameInExternalEditor, {}},
  };

  bool inSection = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = Trim(std::u16string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const size_t close = line.find(u']');
      // A header without ']' also ends the section; the name between the brackets is trimmed, so
      // "[ additionalsettings ]" still counts.
      inSection = close != std::u16string_view::npos &&
                  EqualsIgnoreAsciiCase(Trim(line.substr(1, close - 1)), u"AdditionalSettings");
      continue;
    }
    if (!inSection) continue;
    const size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    const std::u16string_view key = Trim(line.substr(0, eq));
    std::u16string_view value = Trim(line.substr(eq + 1));
    // One pair of matching quotes is removed, so "yes" and 'YES' both end up as YES after
    // upper-casing; "YES' keeps its quotes and changes nothing.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
      value = value.substr(1, value.size() - 2);
    for (auto& s : switches)
      if (!s.value && EqualsIgnoreAsciiCase(key, s.key)) s.value = AsciiUpper(value);
  }

  AdditionalSettings result;
  for (const auto& s : switches)
    if (s.value && *s.value == s.word) result.*(s.field) = !(result.*(s.field));
  return result;
}

}  // namespace cv
