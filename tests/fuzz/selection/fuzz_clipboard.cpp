// Fuzz target: the readers of clipboard pictures from other programs. The first byte picks the
// reader; the rest is the clipboard block (for a metafile picture, its mapping mode and extents
// come first).
#include <cstring>
#include <span>

#include "core/selection/clipboard_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      const auto img = cv::sel::DecodeClipboardDib(rest);
      if (img) {
        unsigned sum = 0;
        for (int y = 0; y < img->height(); ++y)
          for (int x = 0; x < img->width(); ++x) sum += cv::PixelAt(*img, x, y).g;
        (void)sum;
      }
      break;
    }
    case 1: (void)cv::sel::CheckEnhancedMetafile(rest); break;
    default: {
      if (rest.size() < 12) return 0;
      int32_t mode, x, y;
      std::memcpy(&mode, rest.data(), 4);
      std::memcpy(&x, rest.data() + 4, 4);
      std::memcpy(&y, rest.data() + 8, 4);
      (void)cv::sel::CheckMetafilePicture(mode, x, y, rest.subspan(12), {x & 0xFFFF, y & 0xFFFF});
      break;
    }
  }
  return 0;
}
