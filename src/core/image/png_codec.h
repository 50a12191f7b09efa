#pragma once
// PNG through libpng.
//
// Decoding gives: grey 8/16-bit -> kGray8; grey of 1, 2 or 4 bits and palette files -> kIndexed8
// (palette alpha from tRNS); colour -> kBgr24; anything with alpha (or a tRNS colour key) -> kBgra32.
// 16-bit samples are reduced to 8. pHYs becomes the resolution.
//
// Encoding writes each format as itself: kGray8 as 8-bit grey; kIndexed8 as a palette of 1, 2, 4 or
// 8 bits (the fewest that hold the palette; a black-and-white palette as 1-bit grey); kBgr24 as
// RGB; kBgra32 as RGBA. Reduce colours first (quantize.h) to write an 8-bit file.
#include <functional>

#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

enum class PngFilter : uint8_t {
  kAdaptive,  // libpng tries every filter per row and keeps the best
  kNone,
  kSub,
  kUp,
  kAverage,
  kPaeth,
};

// What deflates the image data of 8-bit grey and colour images (the other kinds go through
// libpng, which uses zlib).
enum class PngDeflater : uint8_t {
  // libdeflate from level 5 up (zlib below, and for flat areas): at level 9 two to three times
  // faster than zlib, its files about as small (png_image_data.cpp has the measure).
  kLibdeflate,
  kZlib,  // zlib alone, kept as the measure for libdeflate's sizes and speed
};

struct PngOptions {
  int compression_level = 6;  // zlib's scale, 0 (stored) .. 9
  PngFilter filter = PngFilter::kAdaptive;
  // 8-bit grey and colour images are compressed in horizontal bands by worker threads: 0 takes as
  // many as the processor has (at most 8), 1 keeps the work on the calling thread.
  int threads = 0;
  PngDeflater deflater = PngDeflater::kLibdeflate;
};

Result<Image> DecodePng(Stream& in, const DecodeOptions& options = {});
Status EncodePng(ConstImageView image, const PngOptions& options, Stream& out);

// Fills `row` (width * 3 bytes, B, G, R) with row y of a picture handed over row by row.
using PngRowSource = std::function<Status(int y, uint8_t* row)>;
// Writes an RGB PNG whose rows come one at a time, for a picture too tall to be held as an image:
// only one row is in memory at once, and the height may pass kMaxImageDimension (up to 2^31 - 1).
Status EncodePngRows(int width, int height, const PngRowSource& rows, int compression_level, Stream& out);

}  // namespace cv
