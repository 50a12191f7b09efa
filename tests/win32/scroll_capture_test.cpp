// What the scrolling capture changes on the system comes back however the capture ends: the
// wheel-lines setting, the stop keys, the pointer clip.
#include <gtest/gtest.h>

#include <stdexcept>

#include "capture/scroll_capture.h"

namespace cv::capture {
namespace {

UINT WheelLines() {
  UINT lines = 0;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines;
}

TEST(ScrollCaptureScopes, WheelLinesComeBackEvenAfterAnException) {
  const UINT before = WheelLines();
  for (UINT user : {0u, 1u, 12u, static_cast<UINT>(WHEEL_PAGESCROLL)}) {
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, user, nullptr, 0);
    try {
      WheelLinesScope scope;
      scope.Fix();
      EXPECT_EQ(WheelLines(), user == 1u ? 1u : 3u) << user;
      throw std::runtime_error("a step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(WheelLines(), user);
  }
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, before, nullptr, 0);
}

TEST(ScrollCaptureScopes, StopKeysAreTakenAndGivenBack) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  {
    StopKeysScope keys(owner);
    // While the scope holds Esc, nobody else may register it.
    EXPECT_FALSE(RegisterHotKey(owner, 77, 0, VK_ESCAPE));
    EXPECT_FALSE(keys.IsStopKey(77));
  }
  EXPECT_TRUE(RegisterHotKey(owner, 77, 0, VK_ESCAPE));
  UnregisterHotKey(owner, 77);
  EXPECT_EQ(GlobalFindAtomW(L"CVCapture1ScrollStopKey"), 0);
  DestroyWindow(owner);
}

TEST(ScrollCaptureScopes, ThePointerIsFreedAgain) {
  RECT free_clip{};
  GetClipCursor(&free_clip);
  {
    CursorClipScope clip;
    clip.Clip(RECT{10, 10, 12, 12});
    RECT now{};
    GetClipCursor(&now);
    EXPECT_EQ(now.right - now.left, 2);
  }
  RECT after{};
  GetClipCursor(&after);
  EXPECT_EQ(after.right - after.left, free_clip.right - free_clip.left);
}

}  // namespace
}  // namespace cv::capture
