#pragma once
// The order of the pictures in the editor's image strips (src/resources/art/editor*.bmp, drawn by
// devtools/art/make_editor_art.py). Menus, toolbar and the destinations' done buttons index them.

namespace cv {

enum EditorImage : int {
  kImgNone = -1,
  kImgOpen = 0, kImgSaveAs, kImgPrint, kImgEmail, kImgWord, kImgPowerPoint, kImgExcel, kImgFtp, kImgExternal,
  kImgUndo, kImgRedo, kImgSelPan, kImgSelRect, kImgSelCircle, kImgSelFreehand, kImgSelPolygon, kImgSelRounded,
  kImgCrop, kImgCut, kImgCopy, kImgPaste, kImgZoom, kImgPagePrevious, kImgPageNext, kImgDraw, kImgCaption,
  kImgEdge, kImgResize, kImgSpotlight, kImgBlur, kImgDone, kImgAutoSave, kImgClipboard, kImgRotateLeft,
  kImgRotateRight, kImgSettings, kImgFolder, kImgProperties, kImgClose, kImgDelete, kImgFit, kImgActualSize,
  kImgRecent, kImgPicker, kImgRecorder,
};

}  // namespace cv
