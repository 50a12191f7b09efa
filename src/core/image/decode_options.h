#pragma once
#include <cstdint>

#include "core/image/image.h"

namespace cv {

// What every decoder accepts.
struct DecodeOptions {
  int page = 0;                            // page of a multi-page file (TIFF), from 0
  uint64_t max_pixels = kMaxImagePixels;   // refuse larger images before allocating them
};

}  // namespace cv
