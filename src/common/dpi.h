#pragma once
// Sizes are written in 96-DPI units and scaled here, in one place.
#include <windows.h>

namespace cv::win {

int ScreenDpi();                 // the system DPI (96 when unknown)
int Scale(int value_at_96dpi);   // rounded to the nearest pixel
// Marks the process DPI-aware on systems that know the notion (looked up at run time).
void MakeProcessDpiAware();

}  // namespace cv::win
