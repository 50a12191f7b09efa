/*
 * Checks what RepairSettings does to a TProgramSettings. Out-of-range numbers are replaced by
 * fallbacks, the tip flags and SupportToDraw are forced, and a blank filename template or
 * external-editors line receives its default. The skin number follows the OS number in the
 * environment. Most cases set one value on a fresh object, run RepairSettings with a RepairContext
 * and read the value back. The recent-file helpers are also tested: reading skips empty slots, and
 * storing fills the slots from the first one.
 */
#include "core/settings/settings_repair.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

TEST(SettingsRepair, OutOfRangeValuesGetTheirFallbacks) {
  // One row: the key, the value stored before repair and the value expected after repair.
  struct Case { IntKey<TProgramSettings> key; int32_t stored; int32_t repaired; };
  // Worked rows: DelayBeforeScroll -1 becomes 2, while 0 and 99 are kept. CaptureDestination
  // accepts 10 but turns 11 and -1 into 0. AutoJPEGQuality keeps 30 and turns 29 and 101 into 90.
  // DPI keeps 10 and 5000 and turns 9 and 5001 into 144. FTPPort turns 0 into 21 but keeps 1 and
  // 65535.
  const Case cases[] = {
      {prog::DelayBeforeScroll, -1, 2},     {prog::DelayBeforeScroll, 0, 0},
      {prog::DelayBeforeScroll, 99, 99},    {prog::CaptureDestination, 11, 0},
      {prog::CaptureDestination, -1, 0},    {prog::CaptureDestination, 10, 10},
      {prog::DelayBeforeCapture, 11, 0},    {prog::DelayBeforeCapture, 10, 10},
      {prog::AutoOutputFormat, 6, 3},       {prog::AutoOutputFormat, 0, 0},
      {prog::AutoJPEGQuality, 29, 90},      {prog::AutoJPEGQuality, 30, 30},
      {prog::AutoJPEGQuality, 101, 90},     {prog::AutoGIFColor, 7, 6},
      {prog::AutoGIFColor, -1, 6},          {prog::MagnifierSize, 10, 9},
      {prog::MagnifierShape, 4, 2},         {prog::MagnifierShape, 3, 3},
      {prog::MagnifierRatio, 5, 1},         {prog::MagnifierRatio, 0, 0},
      {prog::DPI, 9, 144},                  {prog::DPI, 5001, 144},
      {prog::DPI, 10, 10},                  {prog::DPI, 5000, 5000},
      {prog::FTPPort, 0, 21},               {prog::FTPPort, 1, 1},
      {prog::FTPPort, 65535, 65535},
  };
  // An environment of OS number 7 and 144, plus an editors line of one blank. Each row sets only
  // one key, so any other repairs this context causes do not affect the check.
  const RepairContext ctx{SettingsEnvironment{7, 144}, u" "};
  for (const auto& c : cases) {
    // A new object for each row, so one row's repair never leaks into the next.
    TProgramSettings s;
    s.Set(c.key, c.stored);
    RepairSettings(s, ctx);
    // The message names the key and the stored value, so a failing row can be found in the table.
    EXPECT_EQ(s.Get(c.key), c.repaired) << s.key(c.key.index).name << " " << c.stored;
  }
}

TEST(SettingsRepair, ForcedValuesTemplateAndExternalEditors) {
  TProgramSettings s;
  s.Set(prog::TipsOnWindows, false);
  s.Set(prog::TipsOnRectangle, false);
  s.Set(prog::TipsOnFreehand, false);
  s.Set(prog::TipsOnCrosshair, false);
  s.Set(prog::SupportToDraw, true);
  s.Set(prog::FilenameTemplate, u"   ");
  // The context's text becomes the stored external-editors line, because the object still holds
  // its default line.
  RepairSettings(s, RepairContext{{}, u"Paint:Program_LocationIs:C:\\W\\mspaint.exe"});
  EXPECT_TRUE(s.Get(prog::TipsOnWindows) && s.Get(prog::TipsOnRectangle) && s.Get(prog::TipsOnFreehand) &&
              s.Get(prog::TipsOnCrosshair));
  EXPECT_FALSE(s.Get(prog::SupportToDraw));
  // A template made only of blanks counts as empty and is replaced by the date-and-time pattern.
  EXPECT_EQ(s.Get(prog::FilenameTemplate), u"$Y-$M-$D_$H$N$S");
  EXPECT_EQ(s.Get(prog::ExProgramsStringText), u"Paint:Program_LocationIs:C:\\W\\mspaint.exe");

  // Values the user set are left alone.
  s.Set(prog::FilenameTemplate, u" shot_$C ");
  s.Set(prog::ExProgramsStringText, u"Mine:Program_LocationIs:D:\\x.exe");
  // An empty context offers no editors line, yet the user's line stays. A template with blanks
  // around real text is neither trimmed nor replaced.
  RepairSettings(s, RepairContext{});
  EXPECT_EQ(s.Get(prog::FilenameTemplate), u" shot_$C ");
  EXPECT_EQ(s.Get(prog::ExProgramsStringText), u"Mine:Program_LocationIs:D:\\x.exe");
}

TEST(SettingsRepair, SkinNumberDependsOnTheWindowsVersion) {
  struct Case { int32_t skin; int os; int32_t repaired; };
  const Case cases[] = {
      {0, 0, 3},  {0, 3, 3},  {0, 4, 3},  {0, 5, 2},  {0, 7, 2},  {0, -1, 2}, {6, 7, 2},
      {2, 1, 3},  {4, 2, 3},  {5, 4, 3},  {1, 1, 1},  {3, 4, 3},  {2, 0, 2},  {5, 5, 5},
      {4, 7, 4},
  };
  for (const auto& c : cases) {
    TProgramSettings s;
    s.Set(prog::SkinNO, c.skin);
    // Only the OS number changes per row; the DPI of 96 plays no part in the skin check.
    RepairSettings(s, RepairContext{SettingsEnvironment{c.os, 96}, u" "});
    EXPECT_EQ(s.Get(prog::SkinNO), c.repaired) << "skin " << c.skin << " os " << c.os;
  }
}

TEST(SettingsRepair, ExternalEditorsDefaultLine) {
  EXPECT_EQ(DefaultExternalEditorsLine(u"C:\\Windows\\system32", true),
            u"Paint:Program_LocationIs:C:\\Windows\\system32\\mspaint.exe");
  // A folder that already ends in a backslash gets no second one. With the flag false the line is
  // a single blank.
  EXPECT_EQ(DefaultExternalEditorsLine(u"C:\\Windows\\system32\\", true),
            u"Paint:Program_LocationIs:C:\\Windows\\system32\\mspaint.exe");
  EXPECT_EQ(DefaultExternalEditorsLine(u"C:\\Windows\\system32", false), u" ");
}

TEST(RecentFiles, EmptyEntriesAreSkippedAndTheListIsWrittenBackFromTheTop) {
  TProgramSettings s;
  s.Set(prog::RecentFile2, u"b.png");
  s.Set(prog::RecentFile5, u"e.png");
  s.Set(prog::RecentFile9, u"i.png");
  // Reading walks the slots in order and drops empty ones, so slots 2, 5 and 9 give a three-item
  // list with no gaps.
  EXPECT_EQ(RecentFilesFromSettings(s), (std::vector<std::u16string>{u"b.png", u"e.png", u"i.png"}));

  std::vector<std::u16string> list{u"x.png", u"y.png"};
  // Storing writes from RecentFile1 downward and empties every later slot, which clears the old
  // slots 5 and 9.
  StoreRecentFiles(s, list);
  EXPECT_EQ(s.Get(prog::RecentFile1), u"x.png");
  EXPECT_EQ(s.Get(prog::RecentFile2), u"y.png");
  EXPECT_EQ(s.Get(prog::RecentFile5), u"");
  EXPECT_EQ(s.Get(prog::RecentFile9), u"");

  std::vector<std::u16string> ten;
  for (char16_t c = u'0'; c <= u'9'; ++c) ten.push_back(std::u16string(1, c));
  // Ten entries exceed the slots. Slot 9 receives the ninth entry, "8", and the list read back has
  // only kMaxRecentFiles items.
  StoreRecentFiles(s, ten);
  EXPECT_EQ(RecentFilesFromSettings(s).size(), kMaxRecentFiles);
  EXPECT_EQ(s.Get(prog::RecentFile9), u"8");
}

}  // namespace
}  // namespace cv
