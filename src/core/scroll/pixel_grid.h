#pragma once
// The pixels of one grab of a scrolled target, as the matchers compare them: 0x00RRGGBB values,
// row-major, top-down, no padding. Exact equality of these values is what "the same pixel" means.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cv::scroll {

struct PixelGrid {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;

  void Resize(int w, int h) {
    width = w;
    height = h;
    px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  }
  bool empty() const { return width <= 0 || height <= 0; }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
  uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
  const uint32_t* row(int y) const { return px.data() + static_cast<size_t>(y) * width; }
  uint32_t* row(int y) { return px.data() + static_cast<size_t>(y) * width; }
};

}  // namespace cv::scroll
