#include "editor/editor_commands.h"

#include <array>
#include <vector>

namespace cv::editor {

namespace {

constexpr bool kWorks = true;
constexpr bool kLater = false;

constexpr EditorCommandInfo kCommands[] = {
    // File
    {kEdOpen, L"打开...", L"Ctrl+O", kImgOpen, kWorks},
    {kEdSaveAs, L"另存为...", L"Ctrl+S", kImgSaveAs, kWorks},
    {kEdSaveSelectionAs, L"选择区域另存为...", L"Alt+S", kImgNone, kLater},
    {kEdPrint, L"打印...", L"Ctrl+P", kImgPrint, kLater},
    {kEdEmail, L"电子邮件", L"", kImgEmail, kLater},
    {kEdSendWord, L"发送到 Word", L"Alt+W", kImgWord, kWorks},
    {kEdSendExcel, L"发送到 Excel", L"Alt+E", kImgExcel, kWorks},
    {kEdSendPowerPoint, L"发送到 PowerPoint", L"Alt+P", kImgPowerPoint, kWorks},
    {kEdSendFtp, L"发送到网络 (FTP)", L"Alt+T", kImgFtp, kLater},
    {kEdOffice, L"Word", L"", kImgWord, kWorks},
    {kEdExternalEdit, L"使用外部编辑器编辑", L"E", kImgExternal, kWorks},
    {kEdExternalEditors, L"添加或删除外部编辑器", L"", kImgNone, kWorks},
    {kEdOpenFolder, L"打开所在文件夹", L"W", kImgFolder, kWorks},
    {kEdProperties, L"查看文件属性", L"I", kImgProperties, kWorks},
    {kEdClose, L"关闭", L"Alt+X", kImgClose, kWorks},
    {kEdRecentPrevious, L"前一个", L"Alt+Right", kImgNone, kWorks},
    {kEdRecentNext, L"后一个", L"Alt+Left", kImgNone, kWorks},
    {kEdRecentClear, L"清除历史", L"", kImgNone, kWorks},
    // Edit
    {kEdUndo, L"撤销", L"Ctrl+Z", kImgUndo, kWorks},
    {kEdRedo, L"重做", L"Ctrl+Y", kImgRedo, kWorks},
    {kEdCut, L"剪切", L"Ctrl+X", kImgCut, kLater},
    {kEdCopy, L"复制", L"Ctrl+C", kImgCopy, kLater},
    {kEdPaste, L"粘贴", L"Ctrl+V", kImgPaste, kLater},
    {kEdDelete, L"删除", L"Del", kImgDelete, kLater},
    {kEdSelectAll, L"选择全部", L"Ctrl+A", kImgNone, kLater},
    {kEdSelectNone, L"全部不选", L"Ctrl+D", kImgNone, kLater},
    {kEdInvertSelection, L"反向选择", L"Ctrl+Shift+I", kImgNone, kLater},
    {kEdSelectionSize, L"设置选择区域大小", L"Ctrl+J", kImgNone, kLater},
    {kEdSelectMode, L"矩形", L"", kImgSelRect, kLater},
    {kEdModePan, L"平移 / 滚动", L"", kImgSelPan, kLater},
    {kEdModeRectangle, L"矩形", L"", kImgSelRect, kLater},
    {kEdModeCircle, L"圆形", L"", kImgSelCircle, kLater},
    {kEdModeFreehand, L"手绘", L"", kImgSelFreehand, kLater},
    {kEdModePolygon, L"手绘 2", L"", kImgSelPolygon, kLater},
    {kEdModeRounded, L"圆角矩形", L"", kImgSelRounded, kLater},
    {kEdCrop, L"裁剪", L"X", kImgCrop, kLater},
    {kEdTransparent, L"使用透明背景", L"Ctrl+T", kImgNone, kLater},
    // View
    {kEdZoomIn, L"放大", L"+", kImgNone, kWorks},
    {kEdZoomOut, L"缩小", L"-", kImgNone, kWorks},
    {kEdFitWindow, L"适合窗口", L"0", kImgFit, kWorks},
    {kEdFitValue, L"最佳缩放", L"*", kImgNone, kWorks},
    {kEdFitWidth, L"适合宽度", L"K", kImgNone, kWorks},
    {kEdActualSize, L"实际尺寸 (100%)", L"A", kImgActualSize, kWorks},
    {kEdZoom100, L"100%", L"1", kImgNone, kWorks},
    {kEdZoom200, L"200%", L"2", kImgNone, kWorks},
    {kEdZoom300, L"300%", L"3", kImgNone, kWorks},
    {kEdZoom400, L"400%", L"4", kImgNone, kWorks},
    {kEdZoom500, L"500%", L"5", kImgNone, kWorks},
    {kEdZoom600, L"600%", L"6", kImgNone, kWorks},
    {kEdZoom700, L"700%", L"7", kImgNone, kWorks},
    {kEdZoom800, L"800%", L"8", kImgNone, kWorks},
    {kEdZoom900, L"900%", L"9", kImgNone, kWorks},
    {kEdZoomSelection, L"缩放选择区域", L"Z", kImgNone, kWorks},
    {kEdZoomTo, L"缩放到", L"", kImgZoom, kWorks},
    {kEdPagePrevious, L"上一页", L"", kImgPagePrevious, kWorks},
    {kEdPageNext, L"下一页", L"", kImgPageNext, kWorks},
    // Image
    {kEdRotateLeft, L"向左旋转", L"L", kImgRotateLeft, kWorks},
    {kEdRotateRight, L"向右旋转", L"R", kImgRotateRight, kWorks},
    {kEdFlipHorizontal, L"水平翻转", L"H", kImgNone, kWorks},
    {kEdFlipVertical, L"垂直翻转", L"V", kImgNone, kWorks},
    {kEdRotateAngle, L"任意角度旋转...", L"Alt+R", kImgNone, kLater},
    {kEdResize, L"调整大小...", L"Ctrl+R", kImgResize, kLater},
    {kEdCanvasSize, L"画布大小...", L"Ctrl+K", kImgNone, kLater},
    {kEdExpandCanvas, L"扩展画布...", L"Ctrl+Q", kImgNone, kLater},
    {kEdReduce256, L"256 色 (8 位)", L"Ctrl+Shift+8", kImgNone, kLater},
    {kEdReduce128, L"128 色 (7 位)", L"Ctrl+Shift+7", kImgNone, kLater},
    {kEdReduce64, L"64 色 (6 位)", L"Ctrl+Shift+6", kImgNone, kLater},
    {kEdReduce32, L"32 色 (5 位)", L"Ctrl+Shift+5", kImgNone, kLater},
    {kEdReduce16, L"16 色 (4 位)", L"Ctrl+Shift+4", kImgNone, kLater},
    {kEdReduce8, L"8 色 (3 位)", L"Ctrl+Shift+3", kImgNone, kLater},
    {kEdReduce4, L"4 色 (2 位)", L"Ctrl+Shift+2", kImgNone, kLater},
    {kEdReduce2, L"2 色 (1 位)", L"Ctrl+Shift+1", kImgNone, kLater},
    {kEdColourCount, L"颜色数量", L"Ctrl+Shift+O", kImgNone, kLater},
    {kEdAdjustColours, L"调整颜色...", L"Ctrl+E", kImgNone, kLater},
    {kEdPicker, L"屏幕取色器", L"Ctrl+Shift+P", kImgPicker, kLater},
    // Effects and tools
    {kEdEdge, L"边缘 / 水印...", L"G", kImgEdge, kLater},
    {kEdReflection, L"倒影效果", L"F", kImgNone, kLater},
    {kEdBlackWhite, L"黑白效果", L"", kImgNone, kLater},
    {kEdOldPhoto, L"旧照片效果", L"", kImgNone, kLater},
    {kEdNegative, L"底片效果", L"Ctrl+I", kImgNone, kLater},
    {kEdSketch, L"素描效果", L"", kImgNone, kLater},
    {kEdOilPainting, L"油画效果", L"", kImgNone, kLater},
    {kEdSharpenBlur, L"锐化 / 模糊...", L"U", kImgNone, kLater},
    {kEdBlurSelection, L"模糊选择区域", L"B", kImgBlur, kLater},
    {kEdSpotlight, L"聚光灯", L"O", kImgSpotlight, kLater},
    {kEdDraw, L"绘图...", L"D", kImgDraw, kLater},
    {kEdCaption, L"标题...", L"T", kImgCaption, kLater},
    {kEdRecorder, L"屏幕录像机", L"", kImgRecorder, kLater},
    {kEdSettings, L"设置...", L"F12", kImgSettings, kLater},
    {kEdHelp, L"帮助", L"", kImgNone, kLater},
    {kEdTutorial, L"下载教程", L"", kImgNone, kLater},
    {kEdAbout, L"关于", L"", kImgNone, kLater},
    // Captures (the capture panel's pictures)
    {kEdCaptureActive, L"捕捉活动窗口", L"", 0, kWorks},
    {kEdCaptureWindow, L"捕捉窗口/对象", L"", 1, kWorks},
    {kEdCaptureRectangle, L"捕捉矩形区域", L"", 3, kWorks},
    {kEdCaptureFreehand, L"捕捉手绘区域", L"", 4, kWorks},
    {kEdCaptureFullScreen, L"捕捉整个屏幕", L"", 2, kWorks},
    {kEdCaptureScrolling, L"捕捉滚动窗口", L"", 5, kLater},
    {kEdCaptureFixed, L"捕捉固定区域", L"", 25, kWorks},
    {kEdDone, L"完成", L"", kImgDone, kWorks},
};

struct Accel {
  BYTE flags;
  WORD key;
  EditorCommand id;
};

constexpr BYTE V = FVIRTKEY;
constexpr BYTE C = FVIRTKEY | FCONTROL;
constexpr BYTE A = FVIRTKEY | FALT;
constexpr BYTE S = FVIRTKEY | FSHIFT;
constexpr BYTE CS = FVIRTKEY | FCONTROL | FSHIFT;

constexpr Accel kAccels[] = {
    {C, 'O', kEdOpen}, {C, 'S', kEdSaveAs}, {A, 'S', kEdSaveSelectionAs}, {C, 'P', kEdPrint},
    {A, 'W', kEdSendWord}, {A, 'E', kEdSendExcel}, {A, 'P', kEdSendPowerPoint}, {A, 'T', kEdSendFtp},
    {V, 'W', kEdOpenFolder}, {V, 'I', kEdProperties}, {A, 'X', kEdClose}, {A, VK_RIGHT, kEdRecentPrevious},
    {A, VK_LEFT, kEdRecentNext},
    {C, 'Z', kEdUndo}, {C, 'Y', kEdRedo}, {C, 'X', kEdCut}, {C, 'C', kEdCopy}, {C, 'V', kEdPaste},
    {V, VK_DELETE, kEdDelete}, {C, 'A', kEdSelectAll}, {C, 'D', kEdSelectNone}, {CS, 'I', kEdInvertSelection},
    {C, 'J', kEdSelectionSize}, {V, 'X', kEdCrop}, {C, 'T', kEdTransparent},
    {V, VK_ADD, kEdZoomIn}, {V, VK_OEM_PLUS, kEdZoomIn}, {S, VK_OEM_PLUS, kEdZoomIn},
    {V, VK_SUBTRACT, kEdZoomOut}, {V, VK_OEM_MINUS, kEdZoomOut},
    {V, '0', kEdFitWindow}, {V, VK_NUMPAD0, kEdFitValue}, {V, VK_MULTIPLY, kEdFitValue}, {S, '8', kEdFitValue},
    {V, 'K', kEdFitWidth}, {V, 'A', kEdActualSize}, {V, VK_OEM_2, kEdActualSize}, {V, VK_DIVIDE, kEdActualSize},
    {V, '1', kEdZoom100}, {V, '2', kEdZoom200}, {V, '3', kEdZoom300}, {V, '4', kEdZoom400}, {V, '5', kEdZoom500},
    {V, '6', kEdZoom600}, {V, '7', kEdZoom700}, {V, '8', kEdZoom800}, {V, '9', kEdZoom900},
    {V, VK_NUMPAD1, kEdZoom100}, {V, VK_NUMPAD2, kEdZoom200}, {V, VK_NUMPAD3, kEdZoom300},
    {V, VK_NUMPAD4, kEdZoom400}, {V, VK_NUMPAD5, kEdZoom500}, {V, VK_NUMPAD6, kEdZoom600},
    {V, VK_NUMPAD7, kEdZoom700}, {V, VK_NUMPAD8, kEdZoom800}, {V, VK_NUMPAD9, kEdZoom900},
    {V, 'Z', kEdZoomSelection},
    {V, 'L', kEdRotateLeft}, {V, 'R', kEdRotateRight}, {V, 'H', kEdFlipHorizontal}, {V, 'V', kEdFlipVertical},
    {A, 'R', kEdRotateAngle}, {C, 'R', kEdResize}, {C, 'K', kEdCanvasSize}, {C, 'Q', kEdExpandCanvas},
    {CS, '8', kEdReduce256}, {CS, '7', kEdReduce128}, {CS, '6', kEdReduce64}, {CS, '5', kEdReduce32},
    {CS, '4', kEdReduce16}, {CS, '3', kEdReduce8}, {CS, '2', kEdReduce4}, {CS, '1', kEdReduce2},
    {CS, 'O', kEdColourCount}, {C, 'E', kEdAdjustColours}, {CS, 'P', kEdPicker},
    {V, 'G', kEdEdge}, {V, 'F', kEdReflection}, {C, 'I', kEdNegative}, {V, 'U', kEdSharpenBlur},
    {C, 'U', kEdSharpenBlur}, {V, 'B', kEdBlurSelection}, {V, 'O', kEdSpotlight}, {V, 'D', kEdDraw},
    {V, 'T', kEdCaption}, {V, VK_F12, kEdSettings},
};

}  // namespace

std::span<const EditorCommandInfo> EditorCommands() { return kCommands; }

const EditorCommandInfo* FindEditorCommand(int id) {
  for (const auto& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

bool IsAvailable(int id) {
  if (id >= kEdRecentFirst && id <= kEdRecentLast) return true;
  if (id >= kEdExternalFirst && id <= kEdExternalLast) return true;
  const EditorCommandInfo* c = FindEditorCommand(id);
  return c && c->available;
}

HACCEL CreateEditorAccelerators() {
  std::vector<ACCEL> table;
  for (const Accel& a : kAccels) table.push_back(ACCEL{a.flags, a.key, static_cast<WORD>(a.id)});
  // E edits with the first external editor, Alt+1..Alt+9 (also the number pad's) with the first nine.
  table.push_back(ACCEL{V, 'E', static_cast<WORD>(kEdExternalFirst)});
  for (WORD n = 0; n < 9; ++n) {
    table.push_back(ACCEL{A, static_cast<WORD>('1' + n), static_cast<WORD>(kEdExternalFirst + n)});
    table.push_back(ACCEL{A, static_cast<WORD>(VK_NUMPAD1 + n), static_cast<WORD>(kEdExternalFirst + n)});
  }
  return CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

std::wstring_view ToolbarCaption(int id) {
  switch (id) {
    case kEdOpen: return L"打开";
    case kEdSaveAs: return L"另存为";
    case kEdPrint: return L"打印";
    case kEdEmail: return L"电子邮件";
    case kEdExternalEdit: return L"编辑器：";
    case kEdCrop: return L"裁剪";
    case kEdDraw: return L"绘图";
    case kEdCaption: return L"标题";
    case kEdEdge: return L"边缘";
    case kEdResize: return L"调整大小";
    case kEdBlurSelection: return L"模糊";
    default: break;
  }
  const EditorCommandInfo* c = FindEditorCommand(id);
  return c ? c->caption : std::wstring_view();
}

}  // namespace cv::editor
