// The capture flow with a stand-in panel, and the command table the hotkeys are dispatched from.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "app/capture_flow.h"
#include "app/command_table.h"
#include "common/app_state.h"
#include "core/app/hotkeys.h"

namespace cv::app {
namespace {

// Implements every CaptureFlowHost hook as a no-op or a recorder, so CaptureFlow can run a real
// full-screen capture with no panel window, no idle editor and no destination check; the public
// fields below are what the tests read back afterwards.
class StandInPanel final : public CaptureFlowHost {
 public:
  StandInPanel() {
    // No delay before the capture and no sound, so Capture runs straight through in the test.
    settings.program.Set(prog::DelayBeforeCapture, 0);
    settings.program.Set(prog::AudioNotification, false);
  }
  HWND PanelWindow() override { return nullptr; }
  AppSettings& Settings() override { return settings; }
  void CloseRunningCrosshair() override {}
  editor::EditorWindow* IdleEditor() override { return nullptr; }
  void CheckDestination() override {}
  // Samples the global busy flag at the moment the flow hides the panel, which shows the flow is
  // already marked busy by then.
  void HideForCapture() override { busy_while_hidden = win::Flags().busy; }
  void ShowAfterCapture() override {}
  void RepeatChanged(bool) override {}
  output::DeliveryOutcome Deliver(output::CaptureResult& result) override {
    // The width is stored before the optional throw, so the throwing round can still prove that
    // delivery was reached with a real image.
    delivered_width = result.image.width();
    if (throw_on_delivery) throw std::runtime_error("delivery failed");
    return {};
  }
  void NotAvailableYet() override {}
  void CaptureEnded() override { ++ended; }

  AppSettings settings;
  bool throw_on_delivery = false;
  bool busy_while_hidden = false;
  int delivered_width = 0;
  int ended = 0;
};

TEST(CaptureFlowTest, TheProgramIsNoLongerBusyAfterACaptureEvenWhenItsDeliveryThrows) {
  // The same capture runs twice, once with delivery succeeding and once throwing; in both rounds
  // the busy flag must be cleared afterwards and CaptureEnded must run exactly once.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "delivery throws" : "delivery succeeds");
    StandInPanel panel;
    panel.throw_on_delivery = fails;
    CaptureFlow flow(panel);
    if (fails) {
      EXPECT_THROW(flow.Capture(CaptureMode::kFullScreen, CommandSender::kToolbar), std::runtime_error);
    } else {
      flow.Capture(CaptureMode::kFullScreen, CommandSender::kToolbar);
    }
    EXPECT_TRUE(panel.busy_while_hidden);
    EXPECT_GT(panel.delivered_width, 0);
    // The hotkeys and menus work again, and the panel is back.
    EXPECT_FALSE(win::Flags().busy);
    EXPECT_EQ(1, panel.ended);
  }
}

TEST(CaptureFlowTest, EveryHotkeyRunsTheCommandOfTheSameName) {
  // Hotkey slots are numbered 1 to kHotkeyCount; slot 0 and kHotkeyCount + 1 lie outside and must
  // find no command.
  for (int slot = 1; slot <= kHotkeyCount; ++slot) {
    SCOPED_TRACE(slot);
    const CommandInfo* command = FindCommandForHotkey(slot);
    ASSERT_NE(nullptr, command);
    const std::u16string_view caption = Hotkey(slot).caption;
    // The UTF-16 caption is copied code unit by code unit into a wstring, so the comparison is
    // exact per code unit rather than a text conversion.
    EXPECT_EQ(std::wstring(caption.begin(), caption.end()), std::wstring(command->caption));
  }
  EXPECT_EQ(nullptr, FindCommandForHotkey(0));
  EXPECT_EQ(nullptr, FindCommandForHotkey(kHotkeyCount + 1));
}

}  // namespace
}  // namespace cv::app
