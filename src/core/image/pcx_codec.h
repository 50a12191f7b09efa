#pragma once
// PCX (our own code).
//
// Decoding: 1-bit black and white, 2 to 4 bit-planes of 1 bit (EGA) and 2 or 4-bit pixels with the
// header's 16-colour map, 8 bits with the 256-colour map at the end of the file -> kIndexed8;
// three 8-bit planes -> kBgr24; four -> kBgra32. Run lengths may cross plane and row boundaries.
//
// Encoding: indexed and grey images as 8 bits with the 256-colour map, black and white included:
// readers disagree on which of black and white a 1-bit PCX pixel means (we read 0 as black), an
// 8-bit file has only one meaning. Colour as three 8-bit planes (transparency laid on white).
#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

Result<Image> DecodePcx(Stream& in, const DecodeOptions& options = {});
Status EncodePcx(ConstImageView image, Stream& out);

}  // namespace cv
