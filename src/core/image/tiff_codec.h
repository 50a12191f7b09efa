#pragma once
// TIFF through libtiff, reading and writing through our streams (libtiff's client procedures).
//
// Decoding one page (DecodeOptions::page, from 0): 1-bit black-and-white -> kIndexed8 with a
// black/white palette; palette files -> kIndexed8; 8-bit grey -> kGray8; 8-bit RGB(A) strips ->
// kBgr24/kBgra32 directly; anything else libtiff can read (tiles, YCbCr, CMYK, 16-bit, ...)
// through its RGBA interface. Resolution from XResolution/YResolution.
//
// Encoding: kIndexed8 as a palette of 4 or 8 bits, or 1-bit black and white for a black/white
// palette; kGray8 as 8-bit grey; kBgr24 as RGB; kBgra32 as RGB with unassociated alpha. The fax
// compressions store black and white only: other pages are reduced to 1 bit first (automatic
// threshold). JPEG compression stores no palette and no alpha: such pages are expanded to RGB
// (transparency laid on white). Multi-page files are written in one call or page by page.
#include <span>

#include "core/image/decode_options.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv {

enum class TiffCompression : uint8_t { kNone, kLzw, kJpeg, kFaxG3, kFaxG4 };

struct TiffOptions {
  TiffCompression compression = TiffCompression::kLzw;
  int jpeg_quality = 90;  // for kJpeg
};

Result<int> CountTiffPages(Stream& in);
Result<Image> DecodeTiff(Stream& in, const DecodeOptions& options = {});
// A new file holding `pages` in order.
Status EncodeTiff(std::span<const ConstImageView> pages, const TiffOptions& options, Stream& out);
// Adds one page at the end of the TIFF file held by `file` (readable, writable and seekable). An
// empty stream becomes a new one-page file.
Status AppendTiffPage(ConstImageView page, const TiffOptions& options, Stream& file);

}  // namespace cv
