#pragma once
// Colours of the program's own toolbar and title strip. The capture panel's skins choose one.
#include <windows.h>

namespace cv::win {

struct Look {
  COLORREF face;            // toolbar background
  COLORREF face_bottom;     // gradient end of the toolbar background
  COLORREF title_top;       // title strip gradient
  COLORREF title_bottom;
  COLORREF title_text;
  COLORREF hot_fill;        // button under the pointer
  COLORREF hot_border;
  COLORREF pressed_fill;    // button held down or checked
  COLORREF pressed_border;
  COLORREF separator;
  COLORREF frame;           // the outer border
};

const Look& DefaultLook();

void FillVerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom);

}  // namespace cv::win
