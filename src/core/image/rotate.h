#pragma once
// Turning an image by any angle: onto a canvas grown to hold it, or cut to the largest upright
// rectangle inside the turned image. Fixed-point sampling spread over the machine's cores; the
// rows finished can be watched from another thread for a progress bar.
#include <atomic>

#include "core/image/image.h"
#include "core/image/resize_fit.h"
#include "core/image/transform.h"

namespace cv {

struct RotateOptions {
  double degrees = 0;                   // positive turns clockwise
  Bgra fill = Rgb(255, 255, 255);       // the corners of a grown canvas
  bool auto_crop = false;               // cut to the largest upright rectangle inside
  bool keep_aspect = true;              // ... with the image's own ratio
  Interpolation quality = Interpolation::kBicubic;  // kBilinear or kNearest for quick previews
  int threads = 0;                      // 0: one per core, at most 8
  std::atomic<int>* rows_done = nullptr;  // when set: output rows finished so far
};

// True for whole multiples of 90 degrees, which turn exactly and are never cropped.
bool IsQuarterAngle(double degrees);

// The largest upright rectangle inside a width x height rectangle turned by `degrees` (both
// centred on the same point), optionally with the rectangle's own ratio; whole pixels, at least 1.
PixelSize LargestUprightSize(PixelSize image, double degrees, bool keep_aspect);

// The size of the result of RotateImage, without touching any pixels.
PixelSize RotatedImageSize(PixelSize image, const RotateOptions& options);

// The turned image. Quarter turns are exact copies. Otherwise the result is kBgr24, or kBgra32 when
// the source has alpha or the fill is not opaque; sizes are checked before anything is allocated,
// and a failure leaves nothing behind.
Result<Image> RotateImage(ConstImageView v, const RotateOptions& options);

}  // namespace cv
