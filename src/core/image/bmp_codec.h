#pragma once
// Windows bitmaps (our own code).
//
// Decoding: 1, 4 and 8 bits (also RLE4 and RLE8) -> kIndexed8; 16 bits (5-5-5 or bit fields) and 24
// bits -> kBgr24; 32 bits -> kBgr24, or kBgra32 when bit fields name an alpha mask and some alpha
// is set. Core (OS/2) headers and V2..V5 headers are accepted, rows bottom-up or top-down. Embedded
// JPEG/PNG bitmaps are refused.
//
// Encoding: kIndexed8 as 1, 4 or 8 bits (the fewest that hold the palette), kGray8 as 8 bits with a
// grey palette, colour as 24 bits with transparency laid on white. Rows are written bottom-up with
// a plain BITMAPINFOHEADER, which every reader accepts.
#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

Result<Image> DecodeBmp(Stream& in, const DecodeOptions& options = {});
Status EncodeBmp(ConstImageView image, Stream& out);

// The same without the 14-byte file header: a packed DIB as the clipboard holds it (info header,
// masks, palette, then the pixels). `eight_bit_palette` writes an indexed image with 8 bits per pixel
// however few colours its palette has.
Result<Image> DecodeDib(Stream& in, const DecodeOptions& options = {});
Status EncodeDib(ConstImageView image, Stream& out, bool eight_bit_palette = false);
// The number of bytes EncodeDib() writes for the image, so a caller can size its block first.
Result<uint64_t> DibSize(ConstImageView image, bool eight_bit_palette = false);

}  // namespace cv
