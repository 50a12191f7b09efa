#pragma once
// JPEG through libjpeg(-turbo).
//
// Decoding gives kGray8 for one-component files and kBgr24 otherwise (CMYK is converted); the JFIF
// density becomes the resolution. A file that ends early is refused.
//
// Encoding takes any format: indexed pixels are expanded, transparency is laid on white (JPEG keeps
// no alpha), kGray8 or `grayscale` writes a one-component file. The resolution goes into the JFIF
// header in dots per inch.
#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

// Chroma subsampling: the program's "off / medium / high".
enum class ChromaSubsampling : uint8_t {
  kNone,    // 4:4:4
  kMedium,  // 4:2:2, half the chroma columns
  kHigh,    // 4:2:0, half the chroma columns and rows
};

struct JpegOptions {
  int quality = 90;  // 1..100, libjpeg's scale
  ChromaSubsampling subsampling = ChromaSubsampling::kNone;
  bool grayscale = false;
  bool optimize_coding = false;  // optimal Huffman tables: a few percent smaller, a little slower
  bool progressive = false;
};

Result<Image> DecodeJpeg(Stream& in, const DecodeOptions& options = {});
Status EncodeJpeg(ConstImageView image, const JpegOptions& options, Stream& out);

// The libjpeg quality (1..100) whose scaled standard tables best match the file's quantisation
// tables: exact for files written with libjpeg's tables, an estimate for others. Reads only the
// headers. An error when the data is not a JPEG or has no tables.
Result<int> EstimateJpegQuality(Stream& in);

}  // namespace cv
