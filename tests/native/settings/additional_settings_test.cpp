/*
 * Checks how the text of an INI-style settings file turns into AdditionalSettings switches. The
 * inputs cover line endings, letter case, quoting, sections, comments, duplicate keys, byte-order
 * marks and bytes that are not text. Each case goes through ParseAdditionalSettings and is
 * compared with a whole expected struct, so a switch that changes when it should not also fails
 * the case.
 */
#include "core/settings/additional_settings.h"

#include <gtest/gtest.h>

#include "native_platform.h"

namespace cv {
namespace {

TEST(AdditionalSettings, SwitchesChangeOnlyOnTheirExactWord) {
  struct Case { const char* what; std::string ini; AdditionalSettings expected; };
  // Every switch is flipped away from its default. The "defaults' own words" case shows those
  // defaults: SupportBMP starts as YES and TABJumpingInDraw as NO.
  AdditionalSettings all;
  all.supportBmp = false;
  all.defaultScreenPositionLowerRight = all.defaultDrawFunctionIsText = all.tabJumpingInDraw =
      all.useActualFileNameInExternalEditor = true;
  AdditionalSettings noBmp;
  noBmp.supportBmp = false;
  AdditionalSettings tab;
  tab.tabJumpingInDraw = true;
  // The garbage case is built with an explicit length of 5 so that its leading NUL byte stays in
  // the string.
  const Case cases[] = {
      {"empty file", "", {}},
      {"all switched",
       "[AdditionalSettings]\r\nSupportBMP=NO\r\nDefaultScreenPositionLowerRight=YES\r\n"
       "DefaultDrawFunctionIsText=YES\r\nTABJumpingInDraw=YES\r\nUseActualFileNameInExternalEditor=YES\r\n",
       all},
      {"values are upper-cased first", "[AdditionalSettings]\nSupportBMP=no\n", noBmp},
      {"blanks and quotes around the value", "[additionalsettings]\n  supportbmp =  \"No\" \n", noBmp},
      {"other words leave the default", "[AdditionalSettings]\nSupportBMP=FALSE\nTABJumpingInDraw=1\n", {}},
      {"the defaults' own words change nothing", "[AdditionalSettings]\nSupportBMP=YES\nTABJumpingInDraw=NO\n", {}},
      {"other sections do not count", "[Other]\nSupportBMP=NO\n[AdditionalSettings]\nTABJumpingInDraw=YES\n", tab},
      {"comments are skipped", "[AdditionalSettings]\n;SupportBMP=NO\nTABJumpingInDraw=YES\n", tab},
      {"the first value wins", "[AdditionalSettings]\nSupportBMP=NO\nSupportBMP=YES\n", noBmp},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[AdditionalSettings]\nSupportBMP=NO\n", noBmp},
      {"garbage", std::string("\x00\xFF[\x01=", 5), {}},
  };
  // A default-built iconv codec is passed as the ANSI decoder for byte files. The same codec
  // serves every case.
  IconvAnsiCodec gbk;
  for (const auto& c : cases) EXPECT_EQ(ParseAdditionalSettings(c.ini, &gbk), c.expected) << c.what;
}

TEST(AdditionalSettings, Utf16FileWithAByteOrderMark) {
  const std::u16string text = u"[AdditionalSettings]\r\nTABJumpingInDraw=yes\r\n";
  // FF FE is the little-endian UTF-16 byte-order mark. Each code unit is then written low byte
  // first, to match it.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  // A null codec is enough here, because UTF-16 text needs no ANSI code page.
  EXPECT_TRUE(ParseAdditionalSettings(bytes, nullptr).tabJumpingInDraw);
}

}  // namespace
}  // namespace cv
