/*
 * Supplies the colour sets for the toolbar and title strip, and paints their vertical gradients.
 * LookForSkin returns fixed palettes for skin 2, skin 3 and the default. It derives skins 4 and 5
 * through Tinted, which blends a base colour and an accent with white or black through Mix.
 * DefaultLook builds the skin-2 look once and hands out the same reference every time.
 */
#include "common/look.h"

namespace cv::win {

namespace {

COLORREF Mix(COLORREF a, COLORREF b, int percent_b) {
  // This is an integer weighted average per channel, truncated: Mix(yellow, white, 82) gives blue
  // (0*18 + 255*82)/100 = 209, so RGB(255, 255, 209).
  const auto mix = [&](int ca, int cb) { return static_cast<BYTE>((ca * (100 - percent_b) + cb * percent_b) / 100); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// A look built around a base colour and a second, darker accent.
Look Tinted(COLORREF base, COLORREF second) {
  Look l;
  // The face is 82% white and its gradient end 62%, so the bottom of the toolbar shows more of the
  // base colour.
  l.face = Mix(base, RGB(255, 255, 255), 82);
  l.face_bottom = Mix(base, RGB(255, 255, 255), 62);
  l.title_top = Mix(second, RGB(255, 255, 255), 15);
  l.title_bottom = Mix(second, RGB(0, 0, 0), 15);
  l.title_text = RGB(255, 255, 255);
  l.hot_fill = Mix(base, RGB(255, 255, 255), 45);
  l.hot_border = Mix(second, base, 30);
  l.pressed_fill = Mix(base, RGB(255, 255, 255), 15);
  l.pressed_border = second;
  l.separator = Mix(second, RGB(255, 255, 255), 55);
  l.frame = Mix(second, RGB(0, 0, 0), 25);
  return l;
}

}  // namespace

const Look& DefaultLook() {
  // The look is built on the first call only (static local initialisation) and never changes
  // afterwards.
  static const Look look = LookForSkin(2, 0);
  return look;
}

Look LookForSkin(int skin, COLORREF custom) {
  switch (skin) {
    case 2:  // blue
      return Look{RGB(246, 248, 252), RGB(226, 233, 243), RGB(58, 112, 190), RGB(34, 78, 150), RGB(255, 255, 255),
                  RGB(255, 236, 190), RGB(229, 172, 60),  RGB(252, 208, 130), RGB(200, 140, 40),
                  RGB(190, 200, 215), RGB(96, 118, 150)};
    case 3:  // silver
      return Look{RGB(250, 250, 251), RGB(222, 224, 228), RGB(150, 156, 166), RGB(104, 110, 122), RGB(255, 255, 255),
                  RGB(232, 238, 247), RGB(150, 170, 200), RGB(205, 216, 234), RGB(110, 130, 170),
                  RGB(196, 199, 205), RGB(120, 124, 132)};
    case 4:  // yellow, with green
      return Tinted(RGB(255, 255, 0), RGB(0, 128, 0));
    case 5: {  // the user's own colour; yellow keeps its green partner
      // Only the low three bytes (red, green, blue) are kept, so anything in the top byte is
      // dropped before the comparison with pure yellow.
      const COLORREF base = custom & 0xFFFFFF;
      return Tinted(base, base == RGB(255, 255, 0) ? RGB(0, 128, 0) : RGB(128, 128, 128));
    }
    default:  // elegant: charcoal and warm grey
      return Look{RGB(248, 247, 245), RGB(229, 226, 221), RGB(78, 80, 86),    RGB(44, 46, 52),   RGB(255, 255, 255),
                  RGB(255, 240, 214), RGB(214, 160, 80),  RGB(246, 214, 160), RGB(186, 130, 50),
                  RGB(200, 196, 190), RGB(70, 72, 78)};
  }
}

void FillVerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
  TRIVERTEX v[2];
  v[0].x = r.left;
  v[0].y = r.top;
  // TRIVERTEX channels are 16-bit, so each 8-bit channel is shifted into the high byte: 255
  // becomes 0xFF00.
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
  // One rectangle runs from vertex 0 (top-left) to vertex 1 (bottom-right), shaded from top to
  // bottom.
  GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
}

}  // namespace cv::win
