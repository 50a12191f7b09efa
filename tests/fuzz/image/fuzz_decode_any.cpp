// Fuzz target: the "decode any file" entry (detection, then every codec, libraries included), plus
// the page counter and the JPEG quality estimate that the save dialog runs on opened files.
#include "core/image/codec.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cv::SpanStream in({data, size});
  (void)cv::CountPages(in);
  in.Seek(0, cv::SeekFrom::kBegin);
  cv::DecodeOptions o = cv::fuzz::Limits();
  // Other pages of a TIFF too; every other format has only page 0.
  if (cv::DetectFormat(in) == cv::ImageFormat::kTiff && size > 0) o.page = data[size - 1] % 3;
  cv::fuzz::Exercise(cv::DecodeImage(in, o));
  in.Seek(0, cv::SeekFrom::kBegin);
  (void)cv::EstimateJpegQuality(in);
  return 0;
}
