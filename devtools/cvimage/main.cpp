// cvimage: image conversion and inspection for developers and tests.
//
//   cvimage convert IN OUT [options]
//   cvimage info FILE [--page N]
//
// New verbs go into kVerbs below, each implemented in its own file.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/utf.h"
#include "verbs.h"

namespace cvimage {
namespace {

// Each entry pairs a verb name with its usage text and handler. The order here is the order of the
// usage listing, and Main picks the first entry whose name matches exactly.
const Verb kVerbs[] = {
    {"convert", "convert IN OUT [--quality N] [--subsampling none|medium|high] [--colors N] [--dither]\n"
                "        [--tiff-compression none|lzw|jpeg|g3|g4] [--gray] [--bw] [--page N] [--append]\n"
                "        [--resize WxH|N%] [--filter nearest|bilinear|lanczos1|lanczos3]\n"
                "        [--rotate DEGREES [--auto-crop [--keep-aspect]]]\n"
                "        [--png-level 0-9] [--png-filter adaptive|none|sub|up|average|paeth]\n"
                "        [--png-threads N] [--png-deflater libdeflate|zlib]\n"
                "        [--progressive] [--optimize] [--tga-raw]\n"
                "    The output format follows OUT's extension. Pages count from 1. --append adds\n"
                "    the image as a new page of a TIFF file. --png-threads 0 takes the processor's\n"
                "    count; --png-deflater zlib writes the image data with zlib alone, for comparison.",
     RunConvert},
    {"effects", "effects IN OUT [--fade N] [--fade-sides N] [--torn N] [--torn-sides N] [--frame N]\n"
                "        [--frame-colour 0xBBGGRR] [--shadow-shift N] [--shadow-blur N] [--shadow-dark N]\n"
                "        [--watermark FILE [--watermark-pos 0-6] [--watermark-x N] [--watermark-y N]\n"
                "        [--watermark-opacity 1-10] [--watermark-shadow]] [--seed N] [--time [--repeat N]]\n"
                "    The edge effects in their order; sides are bits: bottom 1, top 2, right 4, left 8.\n"
                "    --time prints the effects' own time, the best of --repeat runs.", RunEffects},
    {"adjust", "adjust IN OUT --op blur|sharpen|oil|sketch|colours|negative [--amount N] [--brightness N]\n"
               "        [--contrast N] [--saturation N] [--hue N] [--gamma PERCENT] [--area WxH] [--time [--repeat N]]\n"
               "    The editor's adjustments; --area works on the middle part of that size only.", RunAdjust},
    {"info", "info FILE [--page N]\n    Format, size, pixel layout, resolution, pages and JPEG quality.", RunInfo},
    {"pdf", "pdf IN... OUT.pdf [--page-size image|a4|letter] [--quality 0-3] [--gray] [--portrait]\n"
            "        [--no-center] [--margin N] [--top N] [--bottom N] [--left N] [--right N]\n"
            "        [--page-numbers] [--date] [--time] [--monitor-height N]\n"
            "    Margins in thousandths of an inch. Several inputs make one document.", RunPdf},
    {"join", "join IN... OUT [--horizontal] [--shadow] [--size N] [--distance N]\n"
             "    Top to bottom (or left to right), scaled to a common width (height) N when given.", RunJoin},
};

// Prints every verb's usage to stderr and returns 2, the wrong-usage exit code.
int PrintUsage() {
  std::fprintf(stderr, "usage:\n");
  for (const Verb& v : kVerbs) std::fprintf(stderr, "  cvimage %s\n", v.usage);
  return 2;
}

int Main(const Args& all) {
  // No arguments, or a first argument that names no verb, both end in the usage listing.
  if (all.empty()) return PrintUsage();
  for (const Verb& v : kVerbs) {
    // The verb gets only the arguments after its name.
    if (all[0] == v.name) return v.run(Args(all.begin() + 1, all.end()));
  }
  return PrintUsage();
}

}  // namespace
}  // namespace cvimage

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  cvimage::Args args;
  // argv[0], the program path, is skipped.
  for (int i = 1; i < argc; ++i) {
    args.push_back(cv::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(argv[i]))));
  }
  return cvimage::Main(args);
}
#else
// Elsewhere the arguments are passed on as they are, without the program path.
int main(int argc, char** argv) { return cvimage::Main(cvimage::Args(argv + 1, argv + argc)); }
#endif
