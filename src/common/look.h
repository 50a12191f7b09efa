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

// The program's looks by skin number: 1 elegant, 2 blue, 3 silver, 4 yellow, 5 the user's colour
// (`custom`, 0x00BBGGRR); any other number is the elegant one.
Look LookForSkin(int skin, COLORREF custom);
// Skin 2, for windows that have no panel to ask.
const Look& DefaultLook();

void FillVerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom);

}  // namespace cv::win
