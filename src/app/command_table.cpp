/*
 * Holds the fixed table of the panel's commands and three lookups into it. Each lookup walks the
 * entries in order and returns a pointer into the static table, or null when nothing matches.
 * Because the table is static, the pointers stay valid for the life of the program.
 */
#include "app/command_table.h"
#include "common/ui_text.h"

#include <array>

namespace cv::app {

namespace {
using enum CaptureMode;
using enum WhileBusy;
// The size 21 must equal the number of entries: one more fails to compile, and one fewer leaves a
// zero-filled entry whose id is kCmdNone. Entries that give only five values keep no capture,
// kNever and built true. The scanner entry is the only one that sets built to false.
constexpr std::array<CommandInfo, 21> kCommands{{
    {kCmdOpenFile, PanelItem::kOpenFile, win::UiText(TextId::kOpenFileInEditor), 6, 0},
    {kCmdActiveWindow, PanelItem::kActiveWindow, win::UiText(TextId::kCaptureActiveWindow), 0, 1, kActiveWindow, kIntoEditor},
    {kCmdWindowObject, PanelItem::kWindowObject, win::UiText(TextId::kCaptureWindowObject), 1, 2, kWindowObject, kIntoEditor},
    {kCmdRectangle, PanelItem::kRectangle, win::UiText(TextId::kCaptureRectangle), 3, 3, kRectangle, kIntoEditor},
    {kCmdFreehand, PanelItem::kFreehand, win::UiText(TextId::kCaptureFreehand), 4, 4, kFreehand, kIntoEditor},
    {kCmdFullScreen, PanelItem::kFullScreen, win::UiText(TextId::kCaptureFullScreen), 2, 5, kFullScreen, kIntoEditor},
    {kCmdWeb, PanelItem::kWeb, win::UiText(TextId::kCaptureScrolling), 5, 6, kScrolling, kIntoEditor},
    {kCmdFixed, PanelItem::kFixed, win::UiText(TextId::kCaptureFixed), 25, 10, kFixed, kIntoEditor},
    {kCmdRecorder, PanelItem::kRecorder, win::UiText(TextId::kScreenRecorder), 22, 0},
    {kCmdMagnifier, PanelItem::kMagnifier, win::UiText(TextId::kScreenMagnifier), 7, 7},
    {kCmdPicker, PanelItem::kPicker, win::UiText(TextId::kScreenPicker), 8, 8},
    {kCmdCrosshair, PanelItem::kCrosshair, win::UiText(TextId::kScreenCrosshair), 28, 13, std::nullopt, kIntoEditor},
    {kCmdRuler, PanelItem::kRuler, win::UiText(TextId::kScreenRuler), 21, 9},
    {kCmdRepeat, PanelItem::kRepeat, win::UiText(TextId::kRepeatLastCapture), 26, 11, kRepeat, kIntoEditor},
    {kCmdOutput, PanelItem::kOutput, win::UiText(TextId::kOutput), kOutputImageBase, 0},
    {kCmdSettings, PanelItem::kSettings, win::UiText(TextId::kSettings), 9, 0},
    {kCmdPasteFromClipboard, std::nullopt, win::UiText(TextId::kImportFromClipboard), -1, 12, std::nullopt, kIntoEditor},
    {kCmdSettingsDialog, std::nullopt, win::UiText(TextId::kSettings), -1, 0},
    // The batch tools, which the settings menu and the tray menu offer under the same names.
    {kCmdScanner, std::nullopt, win::UiText(TextId::kAcquireFromScanner), -1, 0, std::nullopt, kNever, false},
    {kCmdConvertToPdf, std::nullopt, win::UiText(TextId::kConvertImagesToPdf), -1, 0},
    {kCmdJoinImages, std::nullopt, win::UiText(TextId::kJoinImages), -1, 0},
}};
}  // namespace

// The first entry with the id wins. Every id from kCmdOpenFile to kCmdSettings has an entry, but
// only five of the ids from 150 up do, so the rest give null.
const CommandInfo* FindCommand(Command id) {
  for (const auto& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

const CommandInfo* FindCommandForHotkey(int slot) {
  // Slot 0 marks the commands without a hotkey, so it is refused here; otherwise it would match
  // the first of them, kCmdOpenFile.
  if (slot <= 0) return nullptr;
  for (const auto& c : kCommands)
    if (c.hotkey_slot == slot) return &c;
  return nullptr;
}

// Menu-only entries hold no item, and an empty optional never equals a PanelItem, so they are
// never returned.
const CommandInfo* FindCommandForItem(PanelItem item) {
  for (const auto& c : kCommands)
    if (c.item == item) return &c;
  return nullptr;
}

}  // namespace cv::app
