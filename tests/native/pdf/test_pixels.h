#pragma once
// Small BGR pictures for the tests: solid areas, noise, quiet stripes.
#include <cstdint>
#include <vector>

#include "core/pdf/raster.h"

namespace cv::pdftest {

struct Bgr {
  uint8_t b = 0, g = 0, r = 0;
};

class TestPixels {
 public:
  TestPixels(int width, int height, Bgr fill = {255, 255, 255})
      : width_(width), height_(height), data_(size_t(width) * height * 3) {
    FillRect(0, 0, width, height, fill);
  }
  void Set(int x, int y, Bgr c) {
    uint8_t* p = &data_[(size_t(y) * width_ + x) * 3];
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }
  void FillRect(int x0, int y0, int w, int h, Bgr c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Set(x, y, c);
  }
  // Busy rows, all equally busy: every pixel differs from its left neighbour.
  void Busy(int y0, int rows) {
    for (int y = y0; y < y0 + rows; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, x % 2 ? Bgr{0, 0, 0} : Bgr{255, 255, 255});
  }
  PdfPixelView View() const { return {data_.data(), width_, height_, width_ * 3, 3}; }

 private:
  int width_, height_;
  std::vector<uint8_t> data_;
};

}  // namespace cv::pdftest
