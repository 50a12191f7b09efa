// The settings store's Windows platform, exercised for real: the ANSI code page, the user's data
// protection, files replaced in one step, and a settings file written and read back through it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/settings_platform_win32.h"
#include "common/text.h"
#include "core/settings/secret_text.h"
#include "core/settings/settings_store.h"

namespace cv {
namespace {

std::u16string TempFolder() {
  wchar_t buffer[MAX_PATH];
  GetTempPathW(MAX_PATH, buffer);
  std::u16string folder = win::ToU16(buffer) + u"cvc-settings-test-" +
                          win::ToU16(std::to_wstring(GetCurrentProcessId())) + u"\\";
  EnsureFolderExists(folder);
  return folder;
}

TEST(Win32Settings, AnsiCodePageIsTheChineseOne) {
  // The tests run with the build's locale; the settings texts depend on it.
  if (GetACP() != 936) GTEST_SKIP() << "ANSI code page is " << GetACP();
  Win32AnsiCodec codec;
  EXPECT_EQ(codec.Encode(u"显示我"), "\xCF\xD4\xCA\xBE\xCE\xD2");
  EXPECT_EQ(codec.Decode("\xCF\xD4\xCA\xBE\xCE\xD2"), u"显示我");
}

TEST(Win32Settings, SecretsRoundTripOnlyForThisUser) {
  UserDataProtector protector;
  const auto stored = ProtectSecret(u"s3cret-密码", protector);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(IsProtectedSecret(*stored));
  EXPECT_EQ(stored->find(u"s3cret"), std::u16string::npos);
  EXPECT_EQ(UnprotectSecret(*stored, protector), u"s3cret-密码");
  // A cut-off protected value (a hand-edited file) reads as empty rather than as garbage.
  EXPECT_EQ(UnprotectSecret(stored->substr(0, stored->size() / 2), protector), u"");
}

TEST(Win32Settings, ReplaceKeepsOneCompleteFile) {
  Win32SettingsFileSystem fs;
  const std::u16string folder = TempFolder();
  const std::u16string target = folder + u"cvc.db";
  ASSERT_TRUE(fs.WriteFileDurably(target, "old").ok());
  ASSERT_TRUE(fs.WriteFileDurably(folder + u"new.tmp", "new contents").ok());
  ASSERT_TRUE(fs.MoveReplacing(folder + u"new.tmp", target).ok());
  EXPECT_EQ(*fs.ReadFile(target, 1024), "new contents");
  EXPECT_FALSE(fs.FileExists(folder + u"new.tmp"));
  EXPECT_FALSE(fs.ReadFile(target, 4).ok());  // larger than allowed: not read
  fs.RemoveFile(target);
}

TEST(Win32Settings, ChineseTextAndPasswordSurviveAFile) {
  Win32AnsiCodec ansi;
  UserDataProtector protector;
  Win32SettingsFileSystem fs;
  SettingsStoreContext ctx;
  ctx.fs = &fs;
  ctx.stream.ansi = &ansi;
  ctx.stream.protector = &protector;
  const std::u16string path = TempFolder() + u"cvc.db";

  TProgramSettings written;
  written.Set(prog::CaptionText, u"截图 说明");
  written.Set(prog::FTPPW, u"pw");
  written.Set(prog::CHStyle, 3);
  ASSERT_TRUE(WriteSettingsFile(ctx, path, written).ok());

  const std::string bytes = *fs.ReadFile(path, 1 << 20);
  EXPECT_EQ(bytes.find("pw\0", 0), std::string::npos);

  TProgramSettings read;
  ASSERT_TRUE(ReadSettingsFile(ctx, path, read).ok());
  EXPECT_EQ(read.Get(prog::CaptionText), u"截图 说明");
  EXPECT_EQ(read.Get(prog::FTPPW), u"pw");
  EXPECT_EQ(read.Get(prog::CHStyle), 3);
  fs.RemoveFile(path);
}

}  // namespace
}  // namespace cv
