// Fuzz target: our own TGA decoder.
#include "core/image/tga_codec.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cv::SpanStream in({data, size});
  cv::fuzz::Exercise(cv::DecodeTga(in, cv::fuzz::Limits()));
  return 0;
}
