#pragma once
// Resizing images.
#include "core/image/image.h"

namespace cv {

enum class ResampleFilter : uint8_t {
  kNearest,   // pixel replication: fast, blocky; the magnifier without smoothing
  kBilinear,  // triangle filter, widened when reducing so no source pixel is skipped
  kLanczos1,  // one-lobe Lanczos: soft, no ringing; enlarging layers
  kLanczos3,  // three-lobe Lanczos: sharp reductions (resize, previews)
};

// A width x height copy of the image. kGray8, kBgr24 and kBgra32 keep their format (alpha is
// filtered premultiplied, so transparent pixels do not bleed their colour); indexed images become
// kBgr24, or kBgra32 when their palette has transparency.
Result<Image> Resample(ConstImageView v, int width, int height, ResampleFilter filter);

}  // namespace cv
