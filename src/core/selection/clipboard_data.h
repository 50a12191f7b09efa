#pragma once
// Pictures other programs put on the clipboard are outside input. Before a packed DIB is decoded or
// a metafile is drawn, its header is read from the bytes with strict bounds and checked: header
// size, dimensions, planes, bit depth against compression, the palette and the pixel rows against
// the bytes actually there. A picture that does not add up is refused with a reason.
#include <cstdint>
#include <span>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::sel {

struct DibHeader {
  uint32_t header_size = 0;
  int width = 0;
  int height = 0;          // positive; `top_down` says the row order
  bool top_down = false;
  int bit_count = 0;
  uint32_t compression = 0;
  uint32_t palette_entries = 0;
  uint64_t pixel_offset = 0;  // from the start of the block
  uint64_t pixel_bytes = 0;   // what the rows need (0 for run-length data)
};

// The largest clipboard picture taken: both sides and the pixel count.
inline constexpr int kMaxClipboardSide = kMaxImageDimension;
inline constexpr uint64_t kMaxClipboardPixels = uint64_t{1} << 26;

Result<DibHeader> CheckDibHeader(std::span<const uint8_t> block);
// Checks, then decodes a CF_DIB block.
Result<Image> DecodeClipboardDib(std::span<const uint8_t> block);

// The size in pixels at which a metafile is drawn.
struct MetafileSize {
  int width = 0;
  int height = 0;
};
// From the physical size in hundredths of a millimetre, at 96 pixels per inch (/ 1000 x 0.3937 x 96,
// rounded); the logical size when the physical one is 1 or less. Refused when it is empty or too
// large to draw.
inline constexpr int kMaxMetafileSide = 16384;
inline constexpr uint64_t kMaxMetafilePixels = 40'000'000;
Result<MetafileSize> MetafilePixelSize(int64_t physical_w, int64_t physical_h, int64_t logical_w, int64_t logical_h);

// The header record of an enhanced metafile's bytes (record type 1, its size within the block, the
// " EMF" signature, the byte and record counts) and the size to draw it at: its frame (0.01 mm,
// inclusive) or else its bounds.
Result<MetafileSize> CheckEnhancedMetafile(std::span<const uint8_t> bytes);
// An old-style metafile picture: the mapping mode and extents of the METAFILEPICT and the bytes of
// its metafile (an 18-byte header of type 1 or 2, header size 9 words, version 0x100 or 0x300, and
// a size in words that the bytes hold). Extents in MM_HIMETRIC / MM_ANISOTROPIC / MM_ISOTROPIC are
// hundredths of a millimetre; other mapping modes give no physical size, only `logical`.
Result<MetafileSize> CheckMetafilePicture(int32_t mapping_mode, int32_t x_ext, int32_t y_ext,
                                          std::span<const uint8_t> bytes, MetafileSize logical);

}  // namespace cv::sel
