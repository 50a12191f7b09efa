#pragma once
// A soft black shadow under the opaque part of a picture with alpha, and the blur behind it.
#include "core/image/image.h"

namespace cv::effects {

// Blurs a kGray8 mask in place: three box passes each way, which is close to a Gaussian. The blur
// reaches ShadowReach(radius) pixels.
void BlurMask(ImageView mask, int radius);
int ShadowReach(int radius);

struct Shadowed {
  Image image;          // kBgra32, straight alpha
  Point picture_at;     // where the original picture's top-left corner now is
};
// Lays `bgra` (kBgra32) over its own shadow: the alpha shape moved `shift` pixels right and down,
// blurred by `radius`, black at `intensity_percent`. The canvas grows to hold the shadow (on the
// right and bottom by reach + shift, on the left and top by what the blur reaches past the shift).
Result<Shadowed> AddSoftShadow(ConstImageView bgra, int shift, int radius, int intensity_percent);

}  // namespace cv::effects
