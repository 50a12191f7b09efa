/*
 * Exercises loading and saving the program and text-board settings files against an in-memory file
 * system. The fixture wires one SettingsStoreContext with program, roaming and local folders, an
 * ANSI codec with a test protector, and environment {7, 96}. The tests pin these rules: a load
 * takes the local file first, then the roaming one, then the copy beside the program, and falls
 * back to repaired defaults; a broken file counts as missing. A save writes roaming and local
 * copies through a temporary file that is moved into place.
 */
#include "core/settings/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/safe_write.h"
#include "core/settings/secret_text.h"
#include "native_platform.h"
#include "test_support.h"

namespace cv {
namespace {

// Files are keyed by folder plus file name, so each folder keeps its trailing backslash.
const std::u16string kProg = u"C:\\Apps\\CVC\\";
const std::u16string kRoam = u"C:\\Users\\u\\Roaming\\Corvane\\CVC\\";
const std::u16string kLocal = u"C:\\Users\\u\\Local\\Corvane\\CVC\\";

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStoreTest() {
    ctx.fs = &fs;
    // The last field is the portable flag, off here; the portable test turns it on.
    ctx.folders = {kProg, kRoam, kLocal, false};
    // ProgramFile writes with these same options, so test files are encoded exactly as the loader
    // expects.
    ctx.stream = {&gbk, &protector};
    ctx.env = {7, 96};
  }

  // A program settings file holding the defaults with a few changes.
  std::string ProgramFile(void (*change)(TProgramSettings&)) {
    TProgramSettings s;
    change(s);
    // value() assumes writing the defaults never fails.
    return WriteSettingsStream(s, ctx.stream).value();
  }

  ProgramLoadResult Load(TProgramSettings& s) {
    ProgramLoadHooks hooks;
    // The editors line is what repair stores when none is set. Only "%PICS%" expands. Each created
    // folder is recorded and reported as made, so tests can check which folders were asked for.
    hooks.externalEditorsDefault = u"Paint:Program_LocationIs:C:\\W\\mspaint.exe";
    hooks.expandFolderMacros = [](const std::u16string& f) { return f == u"%PICS%" ? u"D:\\Pics" : f; };
    hooks.ensureFolder = [this](const std::u16string& f) {
      created.push_back(f);
      return true;
    };
    return LoadProgramSettings(ctx, hooks, s);
  }

  test::MemoryFileSystem fs;
  test::FakeProtector protector;
  IconvAnsiCodec gbk;
  SettingsStoreContext ctx;
  std::vector<std::u16string> created;
};

TEST_F(SettingsStoreTest, FirstStartGivesRepairedDefaults) {
  TProgramSettings s;
  const ProgramLoadResult r = Load(s);
  // With no files anywhere the source is the defaults, yet repair still ran: skin 2 for OS 7,
  // delay 2 and the default template.
  EXPECT_EQ(r.source, SettingsSource::kDefaults);
  EXPECT_EQ(s.Get(prog::SkinNO), 2);
  EXPECT_EQ(s.Get(prog::DelayBeforeScroll), 2);
  EXPECT_EQ(s.Get(prog::FilenameTemplate), u"$Y-$M-$D_$H$N$S");
  EXPECT_EQ(s.Get(prog::ExProgramsStringText), u"Paint:Program_LocationIs:C:\\W\\mspaint.exe");
  EXPECT_TRUE(r.recentFiles.empty());
}

TEST_F(SettingsStoreTest, LocalFileWinsOverRoamingAndBothAreWrittenOnSave) {
  // The two files differ only in JPEGQuality, so the value that ends up loaded shows which file
  // won.
  fs.files[kLocal + u"cvc.db"] = ProgramFile([](TProgramSettings& s) { s.Set(prog::JPEGQuality, 70); });
  fs.files[kRoam + u"cvc.db"] = ProgramFile([](TProgramSettings& s) { s.Set(prog::JPEGQuality, 50); });
  TProgramSettings s;
  EXPECT_EQ(Load(s).source, SettingsSource::kLocal);
  EXPECT_EQ(s.Get(prog::JPEGQuality), 70);

  // Save also takes the recent list and the panel placement, which end up in RecentFile1 and the
  // LastMain/LastDesk keys.
  const SaveOutcome out = SaveProgramSettings(ctx, s, {u"a.png"}, PanelPlacement{10, 20, 1920, 1080});
  EXPECT_TRUE(out.local && out.local->ok() && out.roaming.ok());
  // Both copies are written from the same bytes.
  EXPECT_EQ(fs.files[kLocal + u"cvc.db"], fs.files[kRoam + u"cvc.db"]);
  TProgramSettings again;
  ASSERT_TRUE(ReadSettingsStream(fs.files[kRoam + u"cvc.db"], again, ctx.stream).ok());
  EXPECT_EQ(again.Get(prog::JPEGQuality), 70);
  EXPECT_EQ(again.Get(prog::RecentFile1), u"a.png");
  EXPECT_EQ(again.Get(prog::LastMainX), 10);
  EXPECT_EQ(again.Get(prog::LastMainY), 20);
  EXPECT_EQ(again.Get(prog::LastDeskWidth), 1920);
  EXPECT_EQ(again.Get(prog::LastDeskHeight), 1080);
  // Only the two settings files remain, so each temporary file was moved into place.
  EXPECT_EQ(fs.files.size(), 2u);  // no temporary files left behind
}

TEST_F(SettingsStoreTest, ABrokenFileCountsAsMissing) {
  std::string good = ProgramFile([](TProgramSettings& s) { s.Set(prog::DelayBeforeCapture, 11); });
  std::string unknownKey = good;
  // Rename the first key "SkinNO" to "SkinNX": a key this program does not know.
  unknownKey[unknownKey.find("SkinNO") + 5] = 'X';
  fs.files[kLocal + u"cvc.db"] = unknownKey;
  fs.files[kRoam + u"cvc.db"] = good.substr(0, good.size() - 1);  // truncated
  fs.files[kProg + u"cvc.db"] = good;
  // The copy beside the program exists but cannot be opened, so all three files are unusable.
  fs.unreadable.insert(kProg + u"cvc.db");
  TProgramSettings s;
  s.Set(prog::JPEGQuality, 1);  // whatever was there before is replaced by the defaults
  // When every file fails, the object is reset to defaults instead of keeping the 1 set above.
  EXPECT_EQ(Load(s).source, SettingsSource::kDefaults);
  EXPECT_EQ(s.Get(prog::JPEGQuality), 90);

  fs.unreadable.clear();
  EXPECT_EQ(Load(s).source, SettingsSource::kProgramFolder);
  // The program-folder copy is repaired on load like any other source.
  EXPECT_EQ(s.Get(prog::DelayBeforeCapture), 0);  // 11 repaired
}

TEST_F(SettingsStoreTest, APresetBesideTheProgramIsTakenOnceAndSetsTheSaveAsFolder) {
  fs.files[kProg + u"cvc.db"] = ProgramFile([](TProgramSettings& s) {
    s.Set(prog::AutoOutputFolder, u"%PICS%");
    s.Set(prog::FilenameTemplate, u"   ");
    s.Set(prog::RecentFile3, u"r.png");
  });
  TProgramSettings s;
  const ProgramLoadResult r = Load(s);
  EXPECT_EQ(r.source, SettingsSource::kProgramFolder);
  // The preset's AutoOutputFolder is expanded through the hook, stored as lastSaveAsPath, and its
  // folder is created once.
  EXPECT_EQ(s.Get(prog::lastSaveAsPath), u"D:\\Pics");
  EXPECT_EQ(created, std::vector<std::u16string>{u"D:\\Pics"});
  EXPECT_EQ(s.Get(prog::FilenameTemplate), u"$Y-$M-$D_$H$N$S");
  EXPECT_EQ(r.recentFiles, std::vector<std::u16string>{u"r.png"});

  // After a save a local file exists, so the next load takes it and the preset is not applied
  // again.
  SaveProgramSettings(ctx, s, r.recentFiles, std::nullopt);
  TProgramSettings next;
  EXPECT_EQ(Load(next).source, SettingsSource::kLocal);
}

TEST_F(SettingsStoreTest, PortableModeReadsAndWritesBesideTheProgramOnly) {
  // Portable: the program folder doubles as the roaming folder and there is no local folder.
  ctx.folders = {kProg, kProg, u"", true};
  fs.files[kProg + u"cvc.db"] = ProgramFile([](TProgramSettings& s) { s.Set(prog::AutoOutputFolder, u"%PICS%"); });
  TProgramSettings s;
  // The file beside the program counts as roaming here, not as a preset, so lastSaveAsPath is not
  // set.
  EXPECT_EQ(Load(s).source, SettingsSource::kRoaming);
  EXPECT_EQ(s.Get(prog::lastSaveAsPath), u"");  // not a preset
  const SaveOutcome out = SaveProgramSettings(ctx, s, {}, std::nullopt);
  // No local copy is written, so the single file is the roaming one.
  EXPECT_FALSE(out.local.has_value());
  EXPECT_EQ(fs.files.size(), 1u);
}

TEST_F(SettingsStoreTest, ABrokenWriteLeavesTheOldFileWhole) {
  const std::string old = ProgramFile([](TProgramSettings& s) { s.Set(prog::JPEGQuality, 42); });
  fs.files[kRoam + u"cvc.db"] = old;
  // With no local folder only the roaming copy is written, which keeps the file count easy to
  // check.
  ctx.folders.local.clear();
  TProgramSettings s;
  s.Set(prog::JPEGQuality, 43);

  // Writes to the temporary file stop half way. The save fails, the old file is untouched, and no
  // half-written temporary file remains.
  fs.breakWritesTo = u".tmp";
  EXPECT_FALSE(SaveProgramSettings(ctx, s, {}, std::nullopt).roaming.ok());
  EXPECT_EQ(fs.files[kRoam + u"cvc.db"], old);
  EXPECT_EQ(fs.files.size(), 1u);

  fs.breakWritesTo.clear();
  // The temporary file is complete but cannot replace the old one. The temporary file is still
  // gone afterwards.
  fs.failReplace = true;
  EXPECT_FALSE(SaveProgramSettings(ctx, s, {}, std::nullopt).roaming.ok());
  EXPECT_EQ(fs.files[kRoam + u"cvc.db"], old);
  EXPECT_EQ(fs.files.size(), 1u);
}

TEST_F(SettingsStoreTest, TheFtpPasswordIsProtectedOnDiskAndAnOldPlainOneIsMigrated) {
  fs.files[kLocal + u"cvc.db"] = ProgramFile([](TProgramSettings&) {});
  {
    // An older file with the password in the clear.
    TProgramSettings old;
    old.Set(prog::FTPPW, u"open sesame");
    // Written without a protector, so the password is stored in the clear, as older files held it.
    fs.files[kLocal + u"cvc.db"] = WriteSettingsStream(old, {&gbk, nullptr}).value();
  }
  TProgramSettings s;
  Load(s);
  EXPECT_EQ(s.Get(prog::FTPPW), u"open sesame");
  SaveProgramSettings(ctx, s, {}, std::nullopt);
  // Saving with the protector no longer leaves the plain password anywhere in the file.
  EXPECT_EQ(fs.files[kLocal + u"cvc.db"].find("open sesame"), std::string::npos);
  TProgramSettings again;
  Load(again);
  EXPECT_EQ(again.Get(prog::FTPPW), u"open sesame");
}

TEST_F(SettingsStoreTest, BoardSettingsUseTheSamePlacesWithoutRepairs) {
  TTextBoardSettings b;
  b.Set(board::TextSize, -5);
  // Empty options: the board file needs neither codec nor protector.
  fs.files[kRoam + u"TBSettings.db"] = WriteSettingsStream(b, {}).value();
  TTextBoardSettings loaded;
  EXPECT_EQ(LoadBoardSettings(ctx, loaded), SettingsSource::kRoaming);
  // -5 survives because board loading runs no repair.
  EXPECT_EQ(loaded.Get(board::TextSize), -5);
  const SaveOutcome out = SaveBoardSettings(ctx, loaded);
  // Like program settings, a board save writes both roaming and local copies.
  EXPECT_TRUE(out.local && out.local->ok() && out.roaming.ok());
  EXPECT_TRUE(fs.FileExists(kLocal + u"TBSettings.db"));
  EXPECT_EQ(LoadBoardSettings(ctx, loaded), SettingsSource::kLocal);
}

TEST(SafeWrite, PosixReplacesTheFileAndLeavesNoTemporaryFile) {
  namespace stdfs = std::filesystem;
  // The folder name includes the process id, so parallel test runs do not share it.
  const stdfs::path dir = stdfs::temp_directory_path() / ("cv-settings-" + std::to_string(::getpid()));
  stdfs::create_directories(dir);
  PosixSettingsFileSystem fs;
  const std::u16string path = Utf8ToUtf16((dir / "cvc.db").string());
  ASSERT_TRUE(WriteFileSafely(fs, path, "first").ok());
  ASSERT_TRUE(WriteFileSafely(fs, path, "second").ok());
  EXPECT_EQ(fs.ReadFile(path, 100).value(), "second");
  // The six-byte file is larger than the 3-byte limit, so the read fails.
  EXPECT_FALSE(fs.ReadFile(path, 3).ok());  // larger than allowed
  // One entry left: the temporary files of both writes were renamed over cvc.db.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir), stdfs::directory_iterator()), 1);
  // A folder that does not exist: the write fails and nothing is created.
  EXPECT_FALSE(WriteFileSafely(fs, Utf8ToUtf16((dir / "missing" / "cvc.db").string()), "x").ok());
  stdfs::remove_all(dir);
}

}  // namespace
}  // namespace cv
