#pragma once
// Canvas size ("画布大小") and expand canvas ("扩展画布"): one dialog. Expand mode asks for the
// amounts to add, canvas-size mode for the new size; both pick the anchor, the fill colour and (in
// expand mode) whether the edge effects run first.
//
//   CanvasDialog d(CanvasDialog::Mode::kExpand, {w, h}, settings);
//   if (d.ShowModal(owner) && d.changes()) ... d.canvas(), d.anchor(), d.colour() ...
#include <windows.h>

#include "common/app_settings.h"
#include "common/dialog.h"
#include "core/image/canvas.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class CanvasDialog final : public win::Dialog {
 public:
  enum class Mode { kExpand, kCanvasSize };
  struct Choice {
    PixelSize fields;           // amounts to add (expand) or the new size
    int anchor = kCentreAnchor;
    COLORREF colour = 0xFFFFFF;
    bool edge_effects = false;
  };
  enum : int { kWidthId = IDC_CANVAS_WIDTH, kHeightId = IDC_CANVAS_HEIGHT, kFirstAnchorId = IDC_CANVAS_ANCHOR1 };

  // `start`: the fields' first values (expand: the last amounts; canvas size: the image size) and
  // the stored anchor, colour and edge choice.
  CanvasDialog(Mode mode, PixelSize image, Choice start) : mode_(mode), image_(image), choice_(start) {}

  bool ShowModal(HWND owner);
  bool Open(HWND owner);  // the tests
  // The settings the edge options button edits (no button without them).
  AppSettings* edge_settings = nullptr;

  const Choice& choice() const { return choice_; }
  // False when OK would change nothing: the same size, or nothing to add and no edge effects.
  bool changes() const;
  // The canvas after OK (expand: image plus amounts; canvas size: the fields).
  Result<PixelSize> canvas() const;

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void UpdateSizeLabel();
  void LayOutForMode();

  Mode mode_;
  PixelSize image_;
  Choice choice_;
  HWND owner_ = nullptr;
  HWND hints_ = nullptr;
};

}  // namespace cv::editor
