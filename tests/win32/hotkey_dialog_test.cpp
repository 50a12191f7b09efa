// The hotkey entry dialog's handling of keys.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/hotkey_dialog.h"
#include "common/ui_text.h"

namespace cv::app {
namespace {

TEST(HotkeyDialog, KeysBecomeBindings) {
  struct Case {
    HotkeyBinding before;
    int vk;
    bool shift, ctrl, alt;
    HotkeyBinding after;
  };
  // Each case applies one key and the held modifiers to an earlier binding: Delete clears the
  // whole binding, Space clears only the key and keeps the modifiers, and an accepted key with
  // modifiers replaces both parts.
  const Case cases[] = {
      {{0, 0}, VK_SNAPSHOT, false, true, false, {kModCtrl, VK_SNAPSHOT}},
      {{0, 0}, 'K', true, true, true, {kModShift | kModCtrl | kModAlt, 'K'}},
      {{kModCtrl, 'K'}, VK_DELETE, false, false, false, {0, 0}},
      {{kModCtrl, 'K'}, VK_SPACE, false, true, false, {kModCtrl, 0}},
      {{0, 'K'}, VK_SHIFT, true, false, false, {kModShift, 'K'}},  // a modifier alone: only the mask
      {{0, 'K'}, VK_F13, false, false, false, {0, VK_F13}},        // F13 is taken although it has no text
      {{0, 'K'}, VK_NUMPAD1, false, false, false, {0, 'K'}},       // not an acceptable key
  };
  // Streaming the virtual-key code labels a failing case.
  for (const auto& c : cases) {
    EXPECT_EQ(THotkeyWin::ApplyKey(c.before, c.vk, c.shift, c.ctrl, c.alt), c.after) << c.vk;
  }
}

TEST(HotkeyDialog, TheFieldTakesKeysAndLeavesEscEnterAndTabToTheDialog) {
  // The dialog opens on Ctrl+K, and its caption wraps the action's text in parentheses after the
  // title.
  THotkeyWin dialog({kModCtrl, 'K'}, win::UiText(TextId::kCaptureFullScreen));
  ASSERT_TRUE(dialog.Create(nullptr));
  wchar_t text[128] = L"";
  GetWindowTextW(dialog.hwnd(), text, 128);
  EXPECT_STREQ(L"快捷键 (捕捉整个屏幕)", text);
  GetWindowTextW(dialog.field(), text, 128);
  EXPECT_STREQ(L"Ctrl+K", text);
  // Delete in the field empties the binding, and the field then shows the empty-entry text instead
  // of a key name.
  SendMessageW(dialog.field(), WM_KEYDOWN, VK_DELETE, 0);
  GetWindowTextW(dialog.field(), text, 128);
  EXPECT_STREQ(win::UiText(TextId::kEmptyEntry), text);
  // WM_GETDLGCODE carries the pending key message in lParam. The field claims every other key, but
  // not Escape, Enter or Tab, so the dialog can still cancel, accept and move focus.
  MSG key{dialog.field(), WM_KEYDOWN, 'J', 0};
  EXPECT_EQ(DLGC_WANTALLKEYS, SendMessageW(dialog.field(), WM_GETDLGCODE, 'J', reinterpret_cast<LPARAM>(&key)));
  for (WPARAM vk : {VK_ESCAPE, VK_RETURN, VK_TAB}) {
    key.wParam = vk;
    EXPECT_NE(DLGC_WANTALLKEYS, SendMessageW(dialog.field(), WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&key)));
  }
  // Destroy is called here because the dialog never ends on its own in this test.
  dialog.Destroy();
}

}  // namespace
}  // namespace cv::app
