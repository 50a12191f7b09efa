#include "common/look.h"

namespace cv::win {

const Look& DefaultLook() {
  static const Look look{
      RGB(246, 248, 252), RGB(226, 233, 243),  // face
      RGB(58, 112, 190),  RGB(34, 78, 150),    // title
      RGB(255, 255, 255),
      RGB(255, 236, 190), RGB(229, 172, 60),   // hot
      RGB(252, 208, 130), RGB(200, 140, 40),   // pressed / checked
      RGB(190, 200, 215),
      RGB(96, 118, 150),
  };
  return look;
}

void FillVerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
  TRIVERTEX v[2];
  v[0].x = r.left;
  v[0].y = r.top;
  v[0].Red = static_cast<COLOR16>(GetRValue(top) << 8);
  v[0].Green = static_cast<COLOR16>(GetGValue(top) << 8);
  v[0].Blue = static_cast<COLOR16>(GetBValue(top) << 8);
  v[0].Alpha = 0;
  v[1].x = r.right;
  v[1].y = r.bottom;
  v[1].Red = static_cast<COLOR16>(GetRValue(bottom) << 8);
  v[1].Green = static_cast<COLOR16>(GetGValue(bottom) << 8);
  v[1].Blue = static_cast<COLOR16>(GetBValue(bottom) << 8);
  v[1].Alpha = 0;
  GRADIENT_RECT gr{0, 1};
  GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
}

}  // namespace cv::win
