/*
 * Tests the settings stream: a SettingsObject is written as a "TPF0" property stream and read back
 * through its schema. A small hand-made schema makes the expected bytes easy to spell out, and
 * later tests cover the real program and board schemas. Stream options carry an ANSI codec and a
 * secret protector, and either may be null. Reading is all or nothing: an unknown key, wrong type,
 * wrong class name or cut-short stream fails the read and leaves the object unchanged.
 */
#include "core/settings/settings_stream.h"

#include <gtest/gtest.h>

#include <set>

#include "core/settings/ascii_text.h"
#include "core/settings/component_stream.h"
#include "core/settings/secret_text.h"
#include "native_platform.h"
#include "test_support.h"

namespace cv {
namespace {

using test::Bytes;

// A tiny object whose file can be worked out by hand.
constexpr KeyInfo kSmallKeys[] = {
    {"On", ValueType::kBool, false, false, 1, u"", {}},
    {"Size", ValueType::kInt, false, false, 300, u"", {}},
    {"Ink", ValueType::kColour, false, false, 0x0000FF, u"", {}},
    {"Name", ValueType::kText, false, false, 0, u"Arial", {}},
    {"Note", ValueType::kWideText, false, false, 0, u"", {}},
    {"Style", ValueType::kFontStyles, false, false, kFsBold | kFsUnderline, u"", {}},
    {"Pass", ValueType::kText, true, false, 0, u"", {}},
};
// "TSmall" is written as the class name, and a read checks it against the schema.
const SettingsSchema kSmallSchema{"TSmall", kSmallKeys};

class SmallSettings : public SettingsObject {
 public:
  SmallSettings() : SettingsObject(kSmallSchema, {}) {}
};

TEST(SettingsStream, SmallObjectIsWrittenByteForByte) {
  SmallSettings s;
  // No codec and no protector: plain ASCII values need neither.
  auto bytes = WriteSettingsStream(s, {});
  ASSERT_TRUE(bytes.ok());
  const std::string expected = Bytes(
      "54 50 46 30"                          // TPF0
      "06 54 53 6D 61 6C 6C"                 // class name "TSmall"
      "00"                                   // empty object name
      "02 4F 6E 09"                          // On = true
      "04 53 69 7A 65 03 2C 01"              // Size = 300 as a 16-bit integer
      "03 49 6E 6B 07 05 63 6C 52 65 64"     // Ink = clRed
      "04 4E 61 6D 65 06 05 41 72 69 61 6C"  // Name = "Arial"; Note and Pass are empty: left out
      "05 53 74 79 6C 65 0B 06 66 73 42 6F 6C 64 0B 66 73 55 6E 64 65 72 6C 69 6E 65 00"
      "00 00");                              // end of properties, end of children
  // Byte-for-byte equality pins the format, including which keys are left out.
  EXPECT_EQ(*bytes, expected);

  // Read into an object holding the defaults, as the loader does.
  SmallSettings fresh;
  // Empty texts are not written, so the object must already hold its defaults before reading.
  ASSERT_TRUE(ReadSettingsStream(*bytes, fresh, {}).ok());
  EXPECT_EQ(fresh, s);
}

TEST(SettingsStream, EveryTypeRoundTrips) {
  IconvAnsiCodec gbk;
  test::FakeProtector protector;
  SmallSettings s;
  // Keys are addressed by their index in kSmallKeys: 0 On, 1 Size, 2 Ink, 3 Name, 4 Note, 5 Style,
  // 6 Pass.
  s.SetNumber(0, 0);
  // INT32_MIN cannot fit the 16-bit form used for 300, so a wider form must round-trip.
  s.SetNumber(1, INT32_MIN);
  s.SetNumber(2, INT32_MIN | 5);  // clWindow
  // Chinese text and, below, a line break with an emoji, so the text forms beyond ASCII are
  // round-tripped.
  s.SetText(3, u"\u5B8B\u4F53");
  s.SetText(4, u"line 1\r\nline 2 \u00E9\U0001F600");
  s.SetNumber(5, kAllFontStyles);
  s.SetText(6, u"p\u00E4ss");
  // The codec and protector are both present, so every path is exercised, including the secret in
  // key 6.
  auto bytes = WriteSettingsStream(s, {&gbk, &protector});
  ASSERT_TRUE(bytes.ok());
  SmallSettings back;
  ASSERT_TRUE(ReadSettingsStream(*bytes, back, {&gbk, &protector}).ok());
  EXPECT_EQ(back, s);
}

TEST(SettingsStream, EmptyTextsAreLeftOutAndReadBackAsTheirDefault) {
  SmallSettings s;
  // Once empty, Name is left out, so it reads back as its default "Arial" rather than empty. A
  // text key with a non-empty default cannot be stored empty.
  s.SetText(3, u"");
  auto bytes = WriteSettingsStream(s, {});
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->find("Name"), std::string::npos);
  SmallSettings back;
  ASSERT_TRUE(ReadSettingsStream(*bytes, back, {}).ok());
  EXPECT_EQ(back.Text(3), u"Arial");
}

// Wraps raw property bytes in the fixed header for "TSmall" with an empty object name, and closes
// both lists with two end bytes.
std::string SmallStream(const std::string& properties) {
  return Bytes("54 50 46 30 06 54 53 6D 61 6C 6C 00") + properties + Bytes("00 00");
}

TEST(SettingsStream, ReadingAcceptsEveryFormOfAType) {
  struct Case { const char* what; std::string props; size_t key; int32_t number; std::u16string text; };
  // Readers accept more than writers produce: integers in a wider form, a colour as a number or a
  // name in any case, text as a long, UTF-8 or wide string, and key and set names in any case.
  const Case cases[] = {
      {"int from 32-bit form", Bytes("04 53 69 7A 65 04 05 00 00 00"), 1, 5, {}},
      {"colour from an integer", Bytes("03 49 6E 6B 02 01"), 2, 1, {}},
      {"colour name in other case", Bytes("03 49 6E 6B 07 05 43 4C 52 45 44"), 2, 0xFF, {}},
      {"text from a long string", Bytes("04 4E 61 6D 65 0C 02 00 00 00 61 62"), 3, 0, u"ab"},
      {"text from UTF-8", Bytes("04 4E 61 6D 65 14 03 00 00 00 E4 B8 AD"), 3, 0, u"\u4E2D"},
      {"text from a wide string", Bytes("04 4E 61 6D 65 12 01 00 00 00 2D 4E"), 3, 0, u"\u4E2D"},
      {"key in other case", Bytes("04 73 49 5A 45 02 09"), 1, 9, {}},
      {"set names in other case", Bytes("05 53 74 79 6C 65 0B 08 46 53 49 54 41 4C 49 43 00"), 5, kFsItalic, {}},
      {"empty set", Bytes("05 53 74 79 6C 65 0B 00"), 5, 0, {}},
  };
  for (const auto& c : cases) {
    SmallSettings s;
    ASSERT_TRUE(ReadSettingsStream(SmallStream(c.props), s, {}).ok()) << c.what;
    // The key's type decides whether the text or the number is compared.
    if (s.key(c.key).IsText())
      EXPECT_EQ(s.Text(c.key), c.text) << c.what;
    else
      EXPECT_EQ(s.Number(c.key), c.number) << c.what;
  }
}

TEST(SettingsStream, AWrongKeyTypeOrClassRejectsTheWholeFileAndKeepsTheValues) {
  struct Case { const char* what; std::string bytes; };
  // A valid Size property placed before the bad one: had the read kept partial values, Size would
  // no longer match the default.
  const std::string sizeSeven = Bytes("04 53 69 7A 65 02 07");
  const Case cases[] = {
      {"unknown key", SmallStream(sizeSeven + Bytes("03 46 6F 6F 08"))},
      {"bool given as an integer", SmallStream(sizeSeven + Bytes("02 4F 6E 02 01"))},
      {"int given as a string", SmallStream(sizeSeven + Bytes("03 49 6E 6B 06 01 31"))},
      {"int given as a name", SmallStream(Bytes("04 53 69 7A 65 07 05 63 6C 52 65 64"))},
      {"unknown colour name", SmallStream(sizeSeven + Bytes("03 49 6E 6B 07 03 41 42 43"))},
      {"text given as a bool", SmallStream(sizeSeven + Bytes("04 4E 61 6D 65 09"))},
      {"unknown font style", SmallStream(sizeSeven + Bytes("05 53 74 79 6C 65 0B 03 66 73 58 00"))},
      {"wrong class", Bytes("54 50 46 30 06 54 4F 74 68 65 72 00") + sizeSeven + Bytes("00 00")},
      {"cut short", SmallStream(sizeSeven).substr(0, 20)},
  };
  for (const auto& c : cases) {
    SmallSettings s;
    EXPECT_FALSE(ReadSettingsStream(c.bytes, s, {}).ok()) << c.what;
    // The object still equals a fresh one, so a failed read never keeps values it had already
    // parsed.
    EXPECT_EQ(s, SmallSettings()) << c.what;
  }
}

TEST(SettingsStream, SecretsAreStoredProtectedAndReadPlain) {
  test::FakeProtector protector;
  SmallSettings s;
  s.SetText(6, u"hunter2");
  // A protector without a codec; the secret does not need the codec.
  auto bytes = WriteSettingsStream(s, {nullptr, &protector});
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->find("hunter2"), std::string::npos);
  // The stored form carries the "CVPROT1:" marker ahead of the protected bytes.
  EXPECT_NE(bytes->find("CVPROT1:"), std::string::npos);

  SmallSettings back;
  ASSERT_TRUE(ReadSettingsStream(*bytes, back, {nullptr, &protector}).ok());
  EXPECT_EQ(back.Text(6), u"hunter2");

  // Without a protector (tools) the stored form passes through untouched.
  SmallSettings raw;
  // Without a protector the stored form is kept as text. Writing it again gives the same bytes, so
  // tools can copy files without opening secrets.
  ASSERT_TRUE(ReadSettingsStream(*bytes, raw, {}).ok());
  EXPECT_TRUE(IsProtectedSecret(raw.Text(6)));
  EXPECT_EQ(WriteSettingsStream(raw, {}).value(), *bytes);
}

TEST(SettingsStream, APlainSecretFromAnOlderFileIsKeptAndRewrittenProtected) {
  test::FakeProtector protector;
  SmallSettings old;
  // A value without the marker is taken as a plain secret from an older file.
  ASSERT_TRUE(ReadSettingsStream(SmallStream(Bytes("04 50 61 73 73 06 03 61 62 63")), old,
                                 {nullptr, &protector}).ok());
  EXPECT_EQ(old.Text(6), u"abc");
  auto rewritten = WriteSettingsStream(old, {nullptr, &protector});
  ASSERT_TRUE(rewritten.ok());
  // Writing with a protector seals the value, so the old plain text no longer appears.
  EXPECT_EQ(rewritten->find("abc"), std::string::npos);
}

TEST(SettingsStream, ASecretThatCannotBeOpenedReadsAsEmpty) {
  test::FakeProtector protector;
  // Three ways opening can fail: the protector rejects the payload, the payload is not base64, or
  // it is empty. Each still reads successfully, with the secret empty.
  const std::string cases[] = {
      "CVPROT1:" + Base64Encode("sealed by someone else"),  // another user or machine
      "CVPROT1:not base64!",
      "CVPROT1:",
  };
  for (const auto& stored : cases) {
    SmallSettings s;
    std::string prop = Bytes("04 50 61 73 73 06");
    // One length byte: the short-string form, which fits every case here.
    prop.push_back(static_cast<char>(stored.size()));
    prop += stored;
    ASSERT_TRUE(ReadSettingsStream(SmallStream(prop), s, {nullptr, &protector}).ok()) << stored;
    EXPECT_EQ(s.Text(6), u"") << stored;
  }
}

TEST(SettingsStream, ASecretIsNeverWrittenInTheClearWhenProtectionFails) {
  test::FakeProtector protector;
  // When protecting fails, the writer must not fall back to plain text.
  protector.failProtect = true;
  SmallSettings s;
  s.SetText(6, u"hunter2");
  auto bytes = WriteSettingsStream(s, {nullptr, &protector});
  ASSERT_TRUE(bytes.ok());
  // The whole Pass property is dropped rather than written in the clear.
  EXPECT_EQ(bytes->find("Pass"), std::string::npos);
}

TEST(SecretText, Base64RoundTripsAndRejectsBrokenText) {
  for (std::string_view s : {"", "f", "fo", "foo", "foob", "\xFF\x00\x80"})
    EXPECT_EQ(Base64Decode(Base64Encode(s)), std::string(s));
  // Four bytes need two padding characters.
  EXPECT_EQ(Base64Encode("foob"), "Zm9vYg==");
  // Rejected: a length that is not a multiple of four, padding inside, data after padding, too
  // much padding, and a character outside the alphabet.
  for (std::string_view bad : {"Zm9", "Zm=v", "Zg==Zg==", "Z===", "Zm9*"})
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

// ---- the two real objects ----

TEST(SettingsKeys, TablesHoldEveryKeyInFileOrder) {
  const SettingsSchema& p = ProgramSettingsSchema();
  const SettingsSchema& b = BoardSettingsSchema();
  // Exact key counts, so an added or lost key is noticed as a format change.
  ASSERT_EQ(p.keys.size(), 357u);
  ASSERT_EQ(b.keys.size(), 94u);
  EXPECT_EQ(p.keys.front().name, "SkinNO");
  EXPECT_EQ(p.keys[prog::CaptureDestination.index].name, "CaptureDestination");
  EXPECT_EQ(p.keys.back().name, "SpotlightGray");
  EXPECT_EQ(b.keys.front().name, "TextChkBackground");
  EXPECT_EQ(b.keys.back().name, "FontHistory");
  // Keys are matched ignoring case, so no two may differ only in case.
  for (const SettingsSchema* schema : {&p, &b}) {
    std::set<std::string> lower;
    for (const auto& k : schema->keys) {
      std::string l(k.name);
      for (char& c : l) c = AsciiLowerChar(c);
      EXPECT_TRUE(lower.insert(l).second) << k.name;
    }
  }
}

TEST(SettingsKeys, DefaultsComeFromTheTable) {
  // The environment's second field sets the DPI default, which reads 120 below.
  TProgramSettings s(SettingsEnvironment{6, 120});
  EXPECT_EQ(s.Get(prog::SkinCutomColor), 0x00FF00);
  EXPECT_EQ(s.Get(prog::DelayBeforeScroll), -1);
  EXPECT_TRUE(s.Get(prog::AudioNotification));
  EXPECT_EQ(s.Get(prog::HandlesColor), 0xFFFFFF);
  EXPECT_EQ(s.Get(prog::EditorBackgroundColor), 0xC8C8C8);
  EXPECT_EQ(s.Get(prog::NewImageSaveFormat), u".png");
  EXPECT_EQ(s.Get(prog::HotkeyCode1), 44);
  EXPECT_EQ(s.Get(prog::DPI), 120);
  EXPECT_EQ(s.Get(prog::CaptionFontStyle), kFsBold);
  EXPECT_EQ(s.Get(prog::WatermarkX), -35);
  EXPECT_EQ(s.Get(prog::AHColor), 0x3E4ED9);
  EXPECT_EQ(s.Get(prog::ScanFN), u"ScanImage");
  EXPECT_EQ(s.Get(prog::SpotlightDark), -5);
  // FTPPW is the program key marked secret, so it goes through the protector.
  EXPECT_TRUE(s.key(prog::FTPPW.index).secret);

  TTextBoardSettings b;
  EXPECT_EQ(b.Get(board::Text2BackgroundColor), 0xC8FFFF);
  EXPECT_EQ(b.Get(board::FreehandShadowValue), u"2,2,3,100");
  EXPECT_EQ(b.Get(board::MarkerColor), 0x00FFFF);
  EXPECT_EQ(b.Get(board::L_LineStyle), 7);
  EXPECT_EQ(b.Get(board::NumberBKColor), 0xFF0000);
}

TEST(SettingsKeys, DefaultObjectsRoundTripAndUseTheExpectedForms) {
  test::FakeProtector protector;
  IconvAnsiCodec gbk;
  TProgramSettings s;
  s.Set(prog::CaptionText, u"\u622A\u56FE\u6807\u9898");  // Chinese caption
  s.Set(prog::AutoOutputFolder, u"C:\\Shots");
  s.Set(prog::FTPPW, u"pw");
  auto bytes = WriteSettingsStream(s, {&gbk, &protector});
  ASSERT_TRUE(bytes.ok());
  // Chinese text as a wide string, ASCII as a short string.
  EXPECT_NE(bytes->find(Bytes("0B 43 61 70 74 69 6F 6E 54 65 78 74 12 04 00 00 00")), std::string::npos);
  EXPECT_NE(bytes->find(Bytes("10 41 75 74 6F 4F 75 74 70 75 74 46 6F 6C 64 65 72 06 08")), std::string::npos);
  EXPECT_EQ(bytes->find("TemplateList"), std::string::npos);  // empty text left out
  TProgramSettings back;
  ASSERT_TRUE(ReadSettingsStream(*bytes, back, {&gbk, &protector}).ok());
  EXPECT_EQ(back, s);

  TTextBoardSettings b;
  auto boardBytes = WriteSettingsStream(b, {});
  ASSERT_TRUE(boardBytes.ok());
  TTextBoardSettings boardBack;
  // Starts at 99, yet reading the default file restores the default, because number keys are
  // written even at their defaults.
  boardBack.Set(board::TextSize, 99);
  ASSERT_TRUE(ReadSettingsStream(*boardBytes, boardBack, {}).ok());
  EXPECT_EQ(boardBack, b);
  // A board file is not a program file.
  TProgramSettings wrong;
  // The class name differs, so a board file is rejected by a program object.
  EXPECT_FALSE(ReadSettingsStream(*boardBytes, wrong, {}).ok());
}

TEST(SettingsKeys, DefaultFilesMatchTheKeptCopies) {
  // The kept copies also seed the fuzz target; a change here is a change of the file format.
  struct Case { const char* file; std::unique_ptr<SettingsObject> object; };
  Case cases[2] = {{"cvc.db", std::make_unique<TProgramSettings>()},
                   {"TBSettings.db", std::make_unique<TTextBoardSettings>()}};
  PosixSettingsFileSystem fs;
  for (auto& c : cases) {
    // A read limit of 1 MiB.
    auto kept = fs.ReadFile(Utf8ToUtf16(std::string(CORVANE_TEST_DATA) + "/settings/default-" + c.file), 1 << 20);
    ASSERT_TRUE(kept.ok()) << c.file;
    // Writing the defaults must reproduce the kept file exactly.
    EXPECT_EQ(WriteSettingsStream(*c.object, {}).value(), *kept) << c.file;
  }
}

}  // namespace
}  // namespace cv
