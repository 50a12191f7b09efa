#pragma once
// What every image fuzz target does with a decoded picture: touch every pixel through the public
// accessors and write it out again, so that odd palettes, sizes and formats reach the encoders too.
#include <cstddef>
#include <cstdint>

#include "core/image/bmp_codec.h"
#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/png_codec.h"
#include "core/image/stream.h"

namespace cv::fuzz {

// Small enough that a hostile header cannot make the sanitizers' allocator give up.
inline DecodeOptions Limits() {
  DecodeOptions o;
  o.max_pixels = 1 << 20;
  return o;
}

inline void Exercise(const Result<Image>& img) {
  if (!img) return;
  unsigned sum = 0;
  for (int y = 0; y < img->height(); ++y) {
    for (int x = 0; x < img->width(); ++x) sum += PixelAt(*img, x, y).a;
  }
  (void)sum;
  if (uint64_t(img->width()) * img->height() <= 4096) {
    MemoryStream out;
    (void)EncodeBmp(*img, out);
    MemoryStream png;
    (void)EncodePng(*img, PngOptions{1, PngFilter::kNone}, png);
  }
}

}  // namespace cv::fuzz
