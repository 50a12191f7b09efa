#pragma once
// The editor's one table of commands: ids, menu captions, shortcut texts, pictures and whether the
// command works in this build. The menu bar, the large toolbar, the context menu, the keyboard
// accelerators and the tests all read it.
#include <windows.h>

#include <span>
#include <string_view>

#include "core/view/editor_pictures.h"

namespace cv::editor {


enum EditorCommand : int {
  kEdNone = 0,
  // File
  kEdOpen = 5001, kEdSaveAs, kEdSaveSelectionAs, kEdPrint, kEdEmail, kEdSendWord, kEdSendExcel,
  kEdSendPowerPoint, kEdSendFtp, kEdOffice, kEdExternalEdit, kEdExternalEditors, kEdOpenFolder, kEdProperties,
  kEdClose, kEdRecentPrevious, kEdRecentNext, kEdRecentClear,
  // Edit
  kEdUndo = 5101, kEdRedo, kEdCut, kEdCopy, kEdPaste, kEdDelete, kEdSelectAll, kEdSelectNone, kEdInvertSelection,
  kEdSelectionSize, kEdSelectMode, kEdModePan, kEdModeRectangle, kEdModeCircle, kEdModeFreehand,
  kEdModePolygon, kEdModeRounded, kEdCrop, kEdTransparent,
  // View
  kEdZoomIn = 5201, kEdZoomOut, kEdFitWindow, kEdFitValue, kEdFitWidth, kEdActualSize, kEdZoom100, kEdZoom200,
  kEdZoom300, kEdZoom400, kEdZoom500, kEdZoom600, kEdZoom700, kEdZoom800, kEdZoom900, kEdZoomSelection,
  kEdZoomTo, kEdPagePrevious, kEdPageNext,
  // Image
  kEdRotateLeft = 5301, kEdRotateRight, kEdFlipHorizontal, kEdFlipVertical, kEdRotateAngle, kEdResize,
  kEdCanvasSize, kEdExpandCanvas, kEdReduce256, kEdReduce128, kEdReduce64, kEdReduce32, kEdReduce16, kEdReduce8,
  kEdReduce4, kEdReduce2, kEdColourCount, kEdAdjustColours, kEdPicker,
  // Effects and tools
  kEdEdge = 5401, kEdReflection, kEdBlackWhite, kEdOldPhoto, kEdNegative, kEdSketch, kEdOilPainting,
  kEdSharpenBlur, kEdBlurSelection, kEdSpotlight, kEdDraw, kEdCaption, kEdRecorder, kEdSettings, kEdHelp,
  kEdTutorial, kEdAbout,
  // Captures from the menu bar row
  kEdCaptureActive = 5501, kEdCaptureWindow, kEdCaptureRectangle, kEdCaptureFreehand, kEdCaptureFullScreen,
  kEdCaptureScrolling, kEdCaptureFixed,
  // Finish mode's done button
  kEdDone = 5601,
  // Recent files: one id per entry
  kEdRecentFirst = 5701, kEdRecentLast = kEdRecentFirst + 8,
  // External editors: one id per entry of the list (E and Alt+1..Alt+9 reach the first nine)
  kEdExternalFirst = 5801, kEdExternalLast = kEdExternalFirst + 98,
};

struct EditorCommandInfo {
  EditorCommand id;
  std::wstring_view caption;   // menu caption
  std::wstring_view keys;      // shortcut text shown in menus
  int image;                   // EditorImage, or kImgNone
  bool available;              // false: its feature comes later; shown disabled
};

std::span<const EditorCommandInfo> EditorCommands();
const EditorCommandInfo* FindEditorCommand(int id);
// False for commands whose work belongs to later features.
bool IsAvailable(int id);

// The keyboard table: the editor's menu shortcuts as accelerators (destroyed by the caller).
HACCEL CreateEditorAccelerators();

// The large toolbar's button caption of a command (shorter than some menu captions).
std::wstring_view ToolbarCaption(int id);

}  // namespace cv::editor
