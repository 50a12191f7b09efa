// Fuzz target: our own BMP decoder.
#include "core/image/bmp_codec.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cv::SpanStream in({data, size});
  cv::fuzz::Exercise(cv::DecodeBmp(in, cv::fuzz::Limits()));
  return 0;
}
