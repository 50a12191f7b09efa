/*
 * Converts settings values to one line of text and back. UnescapeText reads the form EscapeText
 * writes: UTF-8, with backslash escapes for the backslash, line breaks, tab, other control
 * characters and unpaired surrogates. FormatNumber and ParseNumber do the same for typed numbers,
 * picking the form by ValueType, while FormatStreamValue renders a raw stored value.
 */
#include "value_text.h"

#include <charconv>
#include <cstdio>

#include "core/base/utf.h"
#include "core/settings/ascii_text.h"
#include "core/settings/colour_names.h"

namespace cv {

namespace {

constexpr std::string_view kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Takes an optional sign and a 0x, 0X or $ hex prefix: "$FF" gives 255, "-0x10" gives -16. At most
// 12 digits are allowed, so the int64 cannot overflow and callers do the 32-bit range check. A
// bare "0x" is read as decimal and fails at the x.
std::optional<int64_t> ParseInteger(std::string_view s) {
  s = TrimBlanks(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 12) return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return negative ? -v : v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapeText(std::u16string_view text) {
  std::string out;
  char buf[8];
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\') {
      out += "\\\\";
    } else if (c == u'\r') {
      out += "\\r";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // Other control characters take two hex digits: 0x01 gives \x01 and DEL gives \x7F.
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      out += buf;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += Utf16ToUtf8(text.substr(i, 2));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += Utf16ToUtf8(text.substr(i, 1));
    }
  }
  return out;
}

std::optional<std::u16string> UnescapeText(std::string_view line) {
  std::u16string out;
  // Plain bytes are gathered and converted together so a multi-byte UTF-8 sequence is never split;
  // flush runs before each escape to keep the order.
  std::string pending;  // plain UTF-8 waiting to be converted
  auto flush = [&] {
    out += Utf8ToUtf16(pending);
    pending.clear();
  };
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      pending.push_back(line[i]);
      continue;
    }
    // A backslash at the end of the line, an unknown escape letter, too few digits or a non-hex
    // digit make the whole line invalid.
    if (++i >= line.size()) return std::nullopt;
    flush();
    switch (line[i]) {
      case '\\': out.push_back(u'\\'); break;
      case 'r': out.push_back(u'\r'); break;
      case 'n': out.push_back(u'\n'); break;
      case 't': out.push_back(u'\t'); break;
      case 'x':
      case 'u': {
        const size_t digits = line[i] == 'x' ? 2 : 4;
        if (line.size() - i - 1 < digits) return std::nullopt;
        unsigned v = 0;
        for (size_t k = 1; k <= digits; ++k) {
          const int d = HexDigit(line[i + k]);
          if (d < 0) return std::nullopt;
          v = v * 16 + d;
        }
        // Both escapes give exactly one UTF-16 unit, and \x takes any value: "a\x41" reads as
        // u"aA".
        out.push_back(static_cast<char16_t>(v));
        i += digits;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  flush();
  return out;
}

std::string FormatStreamValue(const StreamValue& v, const AnsiCodec* ansi) {
  switch (v.tag) {
    case ValueTag::kInt8:
    case ValueTag::kInt16:
    case ValueTag::kInt32:
      return std::to_string(v.integer);
    case ValueTag::kIdent:
      // Each byte becomes one code unit of 0 to 255 before escaping; set elements are treated the
      // same and joined as [a,b].
      return EscapeText(std::u16string(v.bytes.begin(), v.bytes.end()));
    case ValueTag::kFalse:
      return "false";
    case ValueTag::kTrue:
      return "true";
    case ValueTag::kSet: {
      std::string out = "[";
      for (size_t i = 0; i < v.elements.size(); ++i) {
        if (i) out += ",";
        out += EscapeText(std::u16string(v.elements[i].begin(), v.elements[i].end()));
      }
      return out + "]";
    }
    default:
      // A value TextOf yields no text for shows as an empty line.
      return EscapeText(TextOf(v, ansi).value_or(u""));
  }
}

std::string FormatNumber(ValueType type, int32_t value) {
  switch (type) {
    case ValueType::kBool:
      return value ? "true" : "false";
    case ValueType::kColour: {
      if (auto name = ColourToIdent(value)) return std::string(*name);
      char buf[16];
      // An unnamed colour prints all 32 bits as unsigned hex, so -1 gives 0xFFFFFFFF.
      std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(value));
      return buf;
    }
    case ValueType::kFontStyles: {
      std::string out = "[";
      // Only bits 0 to 3 are named and the rest are dropped: 5 gives [fsBold,fsUnderline], 0 gives
      // [].
      for (int i = 0; i < 4; ++i) {
        if (!(value & (1 << i))) continue;
        if (out.size() > 1) out += ",";
        out += kFontStyleNames[i];
      }
      return out + "]";
    }
    default:
      return std::to_string(value);
  }
}

std::optional<int32_t> ParseNumber(ValueType type, std::string_view text) {
  text = TrimBlanks(text);
  switch (type) {
    case ValueType::kBool:
      if (SameIgnoringAsciiCase(text, "true") || text == "1") return 1;
      if (SameIgnoringAsciiCase(text, "false") || text == "0") return 0;
      return std::nullopt;
    case ValueType::kInt: {
      auto v = ParseInteger(text);
      if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
      return static_cast<int32_t>(*v);
    }
    case ValueType::kColour: {
      if (auto c = IdentToColour(text)) return *c;
      auto v = ParseInteger(text);
      // Values up to UINT32_MAX are allowed so 0xFF000000 (4278190080) fits; its bits are kept,
      // making the int32 negative.
      if (!v || *v < INT32_MIN || *v > int64_t{UINT32_MAX}) return std::nullopt;
      return static_cast<int32_t>(static_cast<uint32_t>(*v));
    }
    case ValueType::kFontStyles: {
      // Brackets are optional but only as a pair. Names match in any case, a repeated name just
      // sets its bit again, and an empty list or a trailing comma is accepted; an empty name
      // between two commas fails.
      if (text.starts_with("[") && text.ends_with("]")) text = text.substr(1, text.size() - 2);
      int32_t bits = 0;
      while (!TrimBlanks(text).empty()) {
        const size_t comma = text.find(',');
        const std::string_view name = TrimBlanks(text.substr(0, comma));
        int found = -1;
        for (int i = 0; i < 4; ++i)
          if (SameIgnoringAsciiCase(name, kFontStyleNames[i])) found = i;
        if (found < 0) return std::nullopt;
        bits |= 1 << found;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
      }
      return bits;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace cv
