/*
 * Tests hotkey texts, defaults, repair, matching, registration order and the texts of the conflict
 * message. Bindings are read into a zero-based array, while WriteHotkey, MatchHotkey and Hotkey
 * take one-based numbers, so slot 1 of the array is hotkey 2.
 */
#include "core/app/hotkeys.h"

#include <gtest/gtest.h>

#include "core/settings/settings_object.h"

namespace cv {
namespace {

TEST(Hotkeys, KeyTexts) {
  struct Case {
    HotkeyBinding binding;
    std::u16string text;
  };
  const Case cases[] = {
      {{kModAlt, kVkPrintScreen}, u"Alt+Print Screen"},
      {{kModCtrl | kModShift, kVkPrintScreen}, u"Shift+Ctrl+Print Screen"},
      {{kModAlt | kModCtrl | kModShift, 'P'}, u"Shift+Ctrl+Alt+P"},
      {{0, '7'}, u"7"},
      {{kModCtrl, 112}, u"Ctrl+F1"},
      {{kModCtrl, 123}, u"Ctrl+F12"},
      {{kModShift, 220}, u"Shift+\\"},
      {{kModCtrl, 0}, u"(空)"},
      {{kModCtrl, 124}, u"(空)"},  // F13 is stored and registered but has no text
      {{0, 13}, u"(空)"},
  };
  // Modifiers are written Shift, Ctrl, Alt in that order. Codes 112 to 123 are F1 to F12 and 220
  // is the backslash, while 0, 13 and 124 all get the empty-key text.
  for (const auto& c : cases) EXPECT_EQ(HotkeyText(c.binding), c.text);
  EXPECT_TRUE(IsEnterableHotkeyCode(127));
  EXPECT_FALSE(IsShownHotkeyCode(127));
}

TEST(Hotkeys, DefaultsAndRepairOfTheFirstFive) {
  TProgramSettings s;
  const HotkeyBindings defaults = ReadHotkeys(s);
  EXPECT_EQ(defaults[0], (HotkeyBinding{kModAlt, kVkPrintScreen}));
  EXPECT_EQ(defaults[4], (HotkeyBinding{0, kVkPrintScreen}));
  EXPECT_EQ(defaults[9], (HotkeyBinding{7, kVkPrintScreen}));
  EXPECT_EQ(defaults[12].code, 0);

  WriteHotkey(s, 2, {kModShift, 255});
  WriteHotkey(s, 6, {0, 255});   // only hotkeys 1 to 5 are repaired
  WriteHotkey(s, 3, {kModCtrl, 0});
  // Repair replaces code 255 by P and keeps the modifiers; a code of 0 is left alone.
  RepairHotkeyCodes(s);
  const HotkeyBindings b = ReadHotkeys(s);
  EXPECT_EQ(b[1], (HotkeyBinding{kModShift, 'P'}));
  EXPECT_EQ(b[5].code, 255);
  EXPECT_EQ(b[2].code, 0);
}

TEST(Hotkeys, ThePressedCombinationMeansTheLowestNumber) {
  HotkeyBindings b{};
  b[2] = {kModCtrl, 'K'};
  b[7] = {kModCtrl, 'K'};  // a duplicate: its registration fails, the lower one runs
  b[4] = {0, kVkPrintScreen};
  // The result is the one-based number of the lowest matching slot, so slot 2 gives 3.
  EXPECT_EQ(MatchHotkey(b, kModCtrl, 'K'), 3);
  EXPECT_EQ(MatchHotkey(b, 0, kVkPrintScreen), 5);
  EXPECT_FALSE(MatchHotkey(b, kModAlt, kVkPrintScreen));
  EXPECT_FALSE(MatchHotkey(b, 0, 0));  // an empty binding never matches
}

TEST(Hotkeys, RegistrationOrderAndMessages) {
  EXPECT_EQ(HotkeyRegistrationOrder(), (std::array<int, 13>{1, 2, 3, 4, 5, 6, 10, 11, 12, 7, 8, 13, 9}));
  EXPECT_EQ(Hotkey(10).atom, u"CVCaptureHotKeyA");
  EXPECT_EQ(Hotkey(13).atom, u"CVCaptureHotKeyD");
  // A conflict line is the key text, two spaces, an arrow and the quoted caption, ended by a
  // carriage return.
  EXPECT_EQ(HotkeyConflictLine({0, kVkPrintScreen}, Hotkey(5).caption), u"Print Screen  -->  \"捕捉整个屏幕\"\r");
  const std::u16string message = HotkeyConflictMessage(u"x\r");
  EXPECT_EQ(message.substr(0, 16), u"Corvane Capture ");
  EXPECT_EQ(message.substr(message.size() - 4), u"\r\rx\r");
  EXPECT_EQ(HintWithHotkey(u"捕捉矩形区域", HotkeyBinding{kModCtrl, kVkPrintScreen}), u"捕捉矩形区域 <Ctrl+Print Screen>");
  EXPECT_EQ(HintWithHotkey(u"屏幕标尺", std::nullopt), u"屏幕标尺");
}

}  // namespace
}  // namespace cv
