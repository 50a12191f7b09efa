#pragma once
// PCX (our own code).
//
// Decoding: 1-bit black and white, 2 to 4 bit-planes of 1 bit (EGA) and 2 or 4-bit pixels with the
// header's 16-colour map, 8 bits with the 256-colour map at the end of the file -> kIndexed8;
// three 8-bit planes -> kBgr24; four -> kBgra32. Run lengths may cross plane and row boundaries.
//
// Encoding: a black/white palette as 1 bit; other indexed or grey images as 8 bits with the
// 256-colour map; colour as three 8-bit planes (transparency laid on white).
#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

Result<Image> DecodePcx(Stream& in, const DecodeOptions& options = {});
Status EncodePcx(ConstImageView image, Stream& out);

}  // namespace cv
