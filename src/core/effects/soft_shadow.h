#pragma once
// A soft black shadow under the opaque part of a picture with alpha, and the blur behind it.
#include "core/image/image.h"

namespace cv::effects {

// Blurs a kGray8 mask in place: three box passes each way, which is close to a Gaussian. The blur
// reaches ShadowReach(radius) pixels.
void BlurMask(ImageView mask, int radius);
int ShadowReach(int radius);

// Room a shadow needs around the content: before (left, top) and after (right, bottom).
struct ShadowMargins {
  int before = 0;
  int after = 0;
};
ShadowMargins ShadowRoom(int shift, int radius);

// The shadow's coverage for a kBgra32 canvas that already has the room around `content`: the alpha
// of `content` moved `shift` right and down and blurred, as a kGray8 mask of the canvas's size.
// `canvas` is kBgra32 (its alpha channel is read) or kGray8 (an alpha plane).
Result<Image> ShadowMask(ConstImageView canvas, const Rect& content, int shift, int radius);

// The picture's pixel over the shadow's coverage `shadow` (0..255, intensity applied): straight
// alpha result in `out` (4 bytes). Opaque pixels are kept exactly.
inline void OverShadow(const uint8_t* p, uint32_t shadow, uint8_t* out) {
  const uint32_t a = p[3];
  if (a == 255) {
    out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255;
    return;
  }
  // The shadow only shows through what the picture leaves uncovered.
  const uint32_t under = shadow * (255 - a) / 255;
  const uint32_t total = a + under;
  out[3] = static_cast<uint8_t>(total);
  if (total == 0) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(p[c] * a / total);
}

struct Shadowed {
  Image image;          // kBgra32, straight alpha
  Point picture_at;     // where the original picture's top-left corner now is
};
// Lays `bgra` (kBgra32) over its own shadow: the alpha shape moved `shift` pixels right and down,
// blurred by `radius`, black at `intensity_percent`. The canvas grows to hold the shadow (on the
// right and bottom by reach + shift, on the left and top by what the blur reaches past the shift).
Result<Shadowed> AddSoftShadow(ConstImageView bgra, int shift, int radius, int intensity_percent);

}  // namespace cv::effects
