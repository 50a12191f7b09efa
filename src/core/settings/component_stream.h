#pragma once
// The binary component stream that "cvc.db" and "TBSettings.db" are made of: the signature "TPF0",
// a class name, an object name, then named values, all integers little-endian. The reader walks the
// stream one property at a time and checks every length against what is left, so a hostile file
// costs no more memory than its own size.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace cv {

class AnsiCodec;

enum class ValueTag : uint8_t {
  kInt8 = 0x02,
  kInt16 = 0x03,
  kInt32 = 0x04,
  kString = 0x06,      // one length byte, then bytes
  kIdent = 0x07,       // a name, as a short string
  kFalse = 0x08,
  kTrue = 0x09,
  kSet = 0x0B,         // element names as short strings, then an empty one
  kLString = 0x0C,     // four-byte length, then bytes
  kWString = 0x12,     // four-byte count of UTF-16 units, then UTF-16LE
  kUtf8String = 0x14,  // four-byte length, then UTF-8
};

struct StreamValue {
  ValueTag tag = ValueTag::kFalse;
  int32_t integer = 0;                // kInt8, kInt16, kInt32
  std::string bytes;                  // kString, kLString, kUtf8String, kIdent
  std::u16string wide;                // kWString
  std::vector<std::string> elements;  // kSet
};

struct StreamProperty {
  std::string name;
  StreamValue value;
};

// A set names at most this many elements; more means the stream is not ours.
inline constexpr size_t kMaxSetElements = 256;

class ComponentStreamReader {
 public:
  explicit ComponentStreamReader(std::string_view data) : data_(data) {}

  // Signature, class name and object name.
  Status ReadHeader();
  const std::string& className() const { return className_; }
  const std::string& objectName() const { return objectName_; }

  // The next property, or no value once the property list has ended.
  Result<std::optional<StreamProperty>> NextProperty();

  // After the property list: the list of child objects, which must be empty.
  Status ReadEnd();

 private:
  bool Take(size_t n, std::string_view* out);
  bool TakeByte(uint8_t* out);
  bool TakeU32(uint32_t* out);
  bool TakeShortString(std::string* out);
  Error Truncated() const;
  Status ReadValue(StreamValue* value);

  std::string_view data_;
  size_t pos_ = 0;
  std::string className_;
  std::string objectName_;
};

class ComponentStreamWriter {
 public:
  explicit ComponentStreamWriter(std::string_view className, std::string_view objectName = {});
  void Add(std::string_view name, const StreamValue& value);
  // Ends both lists; fails when a name or text was too long for its form.
  Result<std::string> Finish();

 private:
  void PutShortString(std::string_view s);
  void PutU32(uint32_t v);

  std::string out_;
  std::string error_;
};

// Values in the form the writing rules choose.
StreamValue IntegerValue(int32_t value);  // the smallest integer form that holds it
StreamValue BoolValue(bool value);
StreamValue ColourValue(int32_t colour);  // its identifier when it has one
StreamValue TextValue(std::u16string_view text);
StreamValue IdentValue(std::string_view name);
StreamValue SetValue(std::vector<std::string> elements);

// Values read back with the reading tolerances; no value when the form does not fit the type.
std::optional<int32_t> IntegerOf(const StreamValue& value);
std::optional<int32_t> ColourOf(const StreamValue& value);
std::optional<bool> BoolOf(const StreamValue& value);
// Byte strings are taken as ANSI text; without a codec their non-ASCII bytes become U+FFFD.
std::optional<std::u16string> TextOf(const StreamValue& value, const AnsiCodec* ansi);

std::string_view ValueTagName(ValueTag tag);

}  // namespace cv
