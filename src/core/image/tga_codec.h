#pragma once
// Truevision TGA (our own code).
//
// Decoding: colour-mapped (8-bit indices; 15/16/24/32-bit map entries) -> kIndexed8; true colour
// 15/16 and 24 bits -> kBgr24, 32 bits -> kBgra32 when the header declares alpha bits (a file whose
// alpha is all zero counts as opaque); grey 8 bits -> kGray8, 16 bits (grey + alpha) -> kBgra32.
// Raw and run-length variants, any origin corner.
//
// Encoding: kIndexed8 colour-mapped (24-bit map, 32-bit when it has alpha), kGray8 grey, kBgr24 and
// kBgra32 true colour with 8 alpha bits; bottom-up rows, run-length packed unless told otherwise,
// with the TGA 2.0 footer.
#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

struct TgaOptions {
  bool rle = true;
};

Result<Image> DecodeTga(Stream& in, const DecodeOptions& options = {});
Status EncodeTga(ConstImageView image, const TgaOptions& options, Stream& out);

}  // namespace cv
