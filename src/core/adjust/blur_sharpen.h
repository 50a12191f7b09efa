#pragma once
// Sharpen and Gaussian blur of colour pixels (kGray8, kBgr24 or kBgra32; with alpha every channel
// is filtered alike). Both read a source and write a destination of the same size and format;
// pixels beyond the source's edges are taken from the nearest edge (blur) or left out of the
// average (sharpen), so a view of part of an image is filtered as if it were all there is.
#include <functional>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::adjust {

// Called after each finished row with the rows done so far; returning false stops the work
// (the destination then holds a part).
using RowProgress = std::function<bool(int done, int total)>;

// The blur radius of the sharpen / blur dialog's amount 0..100: (a + 3) (1 + a / 100) / 10.
double BlurRadiusForAmount(int amount);

// The Gaussian used for a radius: sigma = radius, reaching ceil(3 sigma) pixels each way.
double BlurSigma(double radius);
int BlurReach(double radius);

// Gaussian blur of `src` into `dst`. A radius of 0 or less copies.
Status GaussianBlur(ConstImageView src, ImageView dst, double radius, const RowProgress& progress = {});
// The same in place (through a copy of the source).
Status GaussianBlurInPlace(ImageView image, double radius, const RowProgress& progress = {});

// Sharpen with amount a: every channel c becomes clamp(trunc(c + (c - m) a / 20)), m being the
// channel's mean over the pixels at most 2 away in each direction (cut at the edges).
Status Sharpen(ConstImageView src, ImageView dst, int amount, const RowProgress& progress = {});

}  // namespace cv::adjust
