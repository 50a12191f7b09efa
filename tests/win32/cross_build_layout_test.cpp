// What leaves the process must not depend on the build: the 32-bit and the 64-bit programs write
// the same settings bytes, read each other's window handles, and hand the clipboard the same
// bitmap header.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

#include "common/settings_platform_win32.h"
#include "common/wire_handle.h"
#include "core/base/utf.h"
#include "core/settings/settings_object.h"
#include "core/settings/settings_stream.h"

namespace cv {
namespace {

TEST(CrossBuildLayout, DefaultSettingsFilesMatchTheKeptCopies) {
  // The kept copies are the ones the native tools and tests use: a file written by either build
  // reads the same everywhere.
  struct Case {
    const char* file;
    std::unique_ptr<SettingsObject> object;
  };
  Case cases[2] = {{"cvc.db", std::make_unique<TProgramSettings>()},
                   {"TBSettings.db", std::make_unique<TTextBoardSettings>()}};
  Win32SettingsFileSystem fs;
  for (auto& c : cases) {
    const std::u16string path = Utf8ToUtf16(std::string("Z:") + CORVANE_TEST_DATA + "/settings/default-" + c.file);
    auto kept = fs.ReadFile(path, 1 << 20);
    ASSERT_TRUE(kept.ok()) << c.file;
    EXPECT_EQ(WriteSettingsStream(*c.object, {}).value(), *kept) << c.file;
  }
}

TEST(CrossBuildLayout, WindowHandlesTravelAsThirtyTwoBitsAndComeBackSignExtended) {
  HWND desktop = GetDesktopWindow();
  EXPECT_EQ(win::HandleFromWire(win::HandleToWire(desktop)), desktop);
  EXPECT_EQ(win::HandleFromWire(0), nullptr);
  // A handle with the top bit set is negative in every process, as the system hands it over.
  const auto high = win::HandleFromWire(0xFFFF1234u);
  EXPECT_EQ(reinterpret_cast<intptr_t>(high), static_cast<intptr_t>(-0xEDCC));
  EXPECT_EQ(win::HandleToWire(high), 0xFFFF1234u);
}

// The clipboard's bitmap header is the same 40 bytes in both builds.
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biWidth) == 4);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biSizeImage) == 20);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(sizeof(RGBQUAD) == 4);

}  // namespace
}  // namespace cv
