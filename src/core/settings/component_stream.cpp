/*
 * Reads and writes the binary component stream. The reader keeps a view of the bytes and a cursor
 * that only Take advances. Take refuses any count larger than what remains. ReadHeader comes
 * first, then NextProperty until it yields no value, then ReadEnd. The writer appends to a buffer
 * from its constructor on and remembers only the first error, which Finish reports instead of Add
 * failing. The free functions choose the compact form of a value when writing and accept every
 * form that fits a type when reading.
 */
#include "core/settings/component_stream.h"

#include <cstring>
#include <limits>

#include "core/base/utf.h"
#include "core/settings/colour_names.h"
#include "core/settings/settings_platform.h"

namespace cv {

namespace {

constexpr std::string_view kSignature = "TPF0";

std::string Hex2(uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Hex2(0x3A) gives "3A"; it names an unknown tag byte in an error.
  return std::string{kDigits[b >> 4], kDigits[b & 15]};
}

bool IsAscii(std::u16string_view s) {
  for (char16_t c : s)
    if (c >= 0x80) return false;
  return true;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

// Unpaired surrogates have no UTF-8 form; such text must keep its UTF-16 form to survive.
bool IsWellFormedUtf16(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
      // A high surrogate must be followed by a low one, which is then skipped: D83D DE00 passes,
      // while D800 followed by 0041 fails.
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- reading ----

Error ComponentStreamReader::Truncated() const {
  return Fail("settings stream ends early near offset " + std::to_string(pos_));
}

bool ComponentStreamReader::Take(size_t n, std::string_view* out) {
  // Comparing n with size - pos_ rather than pos_ + n with size means a huge n cannot overflow;
  // pos_ never passes data_.size(), so the subtraction cannot wrap either. On failure pos_ stays
  // where it was.
  if (n > data_.size() - pos_) return false;
  *out = data_.substr(pos_, n);
  pos_ += n;
  return true;
}

bool ComponentStreamReader::TakeByte(uint8_t* out) {
  std::string_view b;
  if (!Take(1, &b)) return false;
  *out = static_cast<uint8_t>(b[0]);
  return true;
}

bool ComponentStreamReader::TakeU32(uint32_t* out) {
  std::string_view b;
  if (!Take(4, &b)) return false;
  *out = static_cast<uint32_t>(static_cast<uint8_t>(b[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24;
  return true;
}

bool ComponentStreamReader::TakeShortString(std::string* out) {
  uint8_t len = 0;
  std::string_view s;
  // A length byte of 0 gives an empty string, which NextProperty and the set reader take as the
  // end of their list.
  if (!TakeByte(&len) || !Take(len, &s)) return false;
  out->assign(s);
  return true;
}

Status ComponentStreamReader::ReadHeader() {
  std::string_view sig;
  if (!Take(kSignature.size(), &sig) || sig != kSignature)
    return Fail("not a settings stream (no TPF0 signature)");
  if (!TakeShortString(&className_) || !TakeShortString(&objectName_)) return Truncated();
  return {};
}

Result<std::optional<StreamProperty>> ComponentStreamReader::NextProperty() {
  StreamProperty prop;
  if (!TakeShortString(&prop.name)) return Truncated();
  // An empty name ends the property list; ReadEnd is the next call.
  if (prop.name.empty()) return std::optional<StreamProperty>{};
  if (Status s = ReadValue(&prop.value); !s) return Fail(s.error() + " (property " + prop.name + ")");
  return std::optional<StreamProperty>{std::move(prop)};
}

Status ComponentStreamReader::ReadValue(StreamValue* v) {
  uint8_t tag = 0;
  if (!TakeByte(&tag)) return Truncated();
  // Any byte is cast to the tag; one that matches no case falls out of the switch to the error at
  // the end.
  v->tag = static_cast<ValueTag>(tag);
  std::string_view raw;
  switch (v->tag) {
    case ValueTag::kInt8:
      if (!Take(1, &raw)) return Truncated();
      // The byte is sign-extended, so FF reads as -1.
      v->integer = static_cast<int8_t>(raw[0]);
      return {};
    case ValueTag::kInt16:
      if (!Take(2, &raw)) return Truncated();
      // Low byte first, then sign-extended: FE FF reads as -2.
      v->integer = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(raw[0]) |
                                                              static_cast<uint8_t>(raw[1]) << 8));
      return {};
    case ValueTag::kInt32: {
      uint32_t u = 0;
      if (!TakeU32(&u)) return Truncated();
      v->integer = static_cast<int32_t>(u);
      return {};
    }
    case ValueTag::kString:
    case ValueTag::kIdent:
      if (!TakeShortString(&v->bytes)) return Truncated();
      return {};
    case ValueTag::kLString:
    case ValueTag::kUtf8String: {
      uint32_t len = 0;
      if (!TakeU32(&len)) return Truncated();
      // A length of up to 4 GiB is checked against the remaining bytes before anything is copied.
      if (!Take(len, &raw)) return Fail("string length " + std::to_string(len) + " runs past the end");
      v->bytes.assign(raw);
      return {};
    }
    case ValueTag::kWString: {
      uint32_t units = 0;
      if (!TakeU32(&units)) return Truncated();
      // The unit count is checked against half the remaining bytes before it is doubled, so the
      // product cannot overflow and the copy stays inside the stream.
      if (units > (data_.size() - pos_) / 2 || !Take(size_t{units} * 2, &raw))
        return Fail("wide string of " + std::to_string(units) + " units runs past the end");
      v->wide.resize(units);
      for (size_t i = 0; i < units; ++i)
        v->wide[i] = static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                           static_cast<uint8_t>(raw[2 * i + 1]) << 8);
      return {};
    }
    case ValueTag::kFalse:
    case ValueTag::kTrue:
      return {};
    case ValueTag::kSet:
      for (;;) {
        std::string element;
        if (!TakeShortString(&element)) return Truncated();
        if (element.empty()) return {};
        // The 257th non-empty element fails the read, which caps the memory one set can take.
        if (v->elements.size() == kMaxSetElements) return Fail("set with too many elements");
        v->elements.push_back(std::move(element));
      }
  }
  return Fail("unknown value type 0x" + Hex2(tag));
}

Status ComponentStreamReader::ReadEnd() {
  uint8_t b = 0;
  if (!TakeByte(&b)) return Truncated();
  // Only a zero byte, meaning an empty child list, is accepted.
  if (b != 0) return Fail("settings stream holds child objects");
  return {};
}

// ---- writing ----

ComponentStreamWriter::ComponentStreamWriter(std::string_view className, std::string_view objectName) {
  out_.append(kSignature);
  PutShortString(className);
  PutShortString(objectName);
}

void ComponentStreamWriter::PutShortString(std::string_view s) {
  // A name over 255 bytes is cut to 255 so its length fits one byte, and the first error quotes up
  // to 40 bytes of it.
  if (s.size() > 255) {
    if (error_.empty()) error_ = "name longer than 255 bytes: " + std::string(s.substr(0, 40));
    s = s.substr(0, 255);
  }
  out_.push_back(static_cast<char>(s.size()));
  out_.append(s);
}

void ComponentStreamWriter::PutU32(uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void ComponentStreamWriter::Add(std::string_view name, const StreamValue& v) {
  if (name.empty()) {
    if (error_.empty()) error_ = "property without a name";
    return;
  }
  PutShortString(name);
  out_.push_back(static_cast<char>(v.tag));
  switch (v.tag) {
    case ValueTag::kInt8:
      // The value is narrowed by a cast; IntegerValue picks this tag only for -128..127, so values
      // from it survive a round trip.
      out_.push_back(static_cast<char>(static_cast<int8_t>(v.integer)));
      break;
    case ValueTag::kInt16: {
      const auto u = static_cast<uint16_t>(static_cast<int16_t>(v.integer));
      out_.push_back(static_cast<char>(u & 0xFF));
      out_.push_back(static_cast<char>(u >> 8));
      break;
    }
    case ValueTag::kInt32:
      PutU32(static_cast<uint32_t>(v.integer));
      break;
    case ValueTag::kString:
    case ValueTag::kIdent:
      PutShortString(v.bytes);
      break;
    case ValueTag::kLString:
    case ValueTag::kUtf8String:
      // Over INT32_MAX bytes a zero length is written so the buffer keeps its layout, and Finish
      // then fails anyway.
      if (v.bytes.size() > std::numeric_limits<int32_t>::max()) {
        if (error_.empty()) error_ = "string too long";
        PutU32(0);
        break;
      }
      PutU32(static_cast<uint32_t>(v.bytes.size()));
      out_.append(v.bytes);
      break;
    case ValueTag::kWString:
      // At most half of INT32_MAX units is allowed, so the byte count written also fits an int32.
      if (v.wide.size() > std::numeric_limits<int32_t>::max() / 2) {
        if (error_.empty()) error_ = "string too long";
        PutU32(0);
        break;
      }
      PutU32(static_cast<uint32_t>(v.wide.size()));
      for (char16_t c : v.wide) {
        out_.push_back(static_cast<char>(c & 0xFF));
        out_.push_back(static_cast<char>(c >> 8));
      }
      break;
    case ValueTag::kFalse:
    case ValueTag::kTrue:
      break;
    case ValueTag::kSet:
      for (const auto& e : v.elements)
        if (!e.empty()) PutShortString(e);
      out_.push_back(0);
      break;
  }
}

Result<std::string> ComponentStreamWriter::Finish() {
  // Any recorded error discards the whole buffer built so far.
  if (!error_.empty()) return Fail(error_);
  out_.push_back(0);  // end of the property list
  out_.push_back(0);  // end of the (empty) list of child objects
  return std::move(out_);
}

// ---- values ----

StreamValue IntegerValue(int32_t value) {
  StreamValue v;
  v.integer = value;
  // -100 gets kInt8, 200 gets kInt16, 40000 gets kInt32.
  if (value >= -128 && value <= 127)
    v.tag = ValueTag::kInt8;
  else if (value >= -32768 && value <= 32767)
    v.tag = ValueTag::kInt16;
  else
    v.tag = ValueTag::kInt32;
  return v;
}

StreamValue BoolValue(bool value) {
  StreamValue v;
  v.tag = value ? ValueTag::kTrue : ValueTag::kFalse;
  return v;
}

StreamValue ColourValue(int32_t colour) {
  // 0x0000FF is written as the identifier clRed; 0x123456 becomes an int32.
  if (auto ident = ColourToIdent(colour)) return IdentValue(*ident);
  return IntegerValue(colour);
}

StreamValue IdentValue(std::string_view name) {
  StreamValue v;
  v.tag = ValueTag::kIdent;
  v.bytes.assign(name);
  return v;
}

StreamValue SetValue(std::vector<std::string> elements) {
  StreamValue v;
  v.tag = ValueTag::kSet;
  v.elements = std::move(elements);
  return v;
}

StreamValue TextValue(std::u16string_view text) {
  StreamValue v;
  if (IsAscii(text)) {
    // ASCII text stays at one byte per unit: up to 255 units as kString, longer text as kLString.
    v.tag = text.size() <= 255 ? ValueTag::kString : ValueTag::kLString;
    v.bytes.assign(text.begin(), text.end());
    return v;
  }
  if (IsWellFormedUtf16(text)) {
    std::string utf8 = Utf16ToUtf8(text);
    // UTF-8 is chosen only when it takes under two bytes per unit. "aé" is 3 bytes, and 3 / 2 = 1
    // < 2, so it is written as UTF-8. Ten "é" take 20 bytes, and 20 / 2 = 10 is not < 10, so they
    // become kWString.
    if (utf8.size() / 2 < text.size()) {  // shorter than two bytes per UTF-16 unit
      v.tag = ValueTag::kUtf8String;
      v.bytes = std::move(utf8);
      return v;
    }
  }
  // Text with unpaired surrogates always ends here and keeps its UTF-16 form.
  v.tag = ValueTag::kWString;
  v.wide.assign(text);
  return v;
}

std::optional<int32_t> IntegerOf(const StreamValue& v) {
  switch (v.tag) {
    case ValueTag::kInt8:
    case ValueTag::kInt16:
    case ValueTag::kInt32:
      return v.integer;
    default:
      return std::nullopt;
  }
}

std::optional<int32_t> ColourOf(const StreamValue& v) {
  // An identifier goes only through the colour table, so an unknown name such as "clFoo" yields no
  // value and is not read as an integer.
  if (v.tag == ValueTag::kIdent) return IdentToColour(v.bytes);
  return IntegerOf(v);
}

std::optional<bool> BoolOf(const StreamValue& v) {
  if (v.tag == ValueTag::kTrue) return true;
  if (v.tag == ValueTag::kFalse) return false;
  return std::nullopt;
}

std::optional<std::u16string> TextOf(const StreamValue& v, const AnsiCodec* ansi) {
  switch (v.tag) {
    case ValueTag::kString:
    case ValueTag::kLString:
      // Non-ASCII bytes are taken as ANSI text; without a codec they become U+FFFD, as in the
      // settings-file decoder.
      if (IsAscii(v.bytes)) return std::u16string(v.bytes.begin(), v.bytes.end());
      if (ansi) return ansi->Decode(v.bytes);
      {
        std::u16string out;
        out.reserve(v.bytes.size());
        for (char c : v.bytes) out.push_back(static_cast<uint8_t>(c) < 0x80 ? c : u'\uFFFD');
        return out;
      }
    case ValueTag::kUtf8String:
      return Utf8ToUtf16(v.bytes);
    case ValueTag::kWString:
      return v.wide;
    default:
      return std::nullopt;
  }
}

std::string_view ValueTagName(ValueTag tag) {
  switch (tag) {
    case ValueTag::kInt8: return "int8";
    case ValueTag::kInt16: return "int16";
    case ValueTag::kInt32: return "int32";
    case ValueTag::kString: return "string";
    case ValueTag::kIdent: return "ident";
    case ValueTag::kFalse: return "false";
    case ValueTag::kTrue: return "true";
    case ValueTag::kSet: return "set";
    case ValueTag::kLString: return "lstring";
    case ValueTag::kWString: return "wstring";
    case ValueTag::kUtf8String: return "utf8";
  }
  // This is reached for a tag byte that matches no enumerator, since ReadValue's cast keeps any
  // byte.
  return "unknown";
}

}  // namespace cv
