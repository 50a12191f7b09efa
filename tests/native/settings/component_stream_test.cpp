/*
 * Round-trips and byte-checks the component stream format: a "TPF0" signature, a class name, an
 * object name, and then tagged properties. ComponentStreamWriter builds a stream, and
 * ComponentStreamReader is then called in a fixed order: ReadHeader, then NextProperty until it
 * yields no value, then ReadEnd. The tests check which value tag the writer picks for integers,
 * colours, text and sets. They check how values read back through IntegerOf, ColourOf, TextOf and
 * BoolOf, and they check that malformed or oversized input fails instead of being read.
 */
#include "core/settings/component_stream.h"

#include <gtest/gtest.h>

#include "core/settings/colour_names.h"
#include "native_platform.h"
#include "test_support.h"

namespace cv {
namespace {

using test::Bytes;

// Writes one property, reads it back; returns the value read.
StreamValue RoundTrip(const StreamValue& v, std::string* written = nullptr) {
  // The stream is built for class "TX" with one property named "P". Reading it back must give
  // exactly that one property, followed by a clean end.
  ComponentStreamWriter w("TX");
  w.Add("P", v);
  auto bytes = w.Finish();
  EXPECT_TRUE(bytes.ok());
  if (written) *written = *bytes;
  ComponentStreamReader r(*bytes);
  EXPECT_TRUE(r.ReadHeader().ok());
  auto p = r.NextProperty();
  EXPECT_TRUE(p.ok() && p->has_value());
  StreamValue out = (*p)->value;
  auto end = r.NextProperty();
  EXPECT_TRUE(end.ok() && !end->has_value());
  EXPECT_TRUE(r.ReadEnd().ok());
  return out;
}

// The value's bytes inside a one-property stream: after "TPF0", class "TX", empty name, "P".
std::string ValueBytes(const std::string& stream) { return stream.substr(4 + 3 + 1 + 2, stream.size() - 10 - 2); }

TEST(ComponentStream, IntegersTakeTheSmallestFormAtEveryBoundary) {
  struct Case { int32_t value; ValueTag tag; const char* bytes; };
  // Each bound sits at the edge of the int8 or int16 range. Values are little-endian two's
  // complement, so -129 (0xFF7F) is stored as "7F FF".
  const Case cases[] = {
      {0, ValueTag::kInt8, "02 00"},
      {127, ValueTag::kInt8, "02 7F"},
      {-128, ValueTag::kInt8, "02 80"},
      {128, ValueTag::kInt16, "03 80 00"},
      {-129, ValueTag::kInt16, "03 7F FF"},
      {32767, ValueTag::kInt16, "03 FF 7F"},
      {-32768, ValueTag::kInt16, "03 00 80"},
      {32768, ValueTag::kInt32, "04 00 80 00 00"},
      {-32769, ValueTag::kInt32, "04 FF 7F FF FF"},
      {INT32_MAX, ValueTag::kInt32, "04 FF FF FF 7F"},
      {INT32_MIN, ValueTag::kInt32, "04 00 00 00 80"},
  };
  for (const auto& c : cases) {
    std::string stream;
    const StreamValue back = RoundTrip(IntegerValue(c.value), &stream);
    EXPECT_EQ(back.tag, c.tag) << c.value;
    EXPECT_EQ(IntegerOf(back), c.value);
    EXPECT_EQ(ValueBytes(stream), Bytes(c.bytes)) << c.value;
  }
}

TEST(ComponentStream, ColoursUseIdentifiersWhereTheyHaveOne) {
  struct Case { int32_t colour; const char* ident; };
  // Entries of the form INT32_MIN | n are system colours. They are named only where the table has
  // a name, which 25 does not. Unnamed colours must still read back to the same number.
  const Case cases[] = {
      {0x0000FF, "clRed"},          {0xFF0000, "clBlue"},
      {0xFFFFFF, "clWhite"},        {0x000000, "clBlack"},
      {0xA4A0A0, "clMedGray"},      {INT32_MIN | 15, "clBtnFace"},
      {INT32_MIN | 0, "clScrollBar"}, {INT32_MIN | 30, "clMenuBar"},
      {0x1FFFFFFF, "clNone"},       {0x20000000, "clDefault"},
      {0xC8C8C8, nullptr},          {INT32_MIN | 25, nullptr},  // system colour 25 has no name
      {0x3E4ED9, nullptr},
  };
  for (const auto& c : cases) {
    const StreamValue back = RoundTrip(ColourValue(c.colour));
    if (c.ident) {
      EXPECT_EQ(back.tag, ValueTag::kIdent) << c.ident;
      EXPECT_EQ(back.bytes, c.ident);
    } else {
      EXPECT_NE(back.tag, ValueTag::kIdent) << c.colour;
    }
    EXPECT_EQ(ColourOf(back), c.colour);
  }
}

TEST(ComponentStream, ColoursAreReadFromAnyIntegerFormOrAnyCaseOfTheirName) {
  // Names match in any letter case. An unknown name, or a value that is not an integer, gives no
  // colour.
  EXPECT_EQ(ColourOf(IdentValue("CLRED")), 0x0000FF);
  EXPECT_EQ(ColourOf(IdentValue("clbtnface")), INT32_MIN | 15);
  EXPECT_EQ(ColourOf(IntegerValue(-1)), -1);
  EXPECT_FALSE(ColourOf(IdentValue("clPink")).has_value());
  EXPECT_FALSE(ColourOf(BoolValue(true)).has_value());
  EXPECT_FALSE(IntegerOf(IdentValue("clRed")).has_value());  // an int never takes a name
}

TEST(ComponentStream, TextTakesTheFirstStringFormThatApplies) {
  struct Case { std::u16string text; ValueTag tag; };
  // The cases fit this rule: plain short text up to 255 units is kString, longer text is kLString,
  // and otherwise UTF-8 is used only when its byte count is below twice the number of units. For
  // example, "ab中" is 5 bytes, which is less than 6.
  const Case cases[] = {
      {u"Arial", ValueTag::kString},
      {std::u16string(255, u'a'), ValueTag::kString},
      {std::u16string(256, u'a'), ValueTag::kLString},
      {u"caf\u00E9 au lait", ValueTag::kUtf8String},  // one two-byte character among ASCII
      {u"\u4E2D\u6587", ValueTag::kWString},          // Chinese: three UTF-8 bytes per unit
      {u"ab\u4E2D", ValueTag::kUtf8String},           // 5 UTF-8 bytes < 6
      {u"a\u4E2D", ValueTag::kWString},               // 4 UTF-8 bytes, not shorter than 4
      {u"\U0001F600", ValueTag::kWString},            // 4 UTF-8 bytes for 2 units
      {u"x\U0001F600", ValueTag::kUtf8String},        // 5 < 6
      {u"ab\xD800", ValueTag::kWString},              // a lone surrogate has no UTF-8 form
  };
  for (const auto& c : cases) {
    const StreamValue back = RoundTrip(TextValue(c.text));
    EXPECT_EQ(back.tag, c.tag) << Utf16ToUtf8(c.text);
    EXPECT_EQ(TextOf(back, nullptr), c.text);
  }
}

TEST(ComponentStream, StringBytesAreExact) {
  std::string stream;
  RoundTrip(TextValue(u"\u4E2D"), &stream);
  // The tag is 12, then a 32-bit little-endian unit count of 1, then the unit 0x4E2D, low byte
  // first.
  EXPECT_EQ(ValueBytes(stream), Bytes("12 01 00 00 00 2D 4E"));
  RoundTrip(TextValue(u"\u00E9"), &stream);  // 2 bytes for 1 unit: not shorter, so wide
  EXPECT_EQ(ValueBytes(stream), Bytes("12 01 00 00 00 E9 00"));
  RoundTrip(TextValue(u"a\u00E9"), &stream);
  // The tag is 14, then a 32-bit byte length of 3, then 'a' followed by the UTF-8 bytes C3 A9 for
  // é.
  EXPECT_EQ(ValueBytes(stream), Bytes("14 03 00 00 00 61 C3 A9"));
  RoundTrip(TextValue(std::u16string(300, u'z')), &stream);
  // The tag is 0C (long string), with a 32-bit length of 300, which is 0x012C.
  EXPECT_EQ(ValueBytes(stream).substr(0, 5), Bytes("0C 2C 01 00 00"));
}

TEST(ComponentStream, ByteStringsAreReadInTheAnsiCodePage) {
  IconvAnsiCodec gbk("CP936");
  StreamValue v;
  v.tag = ValueTag::kString;
  v.bytes = Bytes("D6 D0 CE C4 41");  // "中文A" in code page 936
  EXPECT_EQ(TextOf(v, &gbk), u"\u4E2D\u6587A");
  v.tag = ValueTag::kLString;
  EXPECT_EQ(TextOf(v, &gbk), u"\u4E2D\u6587A");
  // Without a codec, each non-ASCII byte decodes to U+FFFD, while ASCII 'A' survives.
  EXPECT_EQ(TextOf(v, nullptr), u"\uFFFD\uFFFD\uFFFD\uFFFDA");
  EXPECT_EQ(gbk.Encode(u"\u4E2D\u6587A"), Bytes("D6 D0 CE C4 41"));
}

TEST(ComponentStream, SetsBoolsAndIdentifiersRoundTrip) {
  std::string stream;
  StreamValue back = RoundTrip(SetValue({"fsBold", "fsStrikeOut"}), &stream);
  EXPECT_EQ(back.elements, (std::vector<std::string>{"fsBold", "fsStrikeOut"}));
  // The set tag 0B is followed by each element as a length-prefixed string, and a 00 byte ends the
  // set.
  EXPECT_EQ(ValueBytes(stream), Bytes("0B 06 66 73 42 6F 6C 64 0B 66 73 53 74 72 69 6B 65 4F 75 74 00"));
  back = RoundTrip(SetValue({}), &stream);
  EXPECT_TRUE(back.elements.empty());
  EXPECT_EQ(ValueBytes(stream), Bytes("0B 00"));
  EXPECT_EQ(BoolOf(RoundTrip(BoolValue(true))), true);
  EXPECT_EQ(BoolOf(RoundTrip(BoolValue(false))), false);
  EXPECT_FALSE(BoolOf(IntegerValue(1)).has_value());
}

TEST(ComponentStream, BrokenStreamsAreRejected) {
  // Header "TPF0", class "TX", no object name, then one property "P" whose value follows.
  const std::string head = Bytes("54 50 46 30 02 54 58 00 01 50");
  struct Case { const char* what; std::string bytes; };
  const Case cases[] = {
      {"wrong signature", Bytes("54 50 46 31 02 54 58 00 00 00")},
      {"empty", ""},
      {"class name past the end", Bytes("54 50 46 30 09 54 58")},
      {"unknown type byte", head + Bytes("05 00 00 00")},
      {"type byte 0x13", head + Bytes("13 00 00 00 00 00 00 00 00 00 00")},
      {"short string past the end", head + Bytes("06 05 41 42")},
      {"long string length past the end", head + Bytes("0C FF FF FF 7F 41 00 00")},
      {"UTF-8 length past the end", head + Bytes("14 05 00 00 00 41")},
      {"wide count past the end", head + Bytes("12 02 00 00 00 41 00 42")},
      {"absurd wide count", head + Bytes("12 FF FF FF FF 00 00")},
      {"int32 cut short", head + Bytes("04 01 02")},
      {"set without its end", head + Bytes("0B 06 66 73 42 6F 6C 64")},
      {"no end of the property list", head + Bytes("08")},
      {"no end of the child list", head + Bytes("08 00")},
      {"a child object", head + Bytes("08 00 54")},
  };
  for (const auto& c : cases) {
    ComponentStreamReader r(c.bytes);
    Status s = r.ReadHeader();
    // The loop follows the reader's required order: header, then properties, then ReadEnd. The
    // first failure ends it, and every case must end in failure.
    while (s.ok()) {
      auto p = r.NextProperty();
      if (!p.ok()) {
        s = Status(Fail(p.error()));
        break;
      }
      if (!p->has_value()) {
        s = r.ReadEnd();
        break;
      }
    }
    EXPECT_FALSE(s.ok()) << c.what;
  }
}

TEST(ComponentStream, SetWithTooManyElementsIsRejected) {
  std::string stream = Bytes("54 50 46 30 02 54 58 00 01 50 0B");
  // Using <= adds kMaxSetElements + 1 elements, each one the short string "A", which is one more
  // than allowed.
  for (size_t i = 0; i <= kMaxSetElements; ++i) stream += Bytes("01 41");
  // These three bytes end the set, the property list and the child list, so only the element count
  // can make the read fail.
  stream += Bytes("00 00 00");
  ComponentStreamReader r(stream);
  ASSERT_TRUE(r.ReadHeader().ok());
  EXPECT_FALSE(r.NextProperty().ok());
}

TEST(ComponentStream, NamesLongerThanAShortStringAreRefusedByTheWriter) {
  ComponentStreamWriter w("TX");
  // A name of 256 bytes cannot fit a short string's one-byte length, so Finish reports the error.
  w.Add(std::string(256, 'k'), BoolValue(true));
  EXPECT_FALSE(w.Finish().ok());
}

}  // namespace
}  // namespace cv
