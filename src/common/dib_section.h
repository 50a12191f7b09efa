#pragma once
// Top-down DIB sections: rows in the order of the core's images, pixels reachable through `bits`.
#include <windows.h>

namespace cv::win {

// A DIB section of `width` x `height` pixels at `bits_per_pixel` (32 unless said), its first row at
// the top; null when it cannot be made.
inline HBITMAP CreateTopDownDib(int width, int height, void** bits, WORD bits_per_pixel = 32) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = bits_per_pixel;
  *bits = nullptr;
  return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace cv::win
