/*
 * Tests expansion of the output file name template and the paths built from it. FixedClock pins
 * the time, FileSet and EverythingExists stand in for the disk, and kWho supplies the user and
 * computer names, so each expansion is repeatable. Expansion reads the template and counter from
 * TProgramSettings and writes the advanced counter and its date back. NewOutputFilePath relies on
 * this when it steps past names already taken.
 */
#include "core/output/file_naming.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "core/base/utf.h"

namespace cv {
namespace {

// A Clock whose Now returns the time it was built with.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime t) : t_(t) {}
  LocalDateTime Now() const override { return t_; }

 private:
  LocalDateTime t_;
};

// A FileProbe that reports a path as present only when the set holds exactly that string.
class FileSet : public FileProbe {
 public:
  explicit FileSet(std::set<std::u16string> files) : files_(std::move(files)) {}
  bool FileExists(const std::u16string& path) const override { return files_.count(path) != 0; }

 private:
  std::set<std::u16string> files_;
};

// A FileProbe for which every path exists, so every candidate name clashes.
class EverythingExists : public FileProbe {
 public:
  bool FileExists(const std::u16string&) const override { return true; }
};

const LocalDateTime kMarch5{2024, 3, 5, 7, 8, 9};
const UserIdentity kWho{u"alice", u"PC01"};

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

TEST(FileNameTemplate, ExpandsTokensAndCounter) {
  struct Case {
    std::u16string templ;
    int32_t serial;
    std::u16string lastDate;
    bool resetOnNewDay;
    std::u16string name;
    int32_t nextSerial;     // AutoSerial afterwards
    std::u16string newDate; // AutoDaTeOfSerial afterwards
  };
  const std::u16string a150(150, u'a');
  const std::u16string a100(100, u'a');
  const std::u16string a99(99, u'a');
  const Case cases[] = {
      // Date and time, in any letter case; no "#" takes no number.
      {u"$Y-$M-$D_$H$N$S", 1, u"", false, u"2024-03-05_070809", 1, u""},
      {u"$y$m$d$h$n$s", 5, u"x", false, u"20240305070809", 5, u"x"},
      {u"$$Y$Y", 1, u"", false, u"$20242024", 1, u""},
      {u"%USERNAME%-%computername%-%UserName%", 1, u"", false, u"alice-PC01-alice", 1, u""},
      {u"%USER%", 1, u"", false, u"%USER%", 1, u""},
      // The counter: padded to the run, never cut, only the first run.
      {u"ScreenShot#####", 32, u"", false, u"ScreenShot00032", 33, u"20240305"},
      {u"Shot##", 123, u"", false, u"Shot123", 124, u"20240305"},
      {u"A#B#", 7, u"", false, u"A7B#", 8, u"20240305"},
      {u"###x", 5, u"", false, u"005x", 6, u"20240305"},
      {u"#", std::numeric_limits<int32_t>::max(), u"", false, u"2147483647", 1, u"20240305"},
      {u"%username%_#", 9, u"", false, u"alice_9", 10, u"20240305"},
      // A new day starts the counter again only when the template names the day and the option is on.
      {u"$Y-$M-$D_#####", 57, u"20240304", true, u"2024-03-05_00001", 2, u"20240305"},
      {u"$Y-$M-$d_#####", 57, u"20240304", true, u"2024-03-05_00001", 2, u"20240305"},
      {u"$Y-$M-$D_#####", 57, u"20240304", false, u"2024-03-05_00057", 58, u"20240305"},
      {u"$Y-$M-$D_#####", 57, u"20240305", true, u"2024-03-05_00057", 58, u"20240305"},
      {u"$Y-$M_###", 57, u"20240304", true, u"2024-03_057", 58, u"20240305"},
      // Characters a file name cannot hold are removed; "#" is not one of them.
      {u"a:b*c", 1, u"", false, u"abc", 1, u""},
      {u"x\\/:*?\"<>|y", 1, u"", false, u"xy", 1, u""},
      // At most 100 characters after the run, cut before the invalid characters go; the text before
      // the run is kept whole.
      {u"#" + a150, 1, u"", false, u"1" + a100, 2, u"20240305"},
      {u"#" + a99 + u":bbb", 1, u"", false, u"1" + a99, 2, u"20240305"},
      {a150 + u"#", 1, u"", false, a150 + u"1", 2, u"20240305"},
  };
  // Date and time tokens work in either case, and "$$" gives a literal "$". Unknown percent tokens
  // stay as typed. The first run of "#" becomes the counter, zero-padded to the run length but
  // never shortened, while later "#" stay literal. The counter and date are stored only when a run
  // exists.
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::FilenameTemplate, c.templ);
    s.Set(prog::AutoSerial, c.serial);
    s.Set(prog::AutoDaTeOfSerial, c.lastDate);
    s.Set(prog::AutoResetOnNewDay, c.resetOnNewDay);
    // The counter wraps from the largest int32_t back to 1. A new-day reset gives 1 and stores 2,
    // but only with a day token, the option on and a stored date other than today, so "$Y-$M_###"
    // keeps counting.
    EXPECT_EQ(U8(ExpandFileNameTemplate(s, FixedClock(kMarch5), kWho)), U8(c.name)) << U8(c.templ);
    EXPECT_EQ(s.Get(prog::AutoSerial), c.nextSerial) << U8(c.templ);
    // For the cut: "#" plus 99 a plus ":bbb" has 103 characters after the run. Cutting to 100
    // leaves 99 a and ":", and removing ":" leaves the 99 a.
    EXPECT_EQ(U8(s.Get(prog::AutoDaTeOfSerial)), U8(c.newDate)) << U8(c.templ);
  }
}

TEST(FileNameTemplate, EachExpansionTakesTheNextNumberAndCanBePutBack) {
  TProgramSettings s;
  s.Set(prog::FilenameTemplate, u"n#");
  s.Set(prog::AutoSerial, 4);
  const CounterSnapshot before = TakeCounterSnapshot(s);
  EXPECT_EQ(ExpandFileNameTemplate(s, FixedClock(kMarch5), kWho), u"n4");
  // Each call consumes a number, so two expansions give n4 and n5 without any file being written.
  EXPECT_EQ(ExpandFileNameTemplate(s, FixedClock(kMarch5), kWho), u"n5");
  // RestoreCounter puts back both the serial and the empty date held by the snapshot.
  RestoreCounter(s, before);
  EXPECT_EQ(s.Get(prog::AutoSerial), 4);
  EXPECT_EQ(s.Get(prog::AutoDaTeOfSerial), u"");
  // The year is zero-padded to four digits, which keeps the stamp eight characters long.
  EXPECT_EQ(DateStamp({987, 12, 1, 0, 0, 0}), u"09871201");
}

TEST(OutputFilePath, SkipsTakenNamesOnlyWithACounter) {
  struct Case {
    std::u16string templ;
    std::u16string folder;
    std::set<std::u16string> existing;
    std::u16string path;
    int32_t nextSerial;
  };
  // A missing backslash is added after the folder. With a counter, taken names are skipped and the
  // stored serial ends one past the name used, and only the same extension counts as taken.
  // Without a counter, an existing file is reused and the serial stays 1. An empty folder gives
  // the bare name.
  const Case cases[] = {
      {u"n#", u"C:\\out", {u"C:\\out\\n1.png", u"C:\\out\\n2.png"}, u"C:\\out\\n3.png", 4},
      {u"n#", u"C:\\out\\", {u"C:\\out\\n2.png"}, u"C:\\out\\n1.png", 2},
      {u"n#", u"C:\\out", {u"C:\\out\\n1.jpg"}, u"C:\\out\\n1.png", 2},  // another format is no clash
      {u"fixed", u"C:\\out", {u"C:\\out\\fixed.png"}, u"C:\\out\\fixed.png", 1},  // overwritten
      {u"fixed", u"", {}, u"fixed.png", 1},
  };
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::FilenameTemplate, c.templ);
    const auto path = NewOutputFilePath(s, FixedClock(kMarch5), kWho, FileSet(c.existing), c.folder, u".png");
    ASSERT_TRUE(path.ok()) << U8(c.templ);
    EXPECT_EQ(U8(*path), U8(c.path));
    EXPECT_EQ(s.Get(prog::AutoSerial), c.nextSerial) << U8(c.path);
  }
}

TEST(OutputFilePath, GivesUpWhenEveryNameIsTaken) {
  TProgramSettings s;
  s.Set(prog::FilenameTemplate, u"n#");
  const auto path = NewOutputFilePath(s, FixedClock(kMarch5), kWho, EverythingExists(), u"C:\\out", u".png");
  // When every candidate exists, the search ends with an error rather than a path.
  EXPECT_FALSE(path.ok());
}

TEST(FolderMacros, ReplacesEveryMacroInAnyCase) {
  const KnownFolders folders{u"C:\\Users\\alice\\Documents", u"C:\\Users\\alice\\Desktop"};
  struct Case {
    std::u16string text;
    std::u16string expanded;
  };
  const Case cases[] = {
      {u"%MYDESKTOP%\\Shots", u"C:\\Users\\alice\\Desktop\\Shots"},
      {u"%mydocuments%\\%UserName%", u"C:\\Users\\alice\\Documents\\alice"},
      {u"D:\\%COMPUTERNAME%\\%computername%", u"D:\\PC01\\PC01"},
      {u"%MyDeskTop%%MYDESKTOP%", u"C:\\Users\\alice\\DesktopC:\\Users\\alice\\Desktop"},
      {u"%TEMP%\\%MYDESKTOP", u"%TEMP%\\%MYDESKTOP"},
      {u"", u""},
  };
  // Macros match in any letter case, and every occurrence is replaced. Unknown macros, and one
  // missing its closing %, stay as typed.
  for (const Case& c : cases) EXPECT_EQ(U8(ExpandFolderMacros(c.text, folders, kWho)), U8(c.expanded));
}

}  // namespace
}  // namespace cv
