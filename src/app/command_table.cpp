#include "app/command_table.h"

#include <array>

namespace cv::app {

namespace {
constexpr std::array<CommandInfo, 19> kCommands{{
    {kCmdOpenFile, PanelItem::kOpenFile, L"在编辑器中打开文件", 6, 0},
    {kCmdActiveWindow, PanelItem::kActiveWindow, L"捕捉活动窗口", 0, 1},
    {kCmdWindowObject, PanelItem::kWindowObject, L"捕捉窗口/对象", 1, 2},
    {kCmdRectangle, PanelItem::kRectangle, L"捕捉矩形区域", 3, 3},
    {kCmdFreehand, PanelItem::kFreehand, L"捕捉手绘区域", 4, 4},
    {kCmdFullScreen, PanelItem::kFullScreen, L"捕捉整个屏幕", 2, 5},
    {kCmdWeb, PanelItem::kWeb, L"捕捉滚动窗口", 5, 6},
    {kCmdFixed, PanelItem::kFixed, L"捕捉固定区域", 25, 10},
    {kCmdRecorder, PanelItem::kRecorder, L"屏幕录像机", 22, 0},
    {kCmdMagnifier, PanelItem::kMagnifier, L"屏幕放大镜", 7, 7},
    {kCmdPicker, PanelItem::kPicker, L"屏幕取色器", 8, 8},
    {kCmdCrosshair, PanelItem::kCrosshair, L"屏幕十字线", 28, 13},
    {kCmdRuler, PanelItem::kRuler, L"屏幕标尺", 21, 9},
    {kCmdRepeat, PanelItem::kRepeat, L"重复上次捕捉", 26, 11},
    {kCmdOutput, PanelItem::kOutput, L"输出", kOutputImageBase, 0},
    {kCmdSettings, PanelItem::kSettings, L"设置", 9, 0},
    // The batch tools, which the settings menu and the tray menu offer under the same names.
    {kCmdScanner, std::nullopt, L"从扫描仪获取图像", -1, 0},
    {kCmdConvertToPdf, std::nullopt, L"转换图像为 PDF 文件", -1, 0},
    {kCmdJoinImages, std::nullopt, L"并排合并图像", -1, 0},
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
