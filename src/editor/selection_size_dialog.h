#pragma once
// The selection-size dialog ("设置选择区域大小"): width and height of the selection in pixels, a list
// of standard sizes with the size used last as its second line, and the size chosen on OK.
//
//   SelectionSizeDialog d({w, h}, {image.width(), image.height()}, {last_w, last_h});
//   if (d.ShowModal(owner)) ... d.result() ...
#include <windows.h>

#include "common/dialog.h"
#include "core/image/resize_fit.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class SelectionSizeDialog final : public win::Dialog {
 public:
  enum : int { kWidthId = IDC_SELSIZE_WIDTH, kHeightId = IDC_SELSIZE_HEIGHT, kStandardId = IDC_SELSIZE_STANDARD };

  // `current`: the selection's size, 0 x 0 without one; `last`: the size used last (0 x 0: none).
  SelectionSizeDialog(PixelSize current, PixelSize image, PixelSize last)
      : current_(current), image_(image), last_(last) {}

  bool ShowModal(HWND owner);
  bool Open(HWND owner);
  PixelSize result() const { return result_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;

 private:
  PixelSize current_;
  PixelSize image_;
  PixelSize last_;
  PixelSize result_;
  HWND owner_ = nullptr;
};

}  // namespace cv::editor
