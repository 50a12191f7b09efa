#pragma once
// What a finished capture hands to the output: the image and the facts its delivery depends on.
#include <windows.h>

#include "core/effects/caption_layout.h"
#include "core/geometry/region.h"
#include "core/image/image.h"

namespace cv::output {

struct CaptureResult {
  Image image;                          // 24-bit, resolution set to the capture DPI
  uint32_t effects_background = 0xFFFFFF;
  HWND foreground = nullptr;            // focus goes back here afterwards
  bool whole_area = false;              // nothing was selected interactively
  effects::CaptionBand caption;         // the band drawn on this capture (clear when none)
  geo::Region shapes;                   // the captured windows or outline, for a picture of shapes_size
  geo::Size shapes_size;
};

}  // namespace cv::output
