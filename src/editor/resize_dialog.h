#pragma once
// The resize dialog ("调整大小"): width and height with the image's ratio locked, a list of standard
// sizes and percentages, and the size the image is resampled to on OK.
//
//   ResizeDialog d({image.width(), image.height()});
//   if (d.ShowModal(owner)) ... d.result() ...
#include <windows.h>

#include "common/dialog.h"
#include "core/image/resize_fit.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class ResizeDialog final : public win::Dialog {
 public:
  enum : int { kWidthId = IDC_RESIZE_WIDTH, kHeightId = IDC_RESIZE_HEIGHT, kStandardId = IDC_RESIZE_STANDARD };

  explicit ResizeDialog(PixelSize image) : image_(image) {}

  // Modal over `owner`, centred on it; true for OK.
  bool ShowModal(HWND owner);
  // Without the modal loop (the tests drive it through its controls).
  bool Open(HWND owner);
  // The size the image is resampled to (valid after OK): the fields fitted to the ratio once more.
  PixelSize result() const { return result_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;

 private:
  void SetField(int id, int value);
  void PickStandard();

  PixelSize image_;
  PixelSize result_;
  HWND owner_ = nullptr;
  bool updating_ = false;  // the code is writing a field: no ratio update from it
};

}  // namespace cv::editor
