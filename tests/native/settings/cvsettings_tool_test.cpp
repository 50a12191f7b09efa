// The cvsettings tool as tests and administrators use it: its value texts, and the program itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings/colour_names.h"
#include "core/settings/settings_stream.h"
#include "value_text.h"

namespace cv {
namespace {

// The texts include control characters, a surrogate pair and a lone low surrogate. Each must
// escape to a single line and unescape back to exactly the same text.
TEST(CvSettingsText, EscapedTextRoundTripsOnOneLine) {
  const std::u16string texts[] = {u"", u"plain", u"a\\b", u"line 1\r\nline 2\tend",
                                  u"\u4E2D\u6587 \U0001F600", u"\x01\x7F", u"lone \xDC00 half"};
  for (const auto& t : texts) {
    const std::string line = EscapeText(t);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(UnescapeText(line), t) << line;
  }
  // Each bad case is a dangling backslash, an unknown escape, too few hex digits, or a non-hex
  // digit. Each must be refused rather than read in part.
  for (std::string_view bad : {"ends with \\", "\\q", "\\x4", "\\uD80G"})
    EXPECT_FALSE(UnescapeText(bad).has_value()) << bad;
}

TEST(CvSettingsText, NumbersByType) {
  struct Case { ValueType type; const char* text; std::optional<int32_t> value; };
  // A text that parses must also survive a FormatNumber round trip. For example, "$00C8C8C8"
  // parses to 0xC8C8C8, which then formats and parses back to the same value.
  const Case cases[] = {
      {ValueType::kBool, "true", 1},         {ValueType::kBool, "0", 0},
      {ValueType::kBool, "maybe", {}},       {ValueType::kInt, "-2147483648", INT32_MIN},
      {ValueType::kInt, "2147483648", {}},   {ValueType::kInt, "0x10", 16},
      {ValueType::kInt, "12abc", {}},        {ValueType::kColour, "clBtnFace", INT32_MIN | 15},
      {ValueType::kColour, "0x80000019", INT32_MIN | 25},
      {ValueType::kColour, "$00C8C8C8", 0xC8C8C8},
      {ValueType::kFontStyles, "[fsBold,fsStrikeOut]", kFsBold | kFsStrikeOut},
      {ValueType::kFontStyles, "[]", 0},     {ValueType::kFontStyles, "fsBold,fsNope", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.type, c.text), c.value) << c.text;
    if (c.value) {
      EXPECT_EQ(ParseNumber(c.type, FormatNumber(c.type, *c.value)), c.value) << c.text;
    }
  }
}

class CvSettingsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name includes the process id, so test runs that happen at the same time do not
    // share files.
    dir_ = std::filesystem::temp_directory_path() / ("cvsettings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the tool; returns its exit code and what it printed.
  int Run(const std::string& args, std::string* out = nullptr) {
    // Standard error is discarded, so only standard output is captured into text.
    const std::string cmd = std::string(CVSETTINGS_EXE) + " " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = ::pclose(p);
    if (out) *out = text;
    // A tool that did not exit normally yields -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Path(const char* name) { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_F(CvSettingsTool, SetCreatesAFileThatGetAndDumpShow) {
  const std::string file = Path("cvc.db");
  // The bytes E4 B8 AD are the UTF-8 form of 中, and \r\n is the tool's escape syntax. The single
  // quotes keep the shell from touching the value.
  ASSERT_EQ(Run("set " + file + " DelayBeforeCapture=11 CaptionText='\xE4\xB8\xAD\\r\\nx' HandlesColor=clRed"), 0);
  std::string out;
  ASSERT_EQ(Run("get " + file + " delaybeforecapture CaptionText HandlesColor JPEGQuality", &out), 0);
  // JPEGQuality was never set, so get prints its default of 90. Key names match in any letter
  // case.
  EXPECT_EQ(out, "11\n\xE4\xB8\xAD\\r\\nx\nclRed\n90\n");
  ASSERT_EQ(Run("dump " + file, &out), 0);
  // Each dump line shows a name, the value's type byte, and the value. SkinNO comes first with
  // type 02, the int8 tag, and CaptionText uses 14, the UTF-8 tag.
  EXPECT_TRUE(out.starts_with("# TProgramSettings\nSkinNO 02 0\n"));
  EXPECT_NE(out.find("\nCaptionText 14 \xE4\xB8\xAD\\r\\nx\n"), std::string::npos);  // UTF-8 form
  EXPECT_NE(out.find("\nHandlesColor 07 clRed\n"), std::string::npos);

  // The value 0x40 is stored as 64. A later set leaves the keys it does not name unchanged.
  ASSERT_EQ(Run("set " + file + " JPEGQuality=0x40", &out), 0);
  ASSERT_EQ(Run("get " + file + " JPEGQuality DelayBeforeCapture", &out), 0);
  EXPECT_EQ(out, "64\n11\n");
}

TEST_F(CvSettingsTool, BoardFilesAndBadRequests) {
  const std::string board = Path("TBSettings.db");
  // The file name alone selects the board object, so board keys such as TextSize are accepted.
  ASSERT_EQ(Run("set " + board + " TextSize=20"), 0);  // the file name picks the board object
  std::string out;
  ASSERT_EQ(Run("get " + board + " TextSize TextShadowValue", &out), 0);
  EXPECT_EQ(out, "20\n2,2,3,80\n");
  // Exit code 1 marks a request the tool refuses: a wrong key, the wrong object, or an unparsable
  // value. Exit code 2 marks a usage error. Neither one changes the file.
  EXPECT_EQ(Run("set " + board + " SkinNO=1"), 1);          // a program key
  EXPECT_EQ(Run("set --program " + board + " SkinNO=1"), 1);  // the file holds the board
  EXPECT_EQ(Run("set " + board + " TextSize=big"), 1);
  EXPECT_EQ(Run("set " + board + " TextSize"), 2);
  EXPECT_EQ(Run("frobnicate " + board), 2);
  EXPECT_EQ(Run("get " + board + " TextSize", &out), 0);
  EXPECT_EQ(out, "20\n");
}

TEST_F(CvSettingsTool, AFileTheProgramRejectsIsShownButNotOverwritten) {
  const std::string file = Path("cvc.db");
  ASSERT_EQ(Run("set " + file + " SkinNO=1"), 0);
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
  }
  // The offset +5 is the final 'O' of "SkinNO", so the key becomes "SkinNX".
  bytes[bytes.find("SkinNO") + 5] = 'X';  // a key the program does not know
  std::ofstream(file, std::ios::binary) << bytes;
  std::string out;
  // dump still prints what it can read but exits with 3. The set that follows is refused, and the
  // file must stay unchanged byte for byte.
  EXPECT_EQ(Run("dump " + file, &out), 3);
  EXPECT_NE(out.find("\nSkinNX 02 1\n"), std::string::npos);
  EXPECT_EQ(Run("set " + file + " SkinNO=2"), 1);
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), bytes);
}

}  // namespace
}  // namespace cv
