#include "core/base/utf.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

TEST(Utf, RoundTripsChineseAndAstralText) {
  const std::string utf8 = "显示我 a\xF0\x9F\x98\x80";
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  EXPECT_EQ(utf16.size(), 7u);  // three CJK, blank, 'a', one surrogate pair
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(Utf, BrokenInputBecomesReplacementCharacters) {
  struct Case { std::string in; std::u16string out; };
  const Case cases[] = {
      {"\xE6\x98", u"\uFFFD"},             // truncated sequence
      {"a\xFF" "b", u"a\uFFFD" "b"},       // invalid lead byte
      {"\xC0\x80", u"\uFFFD\uFFFD"},       // overlong NUL
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(Utf, AsciiCaseFoldingLeavesOtherLettersAlone) {
  EXPECT_TRUE(EqualsIgnoreAsciiCase(u"-SILENT", u"-Silent"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase(u"-Silent", u"-Silen"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase(u"\u00C9", u"\u00E9"));
}

}  // namespace
}  // namespace cv
