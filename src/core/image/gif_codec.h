#pragma once
// GIF through giflib.
//
// Decoding reads the first frame only, placed on the file's logical screen, as kIndexed8; the
// transparent colour (if any) gets alpha 0 and fills the area outside the frame, otherwise the
// background colour does. Encoding writes one frame with a palette of `colors` entries at most
// (reducing colours first when the image has more) and marks a transparent entry when the palette
// has one. GIF keeps no resolution.
#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

struct GifOptions {
  int colors = 256;     // 2..256; the program offers 4, 8, 16, 32, 64, 128 and 256
  bool dither = false;  // when colours must be reduced
};

Result<Image> DecodeGif(Stream& in, const DecodeOptions& options = {});
Status EncodeGif(ConstImageView image, const GifOptions& options, Stream& out);

}  // namespace cv
