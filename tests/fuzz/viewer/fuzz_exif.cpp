// Fuzz target: the EXIF reader and the texts made of what it read.
#include <cstddef>
#include <cstdint>

#include "core/viewer/exif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  (void)cv::viewer::ExifTexts(cv::viewer::ReadJpegExif(bytes));
  (void)cv::viewer::ExifTexts(cv::viewer::ReadTiffExif(bytes));
  return 0;
}
