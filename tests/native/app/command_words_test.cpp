#include "core/app/command_words.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cv {
namespace {

TEST(CommandWords, ShowMeIsAlwaysTheGbkBytes) {
  const std::string_view bytes = CommandWordBytes(CommandWord::kShowMe);
  const unsigned char expected[] = {0xCF, 0xD4, 0xCA, 0xBE, 0xCE, 0xD2};
  ASSERT_EQ(bytes.size(), sizeof(expected));
  EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);
}

TEST(CommandWords, EveryWordParsesBack) {
  for (CommandWord w : {CommandWord::kShowMe, CommandWord::kQuitNow, CommandWord::kCrosshairStyle0,
                        CommandWord::kCrosshairStyle3, CommandWord::kCrosshairClosed, CommandWord::kPlayResumeSound,
                        CommandWord::kPlayPauseSound, CommandWord::kPauseContinue}) {
    EXPECT_EQ(ParseCommandWord(CommandWordBytes(w)), w);
  }
  EXPECT_FALSE(ParseCommandWord("cvquitnow"));   // exact and case-sensitive
  EXPECT_FALSE(ParseCommandWord("CVCH_4"));
  EXPECT_FALSE(ParseCommandWord("\xE6\x98\xBE\xE7\xA4\xBA\xE6\x88\x91"));  // the UTF-8 form is not accepted
  EXPECT_EQ(CrosshairStyleOf(CommandWord::kCrosshairStyle2), 2);
  EXPECT_FALSE(CrosshairStyleOf(CommandWord::kCrosshairClosed));
}

TEST(CommandWords, PayloadChecks) {
  struct Case {
    std::string payload;  // exactly cbData bytes
    bool accepted;
    std::string word;
  };
  const Case cases[] = {
      {std::string("CVQuitNow\0", 10), true, "CVQuitNow"},
      {std::string("CVQuitNow", 9), false, ""},              // no terminating NUL: never read past cbData
      {std::string("", 0), false, ""},                       // nothing at all
      {std::string("\0", 1), true, ""},                      // empty word: accepted, matches nothing
      {std::string("CVCH_2\0junk\0", 12), true, "CVCH_2"},   // bytes after the first NUL are ignored
      {std::string(100, 'A') + std::string(1, '\0'), false, ""},  // far too long for a word
  };
  for (const auto& c : cases) {
    const auto word = ExtractCommandWordPayload(c.payload.data(), c.payload.size());
    EXPECT_EQ(word.has_value(), c.accepted) << c.payload;
    if (word) {
      EXPECT_EQ(*word, c.word);
    }
  }
  EXPECT_FALSE(ExtractCommandWordPayload(nullptr, 5));
}

}  // namespace
}  // namespace cv
