/*
 * Covers the external editors list, stored in the settings as text with one
 * "name:Program_LocationIs:path" entry per line, and the helpers built around it. These read and
 * write that text, pick the current editor, check and propose names, and keep the current choice
 * across the edit dialog. Others handle menu shortcuts and the exchange file used to hand an image
 * to an editor and to notice when it is saved. Parsing drops bad lines rather than failing, and
 * formatting produces text that parses back to the same list.
 */
#include "core/output/external_editors.h"

#include <gtest/gtest.h>

#include "core/base/utf.h"

namespace cv {
namespace {

std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

TEST(ExternalEditorsText, ParsesLinesAndSkipsBadOnes) {
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<TExProgram> programs;
  };
  // 600 characters of path, more than the 500 that are kept.
  const std::u16string longPath(600, u'p');
  const Case cases[] = {
      {"one entry", u"Paint:Program_LocationIs:C:\\Windows\\system32\\mspaint.exe",
       {{u"Paint", u"C:\\Windows\\system32\\mspaint.exe"}}},
      {"empty", u"", {}},
      {"the blank default line", u" ", {}},
      {"no separator", u"Paint", {}},
      {"separator at the start", u":Program_LocationIs:C:\\x.exe", {}},
      {"separator not whole", u"Paint:Program_Location:C:\\x.exe", {}},
      {"a colon in the name", u"My:Editor:Program_LocationIs:C:\\e.exe", {{u"My:Editor", u"C:\\e.exe"}}},
      {"first separator splits", u"a:Program_LocationIs:b:Program_LocationIs:c",
       {{u"a", u"b:Program_LocationIs:c"}}},
      {"empty path kept", u"Name:Program_LocationIs:", {{u"Name", u""}}},
      {"line breaks of every kind and empty lines",
       u"a:Program_LocationIs:1\r\n\r\nb:Program_LocationIs:2\nc:Program_LocationIs:3\rd:Program_LocationIs:4\r\n",
       {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}, {u"d", u"4"}}},
      {"path cut at 500", u"L:Program_LocationIs:" + longPath, {{u"L", std::u16string(500, u'p')}}},
      {"blanks kept", u" Gimp :Program_LocationIs: C:\\g.exe ", {{u" Gimp ", u" C:\\g.exe "}}},
      {"wide names", u"画图:Program_LocationIs:D:\\工具\\画图.exe", {{u"画图", u"D:\\工具\\画图.exe"}}},
  };
  // Lines without the whole separator, or with an empty name, are dropped. The first separator
  // splits name from path, so colons in the name and later separators in the path survive. Blanks
  // are kept as typed, an empty path is allowed, and CR, LF and CRLF all end a line.
  for (const Case& c : cases) EXPECT_EQ(ParseExProgramsText(c.text), c.programs) << c.what;

  // A surrogate pair across the 500th character is not split.
  const std::u16string pairAtEnd = u"P:Program_LocationIs:" + std::u16string(499, u'x') + u"\U0001F600";
  EXPECT_EQ(ParseExProgramsText(pairAtEnd).at(0).path.size(), 499u);
}

TEST(ExternalEditorsText, WritesWhatItReads) {
  const std::vector<TExProgram> programs = {{u"Paint", u"C:\\mspaint.exe"}, {u"a:b", u"D:\\编辑\\e.exe"}};
  const std::u16string text = FormatExProgramsText(programs);
  // Entries are joined with CRLF, and no line break follows the last one.
  EXPECT_EQ(U8(text), "Paint:Program_LocationIs:C:\\mspaint.exe\r\na:b:Program_LocationIs:D:\\编辑\\e.exe");
  EXPECT_EQ(ParseExProgramsText(text), programs);
  // A line break in a name cannot split the entry in two.
  EXPECT_EQ(ParseExProgramsText(FormatExProgramsText({{{u"two\r\nlines", u"C:\\x.exe"}}})),
            (std::vector<TExProgram>{{u"two  lines", u"C:\\x.exe"}}));
  EXPECT_EQ(FormatExProgramsText({}), u"");

  TProgramSettings s;
  StoreExPrograms(s, programs);
  // StoreExPrograms and ReadExPrograms go through the same text form, so the list survives a round
  // trip through the settings.
  EXPECT_EQ(ReadExPrograms(s), programs);
}

TEST(ExternalEditors, CurrentEditorAndNames) {
  const std::vector<TExProgram> programs = {{u"a", u"1"}, {u"b", u"2"}};
  TProgramSettings s;
  // ExProgramNo must index the list: -1, the size 2 and anything larger give no current editor.
  for (int32_t n : {-1, 2, 100}) {
    s.Set(prog::ExProgramNo, n);
    EXPECT_FALSE(CurrentExProgram(s, programs)) << n;
  }
  s.Set(prog::ExProgramNo, 1);
  EXPECT_EQ(CurrentExProgram(s, programs), 1u);

  // Names are trimmed. Blank names, and names containing the separator, are refused because they
  // would break the stored line.
  EXPECT_EQ(AcceptedExProgramName(u"  Gimp 2 \t"), u"Gimp 2");
  EXPECT_FALSE(AcceptedExProgramName(u"   "));
  EXPECT_FALSE(AcceptedExProgramName(u"x:Program_LocationIs:y"));
  // The proposal is the file name without its folder and without the part after its last dot. A
  // name with neither comes back unchanged.
  EXPECT_EQ(ProposedExProgramName(u"C:\\Program Files\\GIMP 2\\bin\\gimp-2.10.exe"), u"gimp-2.10");
  EXPECT_EQ(ProposedExProgramName(u"paint"), u"paint");
  // The folder keeps its trailing backslash, and a bare file name has an empty folder.
  EXPECT_EQ(FolderOfPath(u"C:\\Program Files\\x.exe"), u"C:\\Program Files\\");
  EXPECT_EQ(FolderOfPath(u"x.exe"), u"");

  // Only entries whose path passes the supplied existence check are kept, in their order.
  const auto shown = ExistingExPrograms(programs, [](const std::u16string& p) { return p == u"2"; });
  EXPECT_EQ(shown, (std::vector<TExProgram>{{u"b", u"2"}}));
}

TEST(ExternalEditors, CurrentEditorFollowsItsEntryThroughTheDialog) {
  struct Case {
    const char* what;
    int current;
    std::vector<int> origins;  // the list index each row came from, -1 for an added row
    int expected;
  };
  // Each case looks up where the current index went among the new rows' origins. For example,
  // current 2 found at row 1 gives 1, while an index not found gives -1. Added rows are marked -1
  // and never match, even when current is -1.
  const Case cases[] = {
      {"unchanged", 1, {0, 1, 2}, 1},
      {"moved up", 2, {0, 2, 1}, 1},
      {"an entry before it dropped as missing", 2, {1, 2}, 1},
      {"removed", 1, {0, 2}, -1},
      {"rows added before it", 0, {-1, -1, 0}, 2},
      {"none before", -1, {-1, 0}, -1},
      {"an added row is not the stale number", 1, {0, -1}, -1},
      {"out of range before", 7, {0, 1}, -1},
      {"empty list", 0, {}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FollowExProgramNo(c.current, c.origins), c.expected) << c.what;
}

TEST(ExternalEditors, Shortcuts) {
  // The first editor uses the letter E without the flag. Editors 1 to 8 use the digits 2 to 9 with
  // the flag set, and from 9 on there is no shortcut.
  EXPECT_EQ(EditWithShortcut(0), (MenuShortcut{u'E', false}));
  EXPECT_EQ(EditWithShortcut(1), (MenuShortcut{u'2', true}));
  EXPECT_EQ(EditWithShortcut(8), (MenuShortcut{u'9', true}));
  EXPECT_FALSE(EditWithShortcut(9));
}

TEST(ExchangeFile, FolderNameAndHandover) {
  SettingsFolders f;
  f.roaming = u"C:\\Users\\a\\AppData\\Roaming\\Corvane\\CVC\\";
  f.local = u"C:\\Users\\a\\AppData\\Local\\Corvane\\CVC";
  // With the flag set, a non-empty local folder is used, otherwise the roaming one. A missing
  // backslash is added before the EditWith subfolder.
  EXPECT_EQ(U8(ExchangeFolder(f, true)), "C:\\Users\\a\\AppData\\Local\\Corvane\\CVC\\EditWith\\");
  EXPECT_EQ(U8(ExchangeFolder(f, false)), "C:\\Users\\a\\AppData\\Roaming\\Corvane\\CVC\\EditWith\\");
  f.local.clear();
  EXPECT_EQ(U8(ExchangeFolder(f, true)), "C:\\Users\\a\\AppData\\Roaming\\Corvane\\CVC\\EditWith\\");
  // The flag picks a BMP or a PNG exchange file name.
  EXPECT_EQ(ExchangeFileName(true), u"CorvaneEditor.bmp");
  EXPECT_EQ(ExchangeFileName(false), u"CorvaneEditor.png");

  struct Case {
    bool useActual;
    std::u16string pageFile;
    bool pageFileExists;
    std::u16string path;
    bool write;
  };
  // The page's own file is handed over only when that is asked for, named and existing. Otherwise
  // the exchange path is used and has to be written first.
  const Case cases[] = {
      {true, u"D:\\own.jpg", true, u"D:\\own.jpg", false},
      {true, u"D:\\own.jpg", false, u"X:\\CorvaneEditor.bmp", true},
      {true, u"", true, u"X:\\CorvaneEditor.bmp", true},
      {false, u"D:\\own.jpg", true, u"X:\\CorvaneEditor.bmp", true},
  };
  for (const Case& c : cases) {
    const EditorHandover h = ChooseEditorFile(c.useActual, c.pageFile, c.pageFileExists, u"X:\\CorvaneEditor.bmp");
    EXPECT_EQ(h.path, c.path);
    EXPECT_EQ(h.writeExchangeFile, c.write);
  }
  // The path is wrapped in double quotes so that spaces keep it one argument.
  EXPECT_EQ(EditorParameter(u"C:\\a b\\x.bmp"), u"\"C:\\a b\\x.bmp\"");
}

TEST(ExchangeFile, WatcherReloadsOnEveryNewWriteTime) {
  WatchedFile w{u"X:\\CorvaneEditor.bmp", 100, false};
  // No change is reported while the write time equals the last one seen, or while the file is
  // missing.
  EXPECT_EQ(CheckWatchedFile(w, true, 100), WatchedFileChange::kNone);
  EXPECT_EQ(CheckWatchedFile(w, false, 200), WatchedFileChange::kNone);
  // A newer write time on the exchange file is loaded as an undo step.
  EXPECT_EQ(CheckWatchedFile(w, true, 200), WatchedFileChange::kLoadAsUndoStep);
  w.lastWriteTime = 200;  // the platform remembers the new time after loading
  EXPECT_EQ(CheckWatchedFile(w, true, 300), WatchedFileChange::kLoadAsUndoStep);
  w.isPageFile = true;
  // For the page's own file, a change reloads the page instead.
  EXPECT_EQ(CheckWatchedFile(w, true, 400), WatchedFileChange::kReloadPageFile);
  // A default WatchedFile reports no change, even for an existing file with a new time.
  EXPECT_EQ(CheckWatchedFile(WatchedFile{}, true, 400), WatchedFileChange::kNone);
}

}  // namespace
}  // namespace cv
