// Fuzz target: our own PCX decoder.
#include "core/image/pcx_codec.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cv::SpanStream in({data, size});
  cv::fuzz::Exercise(cv::DecodePcx(in, cv::fuzz::Limits()));
  return 0;
}
