/*
 * Holds the editor's command table and keyboard shortcuts. kCommands gives each command its menu
 * caption, the shortcut text shown beside it, an image and an availability flag; EditorCommands,
 * FindEditorCommand, IsAvailable and ToolbarCaption all read from it. kAccels is the key table
 * that CreateEditorAccelerators turns into a Win32 accelerator table, adding keys for the external
 * editors. The shortcut text in kCommands is only displayed, so a key changed in kAccels must also
 * be changed there by hand.
 */
#include "editor/editor_commands.h"
#include "common/ui_text.h"

#include <array>
#include <vector>

namespace cv::editor {

namespace {

// The availability flag of each row. IsAvailable returns it, so a kLater command reports itself
// unavailable even though it still has a row, and some of them still have keys.
constexpr bool kWorks = true;
constexpr bool kLater = false;

// Rows are found by id with a linear scan, so the first row with a given id wins. The third field
// is display text only; the keys that send these commands come from kAccels and
// CreateEditorAccelerators.
constexpr EditorCommandInfo kCommands[] = {
    // File
    {kEdOpen, win::UiText(TextId::kCommandOpen), L"Ctrl+O", kImgOpen, kWorks},
    {kEdSaveAs, win::UiText(TextId::kCommandSaveAs), L"Ctrl+S", kImgSaveAs, kWorks},
    {kEdSaveSelectionAs, win::UiText(TextId::kCommandSaveSelectionAs), L"Alt+S", kImgNone, kWorks},
    {kEdPrint, win::UiText(TextId::kCommandPrint), L"Ctrl+P", kImgPrint, kLater},
    {kEdEmail, win::UiText(TextId::kCommandEmail), L"", kImgEmail, kLater},
    {kEdSendWord, win::UiText(TextId::kCommandSendWord), L"Alt+W", kImgWord, kWorks},
    {kEdSendExcel, win::UiText(TextId::kCommandSendExcel), L"Alt+E", kImgExcel, kWorks},
    {kEdSendPowerPoint, win::UiText(TextId::kCommandSendPowerPoint), L"Alt+P", kImgPowerPoint, kWorks},
    {kEdSendFtp, win::UiText(TextId::kCommandSendFtp), L"Alt+T", kImgFtp, kLater},
    {kEdOffice, L"Word", L"", kImgWord, kWorks},
    {kEdExternalEdit, win::UiText(TextId::kEditWithMenuCaption), L"E", kImgExternal, kWorks},
    {kEdExternalEditors, win::UiText(TextId::kManageExProgramsCaption), L"", kImgNone, kWorks},
    {kEdOpenFolder, win::UiText(TextId::kCommandOpenFolder), L"W", kImgFolder, kWorks},
    {kEdProperties, win::UiText(TextId::kCommandProperties), L"I", kImgProperties, kWorks},
    {kEdClose, win::UiText(TextId::kCommandClose), L"Alt+X", kImgClose, kWorks},
    {kEdRecentPrevious, win::UiText(TextId::kCommandRecentPrevious), L"Alt+Right", kImgNone, kWorks},
    {kEdRecentNext, win::UiText(TextId::kCommandRecentNext), L"Alt+Left", kImgNone, kWorks},
    {kEdRecentClear, win::UiText(TextId::kClearHistory), L"", kImgNone, kWorks},
    // Edit
    {kEdUndo, win::UiText(TextId::kCommandUndo), L"Ctrl+Z", kImgUndo, kWorks},
    {kEdRedo, win::UiText(TextId::kCommandRedo), L"Ctrl+Y", kImgRedo, kWorks},
    {kEdCut, win::UiText(TextId::kCommandCut), L"Ctrl+X", kImgCut, kWorks},
    {kEdCopy, win::UiText(TextId::kCommandCopy), L"Ctrl+C", kImgCopy, kWorks},
    {kEdPaste, win::UiText(TextId::kCommandPaste), L"Ctrl+V", kImgPaste, kWorks},
    {kEdDelete, win::UiText(TextId::kCommandDelete), L"Del", kImgDelete, kWorks},
    {kEdSelectAll, win::UiText(TextId::kCommandSelectAll), L"Ctrl+A", kImgNone, kWorks},
    {kEdSelectNone, win::UiText(TextId::kCommandSelectNone), L"Ctrl+D", kImgNone, kWorks},
    {kEdInvertSelection, win::UiText(TextId::kCommandInvertSelection), L"Ctrl+Shift+I", kImgNone, kWorks},
    {kEdSelectionSize, win::UiText(TextId::kCommandSelectionSize), L"Ctrl+J", kImgNone, kWorks},
    {kEdSelectMode, win::UiText(TextId::kModeRectangle), L"", kImgSelRect, kWorks},
    {kEdModePan, win::UiText(TextId::kCommandModePan), L"", kImgSelPan, kWorks},
    {kEdModeRectangle, win::UiText(TextId::kModeRectangle), L"", kImgSelRect, kWorks},
    {kEdModeCircle, win::UiText(TextId::kCommandModeCircle), L"", kImgSelCircle, kWorks},
    {kEdModeFreehand, win::UiText(TextId::kCommandModeFreehand), L"", kImgSelFreehand, kWorks},
    {kEdModePolygon, win::UiText(TextId::kCommandModePolygon), L"", kImgSelPolygon, kWorks},
    {kEdModeRounded, win::UiText(TextId::kCommandModeRounded), L"", kImgSelRounded, kWorks},
    {kEdCrop, win::UiText(TextId::kCommandCrop), L"X", kImgCrop, kWorks},
    {kEdTransparent, win::UiText(TextId::kCommandTransparent), L"Ctrl+T", kImgNone, kWorks},
    // View
    {kEdZoomIn, win::UiText(TextId::kCommandZoomIn), L"+", kImgNone, kWorks},
    {kEdZoomOut, win::UiText(TextId::kCommandZoomOut), L"-", kImgNone, kWorks},
    {kEdFitWindow, win::UiText(TextId::kCommandFitWindow), L"0", kImgFit, kWorks},
    {kEdFitValue, win::UiText(TextId::kCommandFitValue), L"*", kImgNone, kWorks},
    {kEdFitWidth, win::UiText(TextId::kCommandFitWidth), L"K", kImgNone, kWorks},
    {kEdActualSize, win::UiText(TextId::kCommandActualSize), L"A", kImgActualSize, kWorks},
    {kEdZoom100, L"100%", L"1", kImgNone, kWorks},
    {kEdZoom200, L"200%", L"2", kImgNone, kWorks},
    {kEdZoom300, L"300%", L"3", kImgNone, kWorks},
    {kEdZoom400, L"400%", L"4", kImgNone, kWorks},
    {kEdZoom500, L"500%", L"5", kImgNone, kWorks},
    {kEdZoom600, L"600%", L"6", kImgNone, kWorks},
    {kEdZoom700, L"700%", L"7", kImgNone, kWorks},
    {kEdZoom800, L"800%", L"8", kImgNone, kWorks},
    {kEdZoom900, L"900%", L"9", kImgNone, kWorks},
    {kEdZoomSelection, win::UiText(TextId::kCommandZoomSelection), L"Z", kImgNone, kWorks},
    {kEdZoomTo, win::UiText(TextId::kZoomTo), L"", kImgZoom, kWorks},
    {kEdPagePrevious, win::UiText(TextId::kCommandPagePrevious), L"", kImgPagePrevious, kWorks},
    {kEdPageNext, win::UiText(TextId::kCommandPageNext), L"", kImgPageNext, kWorks},
    // Image
    {kEdRotateLeft, win::UiText(TextId::kCommandRotateLeft), L"L", kImgRotateLeft, kWorks},
    {kEdRotateRight, win::UiText(TextId::kCommandRotateRight), L"R", kImgRotateRight, kWorks},
    {kEdFlipHorizontal, win::UiText(TextId::kCommandFlipHorizontal), L"H", kImgNone, kWorks},
    {kEdFlipVertical, win::UiText(TextId::kCommandFlipVertical), L"V", kImgNone, kWorks},
    {kEdRotateAngle, win::UiText(TextId::kCommandRotateAngle), L"Alt+R", kImgNone, kWorks},
    {kEdResize, win::UiText(TextId::kCommandResize), L"Ctrl+R", kImgResize, kWorks},
    {kEdCanvasSize, win::UiText(TextId::kCommandCanvasSize), L"Ctrl+K", kImgNone, kWorks},
    {kEdExpandCanvas, win::UiText(TextId::kCommandExpandCanvas), L"Ctrl+Q", kImgNone, kWorks},
    {kEdReduce256, win::UiText(TextId::kCommandReduce256), L"Ctrl+Shift+8", kImgNone, kWorks},
    {kEdReduce128, win::UiText(TextId::kCommandReduce128), L"Ctrl+Shift+7", kImgNone, kWorks},
    {kEdReduce64, win::UiText(TextId::kCommandReduce64), L"Ctrl+Shift+6", kImgNone, kWorks},
    {kEdReduce32, win::UiText(TextId::kCommandReduce32), L"Ctrl+Shift+5", kImgNone, kWorks},
    {kEdReduce16, win::UiText(TextId::kCommandReduce16), L"Ctrl+Shift+4", kImgNone, kWorks},
    {kEdReduce8, win::UiText(TextId::kCommandReduce8), L"Ctrl+Shift+3", kImgNone, kWorks},
    {kEdReduce4, win::UiText(TextId::kCommandReduce4), L"Ctrl+Shift+2", kImgNone, kWorks},
    {kEdReduce2, win::UiText(TextId::kCommandReduce2), L"Ctrl+Shift+1", kImgNone, kWorks},
    {kEdColourCount, win::UiText(TextId::kCommandColourCount), L"Ctrl+Shift+O", kImgNone, kWorks},
    {kEdAdjustColours, win::UiText(TextId::kCommandAdjustColours), L"Ctrl+E", kImgNone, kWorks},
    {kEdPicker, win::UiText(TextId::kScreenPicker), L"Ctrl+Shift+P", kImgPicker, kLater},
    // Effects and tools
    {kEdEdge, win::UiText(TextId::kCommandEdge), L"G", kImgEdge, kWorks},
    {kEdReflection, win::UiText(TextId::kCommandReflection), L"F", kImgNone, kWorks},
    {kEdBlackWhite, win::UiText(TextId::kCommandBlackWhite), L"", kImgNone, kWorks},
    {kEdOldPhoto, win::UiText(TextId::kCommandOldPhoto), L"", kImgNone, kWorks},
    {kEdNegative, win::UiText(TextId::kCommandNegative), L"Ctrl+I", kImgNone, kWorks},
    {kEdSketch, win::UiText(TextId::kCommandSketch), L"", kImgNone, kWorks},
    {kEdOilPainting, win::UiText(TextId::kCommandOilPainting), L"", kImgNone, kWorks},
    {kEdSharpenBlur, win::UiText(TextId::kCommandSharpenBlur), L"U", kImgNone, kWorks},
    {kEdBlurSelection, win::UiText(TextId::kCommandBlurSelection), L"B", kImgBlur, kWorks},
    {kEdSpotlight, win::UiText(TextId::kCommandSpotlight), L"O", kImgSpotlight, kWorks},
    {kEdDraw, win::UiText(TextId::kCommandDraw), L"D", kImgDraw, kWorks},
    {kEdCaption, win::UiText(TextId::kCommandCaption), L"T", kImgCaption, kWorks},
    {kEdRecorder, win::UiText(TextId::kScreenRecorder), L"", kImgRecorder, kLater},
    {kEdSettings, win::UiText(TextId::kCommandSettings), L"F12", kImgSettings, kWorks},
    {kEdHelp, win::UiText(TextId::kHelp), L"", kImgNone, kLater},
    {kEdTutorial, win::UiText(TextId::kTutorial), L"", kImgNone, kLater},
    {kEdAbout, win::UiText(TextId::kAbout), L"", kImgNone, kLater},
    // Captures (the capture panel's pictures)
    {kEdCaptureActive, win::UiText(TextId::kCaptureActiveWindow), L"", 0, kWorks},
    {kEdCaptureWindow, win::UiText(TextId::kCaptureWindowObject), L"", 1, kWorks},
    {kEdCaptureRectangle, win::UiText(TextId::kCaptureRectangle), L"", 3, kWorks},
    {kEdCaptureFreehand, win::UiText(TextId::kCaptureFreehand), L"", 4, kWorks},
    {kEdCaptureFullScreen, win::UiText(TextId::kCaptureFullScreen), L"", 2, kWorks},
    {kEdCaptureScrolling, win::UiText(TextId::kCaptureScrolling), L"", 5, kWorks},
    {kEdCaptureFixed, win::UiText(TextId::kCaptureFixed), L"", 25, kWorks},
    {kEdDone, win::UiText(TextId::kCommandDone), L"", kImgDone, kWorks},
};

// One accelerator before conversion: modifier flags, key code and the command it sends. The id is
// narrowed to the 16-bit cmd field of ACCEL, so command ids must fit in a WORD.
struct Accel {
  BYTE flags;
  WORD key;
  EditorCommand id;
};

// With FVIRTKEY the key is a virtual-key code. Letters and digits are written as their upper-case
// characters, which equal their virtual-key codes. V is no modifier, C is Ctrl, A is Alt, S is
// Shift and CS is Ctrl+Shift.
constexpr BYTE V = FVIRTKEY;
constexpr BYTE C = FVIRTKEY | FCONTROL;
constexpr BYTE A = FVIRTKEY | FALT;
constexpr BYTE S = FVIRTKEY | FSHIFT;
constexpr BYTE CS = FVIRTKEY | FCONTROL | FSHIFT;

// Several keys can send one command. Zoom in has the number pad plus, the main-row VK_OEM_PLUS key
// and that key with Shift; fit value has numpad 0, the multiply key and Shift+8; actual size has
// A, VK_OEM_2 and the divide key; U and Ctrl+U both sharpen. Plain digits zoom to a fixed
// percentage while Ctrl+Shift digits reduce colours, so a digit's command depends on its
// modifiers.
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

// The table is static, so the span stays valid for the program's lifetime.
std::span<const EditorCommandInfo> EditorCommands() { return kCommands; }

// Returns the first row whose id matches, or nullptr when no row has that id.
const EditorCommandInfo* FindEditorCommand(int id) {
  for (const auto& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// The recent-file and external-editor id ranges are always available and need no row. Any other id
// needs a row flagged kWorks, so an unknown id is unavailable.
bool IsAvailable(int id) {
  if (id >= kEdRecentFirst && id <= kEdRecentLast) return true;
  if (id >= kEdExternalFirst && id <= kEdExternalLast) return true;
  const EditorCommandInfo* c = FindEditorCommand(id);
  return c && c->available;
}

// Copies kAccels, then appends the external-editor keys. The caller owns the returned table and
// must release it with DestroyAcceleratorTable; CreateAcceleratorTableW returns null on failure.
HACCEL CreateEditorAccelerators() {
  std::vector<ACCEL> table;
  for (const Accel& a : kAccels) table.push_back(ACCEL{a.flags, a.key, static_cast<WORD>(a.id)});
  // E edits with the first external editor, Alt+1..Alt+9 (also the number pad's) with the first nine.
  table.push_back(ACCEL{V, 'E', static_cast<WORD>(kEdExternalFirst)});
  // n = 0..8 gives Alt with keys '1'..'9' and with numpad 1..9, each sending kEdExternalFirst + n;
  // Alt+3 sends kEdExternalFirst + 2. Without Alt, the same digits zoom, as set in kAccels.
  for (WORD n = 0; n < 9; ++n) {
    table.push_back(ACCEL{A, static_cast<WORD>('1' + n), static_cast<WORD>(kEdExternalFirst + n)});
    table.push_back(ACCEL{A, static_cast<WORD>(VK_NUMPAD1 + n), static_cast<WORD>(kEdExternalFirst + n)});
  }
  return CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

// The few buttons that show a shorter or different label are listed here. Every other id falls
// back to its menu caption, and an id with no row gives an empty view.
std::wstring_view ToolbarCaption(int id) {
  switch (id) {
    case kEdOpen: return win::UiText(TextId::kOpen);
    case kEdSaveAs: return win::UiText(TextId::kSaveAs);
    case kEdPrint: return win::UiText(TextId::kPrint);
    case kEdEmail: return win::UiText(TextId::kCommandEmail);
    case kEdExternalEdit: return win::UiText(TextId::kNoEditorCaption);
    case kEdCrop: return win::UiText(TextId::kCommandCrop);
    case kEdDraw: return win::UiText(TextId::kDrawShort);
    case kEdCaption: return win::UiText(TextId::kCaptionShort);
    case kEdEdge: return win::UiText(TextId::kEdgeShort);
    case kEdResize: return win::UiText(TextId::kResizeShort);
    case kEdBlurSelection: return win::UiText(TextId::kBlurShort);
    default: break;
  }
  // For any other id the menu caption is used, e.g. kEdZoom100 shows "100%".
  const EditorCommandInfo* c = FindEditorCommand(id);
  return c ? c->caption : std::wstring_view();
}

}  // namespace cv::editor
