#pragma once
// The conversion window ("转换图像为单一 PDF 文件"): image files collected and ordered in the list,
// written into one PDF with the page options of the save dialog's PDF group.
#include "batch/batch_window.h"

namespace cv::batch {

class TConvertToPDFWin final : public BatchWindow {
 public:
  explicit TConvertToPDFWin(BatchHost& host);

 protected:
  bool OnCommand(int id, int code, HWND control) override;
  void Action() override { Convert(); }
  std::vector<int> RightButtons() const override;
  void ListChanged() override;

 private:
  void Options();
  void Convert();

  std::u16string last_pdf_;  // the last created PDF, proposed again until thumbnails are removed
  int last_count_ = 0;
};

}  // namespace cv::batch
