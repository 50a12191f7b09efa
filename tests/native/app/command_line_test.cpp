/*
 * Tests the start-up argument parser, Windows-style quoting and splitting of command lines, and
 * the argument lists used to launch the recorder and crosshair helper programs. Each launch list
 * starts with the helper's path in the program folder. The rest of the list, passed to the
 * matching parser with the current year and month, must give back the same settings. The parsers
 * refuse a list whose token, date check, fixed value or argument count is wrong.
 */
#include "core/app/command_line.h"

#include <gtest/gtest.h>

#include "core/base/utf.h"

namespace cv {
namespace {

TEST(StartArguments, FirstArgumentDecides) {
  // Only this one path counts as existing, so the editor-only start can be told apart from a
  // missing file.
  const auto exists = [](const std::u16string& p) { return p == u"C:\\shots\\a.png"; };
  struct Case {
    std::vector<std::u16string> args;
    StartKind kind;
  };
  const Case cases[] = {
      {{}, StartKind::kNormal},
      {{u"-Unstall"}, StartKind::kCleanup},
      {{u"-unstall"}, StartKind::kNormal},  // the clean-up switch is case-sensitive
      {{u"-Silent"}, StartKind::kSilent},
      {{u"-SILENT"}, StartKind::kSilent},
      {{u"-silent", u"-Unstall"}, StartKind::kSilent},  // only the first argument counts
      {{u"C:\\shots\\a.png"}, StartKind::kEditorOnly},
      {{u"C:\\shots\\missing.png"}, StartKind::kNormal},  // a path that does not exist: normal start
      {{u""}, StartKind::kNormal},
      {{u"x", u"-Silent"}, StartKind::kNormal},
  };
  for (const auto& c : cases) {
    const StartMode m = ParseStartArguments(c.args, exists);
    EXPECT_EQ(m.kind, c.kind) << (c.args.empty() ? "" : Utf16ToUtf8(c.args[0]));
    if (c.kind == StartKind::kEditorOnly) {
      // An editor-only start hands on the first argument unchanged as the file to open.
      EXPECT_EQ(m.file, c.args[0]);
    }
  }
}

TEST(Quoting, SurvivesTheWindowsSplitter) {
  const std::vector<std::u16string> args = {
      u"C:\\Program Files\\Corvane\\CVCrossHair.exe",
      u"",
      u"Ctrl + Shift + \"",
      u"C:\\trailing\\",
      u"a\\\\\"b",
      u"中文 路径\\录像.wmv",
      u"tab\there",
  };
  // Joining and then splitting must give back the exact list, including empty arguments, embedded
  // quotes, a closing backslash, backslashes before a quote, non-ASCII text and tabs.
  EXPECT_EQ(SplitCommandLine(JoinQuotedArguments(args)), args);
  // Even an argument with nothing special is quoted, and a closing backslash is doubled so it
  // cannot escape the closing quote.
  EXPECT_EQ(QuoteArgument(u"1234"), u"\"1234\"");
  EXPECT_EQ(QuoteArgument(u"C:\\dir\\"), u"\"C:\\dir\\\\\"");
  // Quoted and unquoted pieces of one word join, so b c plus d gives b cd, and four quote marks in
  // a row give one literal quote.
  EXPECT_EQ(SplitCommandLine(u"  a  \"b c\"d \"\"\"\" "), (std::vector<std::u16string>{u"a", u"b cd", u"\""}));
}

TEST(Recorder, CommandLineAndOptionCodes) {
  struct Case {
    bool min_folder, magnifier;
    const char16_t* code;
  };
  const Case cases[] = {{true, true, u"7211"}, {true, false, u"7212"}, {false, true, u"211"}, {false, false, u"212"}};
  for (const auto& c : cases) {
    RecorderLaunch l;
    l.program_folder = u"C:\\CV\\";
    l.year = 2026;
    l.month = 12;
    l.monitor_index = 1;
    l.min_when_open_folder = c.min_folder;
    l.magnifier_helper = c.magnifier;
    const auto args = RecorderArguments(l);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], u"C:\\CV\\CVRecorder.exe");
    // The option code carries a leading 7 when the folder is minimised on open, and it ends in 11
    // with the magnifier helper and in 12 without it.
    EXPECT_EQ(args[4], c.code);
    const std::vector<std::u16string> tail(args.begin() + 1, args.end());
    const auto parsed = ParseRecorderArguments(tail, 2026, 12);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->monitor_index, 1);
    EXPECT_EQ(parsed->min_when_open_folder, c.min_folder);
    EXPECT_EQ(parsed->magnifier_helper, c.magnifier);
  }
}

TEST(Recorder, OnlyWmvFilesArePassedOn) {
  RecorderLaunch l;
  l.program_folder = u"C:\\CV\\";
  l.year = 2026;
  l.month = 1;
  // The extension check ignores case, so .Wmv adds a sixth argument while .avi adds none.
  l.pending_file = u"D:\\clip.Wmv";
  EXPECT_EQ(RecorderArguments(l).size(), 6u);
  EXPECT_EQ(RecorderArguments(l).back(), u"D:\\clip.Wmv");
  l.pending_file = u"D:\\clip.avi";
  EXPECT_EQ(RecorderArguments(l).size(), 5u);
  // The 22 characters are the 20 of the recorder's path plus its two quotes, so the built line
  // opens with the quoted program.
  EXPECT_EQ(BuildRecorderCommandLine(l).substr(0, 22), u"\"C:\\CV\\CVRecorder.exe\"");
}

TEST(Recorder, ParserRejectsForeignLaunches) {
  const auto ok = [](std::vector<std::u16string> a) { return ParseRecorderArguments(a, 2026, 3).has_value(); };
  const std::u16string token = Utf8ToUtf16(std::to_string(kRecorderLaunchToken));
  const std::u16string date = Utf8ToUtf16(std::to_string(RecorderDateCheck(2026, 3)));
  const std::u16string last_month = Utf8ToUtf16(std::to_string(RecorderDateCheck(2026, 2)));
  const std::u16string old = Utf8ToUtf16(std::to_string(RecorderDateCheck(2025, 3)));
  EXPECT_TRUE(ok({token, date, u"4100", u"212"}));
  EXPECT_TRUE(ok({token, last_month, u"4100", u"212"}));  // started just before a month ended
  EXPECT_FALSE(ok({token, old, u"4100", u"212"}));
  EXPECT_FALSE(ok({u"1", date, u"4100", u"212"}));
  // The third argument must be 4100 and the option code one of the four valid ones, so 99 and 213
  // are refused, as is a list one argument short.
  EXPECT_FALSE(ok({token, date, u"99", u"212"}));
  EXPECT_FALSE(ok({token, date, u"4100", u"213"}));
  EXPECT_FALSE(ok({token, date, u"4100"}));
  // January accepts December of the year before.
  EXPECT_TRUE(AcceptRecorderDateCheck(RecorderDateCheck(2025, 12), 2026, 1));
}

TEST(Crosshair, NormalisingAndArguments) {
  CrosshairLaunch l;
  l.program_folder = u"C:\\CV\\";
  l.year = 2026;
  l.month = 12;
  l.settings.zoom = 9;    // out of range: 1
  l.settings.size = -1;   // out of range: 0
  l.settings.style = 7;   // out of range: 2
  l.settings.color = 0x00FF00;
  l.settings.thin = true;
  l.settings.mouse = false;
  l.settings.smooth = true;
  l.settings.hotkey_pause = true;
  l.foreground_window = 0x10022;
  l.hotkey_registered = true;
  l.hotkey_text = u"Ctrl + F9";
  NormaliseCrosshairSettings(l.settings);
  EXPECT_EQ(l.settings.zoom, 1);
  EXPECT_EQ(l.settings.size, 0);
  EXPECT_EQ(l.settings.style, 2);

  const auto args = CrosshairArguments(l);
  // 65280 is the colour 0x00FF00 and 65570 is the window 0x10022, both written in decimal. The
  // hotkey text comes last.
  const std::vector<std::u16string> expected = {
      u"C:\\CV\\CVCrossHair.exe", Utf8ToUtf16(std::to_string(CrosshairDateCheck(2026, 12))),
      u"3", u"1", u"65280", u"2", u"1", u"0", u"0", u"1", u"65570", u"Ctrl + F9"};
  EXPECT_EQ(args, expected);

  const auto parsed = ParseCrosshairArguments({args.begin() + 1, args.end()}, 2026, 12);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->zoom, 1);
  EXPECT_EQ(parsed->color, 0x00FF00u);
  EXPECT_EQ(parsed->line_width, 1);
  EXPECT_EQ(parsed->pause_hotkey_text, u"Ctrl + F9");
}

TEST(Crosshair, HotkeyTextOnlyWhenItPauses) {
  struct Case {
    bool registered, pause;
    int style;
    size_t count;
  };
  // There are twelve arguments only when the hotkey is registered, pausing is on and the style is
  // not 3. Otherwise the hotkey text is left off, giving eleven.
  const Case cases[] = {
      {true, true, 2, 12}, {true, true, 0, 12}, {true, true, 3, 11}, {false, true, 2, 11}, {true, false, 2, 11},
  };
  for (const auto& c : cases) {
    CrosshairLaunch l;
    l.year = 2026;
    l.month = 5;
    l.hotkey_registered = c.registered;
    l.settings.hotkey_pause = c.pause;
    l.settings.style = c.style;
    l.hotkey_text = u"F8";
    EXPECT_EQ(CrosshairArguments(l).size(), c.count) << c.registered << c.pause << c.style;
  }
}

}  // namespace
}  // namespace cv
