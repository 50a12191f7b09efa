/*
 * Builds and reads small test pictures by writing bytes directly in B, G, R order, with alpha as a
 * fourth byte only in 4-byte formats. Pixels are read back through the library's PixelAt.
 */
#pragma once
// Small pictures for the adjustment tests.
#include <gtest/gtest.h>

#include "core/image/image.h"

namespace cv::adjust::testing {

// Fills every pixel with c; in a 3-byte format such as the default kBgr24, c's alpha is dropped.
inline Image Solid(int w, int h, Bgra c, PixelFormat f = PixelFormat::kBgr24) {
  auto img = Image::Create(w, h, f);
  EXPECT_TRUE(img.ok());
  const int bpp = BytesPerPixel(f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img->row(y) + x * bpp;
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
      if (bpp == 4) p[3] = c.a;
    }
  }
  return std::move(*img);
}

// There are no bounds checks, so x and y must lie inside the picture.
inline void Put(Image& img, int x, int y, Bgra c) {
  const int bpp = BytesPerPixel(img.format());
  uint8_t* p = img.row(y) + x * bpp;
  p[0] = c.b, p[1] = c.g, p[2] = c.r;
  if (bpp == 4) p[3] = c.a;
}

inline Bgra At(const Image& img, int x, int y) { return PixelAt(img.view(), x, y); }

}  // namespace cv::adjust::testing
