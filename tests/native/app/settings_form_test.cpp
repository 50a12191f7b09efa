/*
 * Tests how the settings dialog's form is filled from the stored settings and committed back.
 * FillSettingsForm already repairs out-of-range settings in place. CommitSettingsForm runs its
 * checks in order (template, program, output folder), stops at the first failure and stores only
 * the steps before it. The rest of the form, each value limited or defaulted, is taken over only
 * when every check passes. File checks, the folder prompt, macro expansion, today's date and the
 * screen DPI come from FakeSystem's services, and the commit reports which changes must be applied
 * at once.
 */
#include "core/app/settings_form.h"

#include <gtest/gtest.h>

#include <set>

#include "core/settings/settings_keys.h"

namespace cv {
namespace {

// A file system of a few folders and files, the shortcut, and the user's answer to "create it?".
struct FakeSystem {
  std::set<std::u16string> folders{u"C:\\Shots"};
  std::set<std::u16string> files{u"C:\\Tools\\view.exe"};
  bool shortcut = false;
  bool answer_create = true;
  bool creation_works = true;
  // Every folder the user is asked about, in order, so tests can count the prompts.
  std::vector<std::u16string> asked;
  // Every folder creation tried, whether it succeeded or not.
  std::vector<std::u16string> created;

  SettingsFormServices Services(bool support_bmp = true) {
    SettingsFormServices s;
    s.folder_exists = [this](const std::u16string& f) {
      std::u16string k = f;
      if (k.size() > 3 && k.back() == u'\\') k.pop_back();
      return folders.count(k) > 0;
    };
    s.create_folder = [this](const std::u16string& f) {
      created.push_back(f);
      if (creation_works) folders.insert(f);
      return creation_works;
    };
    s.file_exists = [this](const std::u16string& f) { return files.count(f) > 0; };
    s.expand_macros = [](const std::u16string& f) {
      const std::u16string macro = u"%MYDOCUMENTS%";
      // Only a leading %MYDOCUMENTS% is replaced, by C:\Docs; any other text is returned as it is.
      if (f.rfind(macro, 0) == 0) return u"C:\\Docs" + f.substr(macro.size());
      return f;
    };
    s.shortcut_exists = [this] { return shortcut; };
    s.confirm_create_folder = [this](const std::u16string& f) {
      asked.push_back(f);
      return answer_create;
    };
    // Fixed answers for the date stamped on a changed counter and for the screen DPI used when a
    // custom DPI is refused.
    s.today = u"20261213";
    s.screen_dpi = 120;
    s.support_bmp = support_bmp;
    return s;
  }
};

// Both flags are set: the auto-save tab has been seen and its destination box is shown.
constexpr SettingsCommitContext kSeen{true, true};

// Settings as a load leaves them (a blank template has become the default one).
TProgramSettings Loaded() {
  TProgramSettings s;
  s.Set(prog::FilenameTemplate, u"$Y-$M-$D_$H$N$S");
  return s;
}

TEST(SettingsForm, FirstFailingCheckWinsAndOnlyEarlierStepsStore) {
  using enum SettingsTab;
  using enum SettingsField;
  using enum SettingsMessage;
  struct Case {
    const char* name;
    std::u16string templ;
    bool to_program;
    std::u16string program;
    std::u16string folder;
    bool seen;
    bool answer;
    bool creation_works;
    // The failure expected, as tab, field and message. kNone is a failure with no message to show.
    std::optional<SettingsCheckFailure> failure;
    bool program_stored;  // step 3 ran
  };
  // The program is checked only when sending to it is on and the tab was seen. A blank or missing
  // program fails, while blanks around an existing path are trimmed and it passes.
  const Case cases[] = {
      {"slash in the template", u"a/b", true, u"nowhere.exe", u"C:\\New", true, true, true,
       SettingsCheckFailure{kFileName, kTemplate, kTemplateInvalid}, false},
      {"backslash", u"a\\b", false, u"", u"", true, true, true,
       SettingsCheckFailure{kFileName, kTemplate, kTemplateInvalid}, false},
      {"star", u"*.x", false, u"", u"", true, true, true, SettingsCheckFailure{kFileName, kTemplate, kTemplateInvalid},
       false},
      {"blanks only", u"   ", false, u"", u"", true, true, true,
       SettingsCheckFailure{kFileName, kTemplate, kTemplateInvalid}, false},
      {"missing program", u"shot", true, u"C:\\nowhere.exe", u"C:\\New", true, true, true,
       SettingsCheckFailure{kAutoSave, kProgram, kProgramMissing}, false},
      {"blank program", u"shot", true, u"  ", u"", true, true, true,
       SettingsCheckFailure{kAutoSave, kProgram, kProgramMissing}, false},
      {"program unchecked before the tab was seen", u"shot", true, u"C:\\nowhere.exe", u"C:\\New", false, false,
       true, std::nullopt, true},
      {"folder not to be created", u"shot", true, u" C:\\Tools\\view.exe ", u"C:\\New", true, false, true,
       SettingsCheckFailure{kAutoSave, kOutputFolder, kNone}, true},
      {"folder creation fails", u"shot", false, u"", u"C:\\New", true, true, false,
       SettingsCheckFailure{kAutoSave, kOutputFolder, kCreateFolderFailed}, true},
      {"folder created", u"shot", false, u"", u"C:\\New", true, true, true, std::nullopt, true},
      {"existing folder", u" shot ", false, u"", u"C:\\Shots", true, false, false, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem sys;
    sys.answer_create = c.answer;
    sys.creation_works = c.creation_works;
    const auto services = sys.Services();
    TProgramSettings s = Loaded();
    SettingsForm form = FillSettingsForm(s, services);
    const TProgramSettings before = s;
    form.templ = c.templ;
    form.to_program = c.to_program;
    form.program = c.program;
    form.output_folder = c.folder;
    // 777 marks a value that is taken over only after every check; on any failure the loaded 400
    // stays.
    form.fixed_width = 777;
    const auto r = CommitSettingsForm(form, {c.seen, false}, s, services);
    EXPECT_EQ(r.failure, c.failure);
    // AutoToExE is stored by the program step, so it keeps its loaded value when the template or
    // program check fails.
    EXPECT_EQ(s.Get(prog::AutoToExE), c.program_stored ? c.to_program : before.Get(prog::AutoToExE));
    // Everything after the checks is taken over only when they all pass.
    EXPECT_EQ(s.Get(prog::FixedSizeW), c.failure ? 400 : 777);
    EXPECT_EQ(s.Get(prog::FilenameTemplate), c.failure ? before.Get(prog::FilenameTemplate) : u"shot");
  }
}

TEST(SettingsForm, OutputFolderIsAskedForExpandedAndStoredWithItsMacros) {
  FakeSystem sys;
  const auto services = sys.Services();
  TProgramSettings s = Loaded();
  SettingsForm form = FillSettingsForm(s, services);
  form.output_folder = u"  %MYDOCUMENTS%\\Shots  ";
  // The folder is trimmed, asked about and created in its expanded form, then stored with its
  // macro and a closing backslash.
  ASSERT_TRUE(CommitSettingsForm(form, kSeen, s, services).ok());
  EXPECT_EQ(sys.asked, std::vector<std::u16string>{u"C:\\Docs\\Shots"});
  EXPECT_EQ(sys.created, std::vector<std::u16string>{u"C:\\Docs\\Shots"});
  EXPECT_EQ(s.Get(prog::AutoOutputFolder), u"%MYDOCUMENTS%\\Shots\\");

  // Before the tab was seen the folder is neither checked nor stored.
  TProgramSettings t = Loaded();
  form.output_folder = u"C:\\Elsewhere";
  ASSERT_TRUE(CommitSettingsForm(form, {false, false}, t, services).ok());
  EXPECT_EQ(t.Get(prog::AutoOutputFolder), u"");
  // There is still only one prompt, so the second commit did not ask about C:\Elsewhere.
  EXPECT_EQ(sys.asked.size(), 1u);
}

TEST(SettingsForm, AutoSaveDestinationFollowsTheBoxAndTheFolder) {
  struct Case {
    const char* name;
    int destination;
    std::u16string folder;
    bool ticked;
    bool box_shown;
    int expected;
  };
  // Ticked with a usable folder gives 3. A blank folder gives 0 even with the box hidden, but
  // unticking gives 0 only while the box is shown. Destination 8 with no FTP server falls to 0.
  const Case cases[] = {
      {"ticked with an existing folder", 0, u"C:\\Shots", true, true, 3},
      {"folder box cleared", 3, u"  ", true, false, 0},
      {"unticked", 3, u"C:\\Shots", false, true, 0},
      {"unticked but the box hidden", 3, u"C:\\Shots", false, false, 3},
      {"ticked with a folder made on OK", 2, u"C:\\Fresh", true, true, 3},
      {"FTP without a server", 8, u"C:\\Shots", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem sys;
    const auto services = sys.Services();
    TProgramSettings s = Loaded();
    s.Set(prog::CaptureDestination, c.destination);
    SettingsForm form = FillSettingsForm(s, services);
    form.output_folder = c.folder;
    form.auto_save_destination = c.ticked;
    const auto r = CommitSettingsForm(form, {true, c.box_shown}, s, services);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(s.Get(prog::CaptureDestination), c.expected);
    // The destination change is reported only when the stored value moved.
    EXPECT_EQ(r.changes.destination, c.expected != c.destination);
  }
}

TEST(SettingsForm, ValuesAreLimitedAsTheyAreTakenOver) {
  struct Case {
    const char* name;
    void (*edit)(SettingsForm&);
    void (*check)(const TProgramSettings&);
  };
  // Fixed sizes are raised to at least 5. A JPEG quality of 5 or of letters falls back to 90,
  // while blanks around a number are trimmed. A custom DPI of 5 or of letters becomes the screen's
  // 120.
  const Case cases[] = {
      {"fixed size 2 x 3", [](SettingsForm& f) { f.fixed_width = 2; f.fixed_height = 3; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::FixedSizeW), 5); EXPECT_EQ(s.Get(prog::FixedSizeH), 5); }},
      {"fixed size 10000", [](SettingsForm& f) { f.fixed_width = 10000; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::FixedSizeW), 10000); }},
      {"JPEG quality 20", [](SettingsForm& f) { f.jpeg_quality = u"20"; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::AutoJPEGQuality), 20); }},
      {"JPEG quality 5", [](SettingsForm& f) { f.jpeg_quality = u"5"; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::AutoJPEGQuality), 90); }},
      {"JPEG quality letters", [](SettingsForm& f) { f.jpeg_quality = u"high"; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::AutoJPEGQuality), 90); }},
      {"JPEG quality 100", [](SettingsForm& f) { f.jpeg_quality = u" 100 "; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::AutoJPEGQuality), 100); }},
      {"custom DPI 300", [](SettingsForm& f) { f.screen_dpi = false; f.dpi_text = u"300"; },
       [](const TProgramSettings& s) { EXPECT_FALSE(s.Get(prog::UseScreenDPI)); EXPECT_EQ(s.Get(prog::DPI), 300); }},
      {"DPI 5 is the screen's", [](SettingsForm& f) { f.screen_dpi = false; f.dpi_text = u"5"; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::DPI), 120); }},
      {"DPI letters are the screen's", [](SettingsForm& f) { f.dpi_text = u"abc"; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::DPI), 120); }},
      {"margins and gamma, comma as mark", [](SettingsForm& f) { f.margins[kMarginLeft] = u"0,5", f.gamma = u"x"; },
       [](const TProgramSettings& s) {
         // Margins and gamma are stored in thousandths, so 0,5 with a comma is 500, and a gamma
         // that is no number becomes 1000.
         EXPECT_EQ(s.Get(prog::Print_NewLeft), 500); EXPECT_EQ(s.Get(prog::Print_GammaCorrection), 1000);
       }},
      {"margin that is no number", [](SettingsForm& f) { f.margins[kMarginBottom] = u"?"; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::Print_NewBottem), 0); }},
      {"no position button down", [](SettingsForm& f) { f.print_position = 0; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::Print_Position), 5); }},
      {"web address", [](SettingsForm& f) { f.ftp_url = u"  site\\img "; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::FTPURL), u"site/img/"); }},
      {"FTP server and port", [](SettingsForm& f) { f.ftp_server = u" ftp://host\\a "; f.ftp_port = u"x"; },
       [](const TProgramSettings& s) {
         // The scheme is removed and backslashes become slashes; a port that is no number becomes
         // 21.
         EXPECT_EQ(s.Get(prog::FTPServer), u"host/a"); EXPECT_EQ(s.Get(prog::FTPPort), 21);
       }},
      {"magnifier lines both", [](SettingsForm& f) { f.magnifier_hair_item = 2; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::MagnifierHairType), 0); }},
      {"no picker item", [](SettingsForm& f) { f.picker_dest = -1; },
       [](const TProgramSettings& s) { EXPECT_EQ(s.Get(prog::PickerDest), 2); }},
      {"magnifier helper sets the tips", [](SettingsForm& f) { f.magnifier_helper = true; },
       [](const TProgramSettings& s) { EXPECT_TRUE(s.Get(prog::TipsOnRectangle)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem sys;
    const auto services = sys.Services();
    TProgramSettings s = Loaded();
    // The picker destination is set to 2 first, so the case with no list item can show that the
    // stored value is kept.
    s.Set(prog::PickerDest, 2);
    SettingsForm form = FillSettingsForm(s, services);
    c.edit(form);
    ASSERT_TRUE(CommitSettingsForm(form, kSeen, s, services).ok());
    c.check(s);
  }
}

TEST(SettingsForm, CounterDateAndPasswordAreKeptUnlessChanged) {
  FakeSystem sys;
  const auto services = sys.Services();
  TProgramSettings s = Loaded();
  s.Set(prog::AutoSerial, 32);
  s.Set(prog::AutoDaTeOfSerial, u"20260101");
  s.Set(prog::FTPPW, u"secret");
  SettingsForm form = FillSettingsForm(s, services);
  // A stored password is only flagged on the form; the form holds no new password.
  EXPECT_TRUE(form.ftp_has_password);
  EXPECT_FALSE(form.ftp_new_password.has_value());
  ASSERT_TRUE(CommitSettingsForm(form, kSeen, s, services).ok());
  // Committing the form unchanged leaves the counter's date and the password as they were.
  EXPECT_EQ(s.Get(prog::AutoDaTeOfSerial), u"20260101");
  EXPECT_EQ(s.Get(prog::FTPPW), u"secret");

  // Changing the counter stamps it with the services' date 20261213, and a new password replaces
  // the stored one.
  form.serial = 7;
  form.ftp_new_password = u"other";
  ASSERT_TRUE(CommitSettingsForm(form, kSeen, s, services).ok());
  EXPECT_EQ(s.Get(prog::AutoSerial), 7);
  EXPECT_EQ(s.Get(prog::AutoDaTeOfSerial), u"20261213");
  EXPECT_EQ(s.Get(prog::FTPPW), u"other");
}

TEST(SettingsForm, ChangesToApplyAtOnce) {
  FakeSystem sys;
  const auto services = sys.Services();
  TProgramSettings s = Loaded();
  SettingsForm form = FillSettingsForm(s, services);
  auto r = CommitSettingsForm(form, kSeen, s, services);
  // A form committed as it was filled reports no change to apply.
  EXPECT_FALSE(r.changes.bigger_buttons || r.changes.hotkeys || r.changes.toolbar_buttons || r.changes.bar ||
               r.changes.create_shortcut || r.changes.close_button || r.changes.editor_background);

  form.bigger_buttons = true;  // AHWidth is 50 and the bar options were not touched
  form.hotkeys[6] = {kModCtrl, 'M'};
  form.buttons[kOptRuler] = true;
  form.startup = true;
  form.keep_recent = false;
  form.chessboard = true;
  r = CommitSettingsForm(form, kSeen, s, services);
  EXPECT_TRUE(r.changes.bigger_buttons);
  EXPECT_TRUE(r.changes.bar);
  // With bigger buttons and the bar options untouched, the bar width becomes 100.
  EXPECT_EQ(s.Get(prog::AHWidth), 100);
  EXPECT_TRUE(r.changes.hotkeys);
  // Form slot 6 is stored under the keys for hotkey 7.
  EXPECT_EQ(s.Get(prog::HotkeyCtrl7), kModCtrl);
  EXPECT_EQ(s.Get(prog::HotkeyCode7), 'M');
  EXPECT_TRUE(r.changes.toolbar_buttons);
  EXPECT_TRUE(s.Get(prog::IncludeRuler));
  // Turning startup on asks for the shortcut to be created, since the fake reports that none
  // exists.
  EXPECT_EQ(r.changes.create_shortcut, std::optional<bool>(true));
  EXPECT_TRUE(r.changes.recent_files_off);
  EXPECT_TRUE(r.changes.editor_background);

  // Bar options changed in this dialog keep their width.
  TProgramSettings t = Loaded();
  SettingsForm g = FillSettingsForm(t, services);
  g.bigger_buttons = true;
  g.bar.width = 60;
  g.bar.changed = true;
  CommitSettingsForm(g, kSeen, t, services);
  // A bar width set in this dialog wins over the width chosen for bigger buttons.
  EXPECT_EQ(t.Get(prog::AHWidth), 60);
}

TEST(SettingsForm, OpeningRepairsTheSettingsAtOnce) {
  FakeSystem sys;
  TProgramSettings s = Loaded();
  s.Set(prog::AutoOutputFormat, 0);
  s.Set(prog::AutoSubSampling, 5);
  s.Set(prog::DelayBeforeCapture, 11);
  s.Set(prog::DelayBeforeScroll, 13);
  s.Set(prog::CHZoom, 9);
  s.Set(prog::CHSize, -1);
  s.Set(prog::CHStyle, 4);
  s.Set(prog::TipsOnRectangle, false);
  s.Set(prog::TemplateList, u"");
  // BMP is unsupported here, so the repaired format must exist in the list without BMP.
  const SettingsForm f = FillSettingsForm(s, sys.Services(/*support_bmp=*/false));
  // Filling writes the repairs back. Format 0 becomes 3 (PNG), subsampling 5 becomes 0, delays 11
  // and 13 become 0 and 1, and the crosshair values are clamped. Tips are turned on, and an empty
  // template list is refilled with four templates.
  EXPECT_EQ(s.Get(prog::AutoOutputFormat), 3);
  EXPECT_EQ(FormatNames(false)[f.format_index], u"PNG");
  EXPECT_EQ(s.Get(prog::AutoSubSampling), 0);
  EXPECT_EQ(s.Get(prog::DelayBeforeCapture), 0);
  EXPECT_EQ(s.Get(prog::DelayBeforeScroll), 1);
  EXPECT_EQ(s.Get(prog::CHZoom), 1);
  EXPECT_EQ(s.Get(prog::CHSize), 0);
  EXPECT_EQ(s.Get(prog::CHStyle), 2);
  EXPECT_TRUE(s.Get(prog::TipsOnRectangle));
  EXPECT_EQ(f.templates.size(), 4u);
  EXPECT_FALSE(s.Get(prog::TemplateList).empty());

  // OK then stores the repaired format.
  TProgramSettings t = s;
  ASSERT_TRUE(CommitSettingsForm(f, kSeen, t, sys.Services(false)).ok());
  EXPECT_EQ(t.Get(prog::AutoOutputFormat), 3);
}

TEST(SettingsForm, ResetTouchesOnlyItsTab) {
  FakeSystem sys;
  for (bool bmp : {true, false}) {
    const auto services = sys.Services(bmp);
    TProgramSettings s = Loaded();
    SettingsForm original = FillSettingsForm(s, services);
    original.format_index = 0;
    original.jpeg_quality = u"40";
    original.margins[kMarginTop] = u"2.00";
    original.hotkeys = {};
    original.output_folder = u"C:\\Keep";
    // Resetting either tab restores PNG and quality 90, in the list with BMP and in the one
    // without, and leaves the folder and the margins alone.
    for (SettingsTab tab : {SettingsTab::kAutoSave, SettingsTab::kFtp}) {
      SettingsForm f = original;
      ResetSettingsTab(f, tab, services);
      EXPECT_EQ(FormatNames(bmp)[f.format_index], u"PNG");
      EXPECT_EQ(f.jpeg_quality, u"90");
      EXPECT_EQ(f.output_folder, u"C:\\Keep");
      EXPECT_EQ(f.margins[kMarginTop], u"2.00");
    }
  }
  const auto services = sys.Services();
  SettingsForm f;
  f.hotkeys = {};
  f.margins = {u"1", u"1", u"1", u"1"};
  f.margin_unit = 1;
  // The hotkeys tab resets to the default bindings but leaves the margins. The print tab resets
  // the margins to 0.30 and the unit to 0.
  ResetSettingsTab(f, SettingsTab::kHotkeys, services);
  TProgramSettings defaults;
  EXPECT_EQ(f.hotkeys, ReadHotkeys(defaults));
  EXPECT_EQ(f.margins[kMarginTop], u"1");
  ResetSettingsTab(f, SettingsTab::kPrint, services);
  EXPECT_EQ(f.margins[kMarginRight], u"0.30");
  EXPECT_EQ(f.margin_unit, 0);
  f.dpi_text = u"600";
  f.screen_dpi = false;
  // A capture reset turns screen DPI back on and shows the services' 120.
  ResetSettingsTab(f, SettingsTab::kCapture, services);
  EXPECT_TRUE(f.screen_dpi);
  EXPECT_EQ(f.dpi_text, u"120");
  EXPECT_EQ(ScrollIntervals()[f.scroll_index], u"100");
  f.ftp_has_password = true;
  ResetSettingsTab(f, SettingsTab::kFtp, services);
  // An FTP reset sets the new password to empty text, which is not the same as having none, and
  // sets the port to 21.
  EXPECT_EQ(f.ftp_new_password, std::optional<std::u16string>(u""));
  EXPECT_EQ(f.ftp_port, u"21");
}

TEST(SettingsForm, PrintNumbers) {
  struct Read {
    std::u16string text;
    std::optional<double> value;
  };
  // A comma works as the decimal mark just like a dot, and blanks are trimmed. More than one mark,
  // letters or empty text give no number.
  const Read reads[] = {{u"0.5", 0.5}, {u"0,5", 0.5}, {u" 1.25 ", 1.25}, {u"2", 2.0}, {u".5", 0.5},
                        {u"1,2,3", std::nullopt}, {u"abc", std::nullopt}, {u"", std::nullopt}, {u"1.2.3", std::nullopt}};
  for (const auto& r : reads) {
    SCOPED_TRACE(std::string(r.text.begin(), r.text.end()));
    EXPECT_EQ(ReadLenientNumber(r.text), r.value);
  }
  struct Step {
    std::u16string text;
    double step;
    std::u16string result;
  };
  // Results keep two decimals and never drop below 0. The results imply a margin step of 0.01 and
  // a gamma step of 0.05, and unreadable text counts as 0.
  const Step steps[] = {{u"0.30", kMarginStep, u"0.31"},  {u"0.00", -kMarginStep, u"0.00"},
                        {u"1.00", kGammaStep, u"1.05"},   {u"0.03", -kGammaStep, u"0.00"},
                        {u"junk", kMarginStep, u"0.01"},  {u"0,29", kMarginStep, u"0.30"}};
  for (const auto& s : steps) EXPECT_EQ(StepNumberText(s.text, s.step), s.result);
  // Converting from unit 0 to unit 1 multiplies by 2.54, and converting back restores the text.
  EXPECT_EQ(ConvertMarginText(u"1.00", 0, 1), u"2.54");
  EXPECT_EQ(ConvertMarginText(ConvertMarginText(u"1.00", 0, 1), 1, 0), u"1.00");
  EXPECT_EQ(ConvertMarginText(u"0.30", 0, 0), u"0.30");
  EXPECT_EQ(ThousandthsText(300), u"0.30");
  EXPECT_EQ(ThousandthsText(1000), u"1.00");
  // 12345 thousandths is 12.345, shown rounded as 12.35.
  EXPECT_EQ(ThousandthsText(12345), u"12.35");
}

TEST(SettingsForm, FtpTexts) {
  struct Case {
    std::u16string server, folder, proposal;
  };
  const Case cases[] = {
      {u"example.com", u"", u"http://example.com/"},
      {u" FTP://example.com ", u"/img", u"http://example.com/img/"},
      {u"http://example.com", u"\\a\\\\b\\", u"http://example.com/a/b/"},
      {u"ftp://", u"", u"http://ftp:/"},  // the scheme alone is no prefix
      {u"host\\sub", u" pics ", u"http://host/sub/pics/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedWebAddress(c.server, c.folder), c.proposal);
  EXPECT_EQ(NormaliseFtpServer(u" HTTP://host "), u"host");
  EXPECT_EQ(NormaliseFtpFolder(u" \\a\\b "), u"/a/b");
  EXPECT_EQ(ReadFtpPort(u"2121"), 2121);
  EXPECT_EQ(ReadFtpPort(u"21a"), 21);
  EXPECT_EQ(NormaliseWebAddress(u"   "), u"");
  EXPECT_EQ(NormaliseWebAddress(u"http://x/"), u"http://x/");
}

TEST(SettingsForm, TemplateRowAndChecks) {
  struct Case {
    std::u16string templ;
    int counter;
    TemplateRowState state;
  };
  // A # shows the counter, and a counter other than 1 shows its reset button. A date macro in
  // either case shows the new-day option, but only when there is a counter.
  const Case cases[] = {
      {u"$Y-$M-$D_$H$N$S", 1, {false, false, false}},
      {u"ScreenShot#####", 1, {true, false, false}},
      {u"ScreenShot#####", 32, {true, true, false}},
      {u"$y-$m-$d_#####", 1, {true, false, true}},
      {u"#$D", 2, {true, true, true}},
  };
  for (const auto& c : cases) {
    const TemplateRowState s = TemplateRowFor(c.templ, c.counter);
    EXPECT_EQ(s.counter, c.state.counter);
    EXPECT_EQ(s.reset_button, c.state.reset_button);
    EXPECT_EQ(s.new_day, c.state.new_day);
  }
  // Macros and blanks around the template are allowed; empty text is invalid.
  EXPECT_FALSE(IsTemplateInvalid(u" %USERNAME%_$Y "));
  EXPECT_TRUE(IsTemplateInvalid(u""));
}

TEST(SettingsForm, ListMappingsAndTabs) {
  for (int stored : {0, 1, 2, 3, -4}) {
    const int item = HairItemFromSetting(stored);
    // Stored 1 and 2 map to items 0 and 1, anything else maps to item 2, and item 2 maps back to
    // 0.
    EXPECT_EQ(item, stored == 1 ? 0 : stored == 2 ? 1 : 2);
    if (stored >= 0 && stored <= 2) EXPECT_EQ(HairSettingFromItem(item), stored);
  }
  for (int format = 1; format <= 5; ++format) {
    EXPECT_EQ(FormatSettingFromIndex(FormatIndexFromSetting(format, false), false), format);
    EXPECT_EQ(FormatSettingFromIndex(FormatIndexFromSetting(format, true), true), format);
  }
  // Auto-save and FTP openings go to tabs 4 and 5. A normal opening uses the remembered tab, but a
  // remembered 9 gives 0, as a stored -1 does.
  EXPECT_EQ(OpeningTab(SettingsOpening::kAutoSave, 7), 4);
  EXPECT_EQ(OpeningTab(SettingsOpening::kFtp, 7), 5);
  EXPECT_EQ(OpeningTab(SettingsOpening::kNormal, 7), 7);
  EXPECT_EQ(OpeningTab(SettingsOpening::kNormal, 9), 0);
  EXPECT_EQ(RememberedTab(-1), 0);
  EXPECT_EQ(RememberedTab(8), 8);

  std::array<bool, kOptionalButtonCount> buttons{};
  // These widths match the 96-DPI panel layout: 213 with no optional buttons, 259 with the default
  // two, and 319 with bigger buttons.
  EXPECT_EQ(ToolbarWidthFor(false, buttons), 213);
  buttons[kOptFixed] = buttons[kOptRecorder] = true;
  EXPECT_EQ(ToolbarWidthFor(false, buttons), 259);
  EXPECT_EQ(ToolbarWidthFor(true, buttons), 319);
  EXPECT_EQ(BarWidthMaximum(100), 150);
  EXPECT_EQ(BarWidthMaximum(600), 500);
  EXPECT_EQ(BarOptionsReset(true).width, 100);
  EXPECT_EQ(BarOptionsReset(false).colour, 0x3E4ED9);
}

}  // namespace
}  // namespace cv
