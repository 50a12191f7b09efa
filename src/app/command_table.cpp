#include "app/command_table.h"
#include "common/ui_text.h"

#include <array>

namespace cv::app {

namespace {
constexpr std::array<CommandInfo, 19> kCommands{{
    {kCmdOpenFile, PanelItem::kOpenFile, win::UiText(TextId::kOpenFileInEditor), 6, 0},
    {kCmdActiveWindow, PanelItem::kActiveWindow, win::UiText(TextId::kCaptureActiveWindow), 0, 1},
    {kCmdWindowObject, PanelItem::kWindowObject, win::UiText(TextId::kCaptureWindowObject), 1, 2},
    {kCmdRectangle, PanelItem::kRectangle, win::UiText(TextId::kCaptureRectangle), 3, 3},
    {kCmdFreehand, PanelItem::kFreehand, win::UiText(TextId::kCaptureFreehand), 4, 4},
    {kCmdFullScreen, PanelItem::kFullScreen, win::UiText(TextId::kCaptureFullScreen), 2, 5},
    {kCmdWeb, PanelItem::kWeb, win::UiText(TextId::kCaptureScrolling), 5, 6},
    {kCmdFixed, PanelItem::kFixed, win::UiText(TextId::kCaptureFixed), 25, 10},
    {kCmdRecorder, PanelItem::kRecorder, win::UiText(TextId::kScreenRecorder), 22, 0},
    {kCmdMagnifier, PanelItem::kMagnifier, win::UiText(TextId::kScreenMagnifier), 7, 7},
    {kCmdPicker, PanelItem::kPicker, win::UiText(TextId::kScreenPicker), 8, 8},
    {kCmdCrosshair, PanelItem::kCrosshair, win::UiText(TextId::kScreenCrosshair), 28, 13},
    {kCmdRuler, PanelItem::kRuler, win::UiText(TextId::kScreenRuler), 21, 9},
    {kCmdRepeat, PanelItem::kRepeat, win::UiText(TextId::kRepeatLastCapture), 26, 11},
    {kCmdOutput, PanelItem::kOutput, win::UiText(TextId::kOutput), kOutputImageBase, 0},
    {kCmdSettings, PanelItem::kSettings, win::UiText(TextId::kSettings), 9, 0},
    // The batch tools, which the settings menu and the tray menu offer under the same names.
    {kCmdScanner, std::nullopt, win::UiText(TextId::kAcquireFromScanner), -1, 0},
    {kCmdConvertToPdf, std::nullopt, win::UiText(TextId::kConvertImagesToPdf), -1, 0},
    {kCmdJoinImages, std::nullopt, win::UiText(TextId::kJoinImages), -1, 0},
}};
}  // namespace

const CommandInfo* FindCommand(Command id) {
  for (const auto& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

const CommandInfo* FindCommandForItem(PanelItem item) {
  for (const auto& c : kCommands)
    if (c.item == item) return &c;
  return nullptr;
}

}  // namespace cv::app
