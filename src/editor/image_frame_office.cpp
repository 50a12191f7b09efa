// Handing the image to the Office applications.
#include "editor/image_frame.h"

namespace cv::editor {

bool TimgFrame::OfficeCommand(OfficeApp, bool, HWND* office_window) {
  if (office_window) *office_window = nullptr;
  ShowNotYet();
  return false;
}

}  // namespace cv::editor
