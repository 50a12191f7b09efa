#pragma once
// The image data of an 8-bit grey, RGB or RGBA PNG file (its IDAT chunks and IEND), made outside
// libpng so that several threads can filter and deflate it. Not part of the library's interface.
#include <cstddef>
#include <cstdint>

#include "core/image/image.h"
#include "core/image/png_codec.h"
#include "core/image/stream.h"

namespace cv::detail {

// Writes the IDAT chunks and IEND after the header chunks libpng wrote. The view is 8-bit grey,
// BGR or BGRA; its rows are turned into PNG order, filtered and deflated in horizontal bands.
Status WritePngImageData(Stream& out, ConstImageView v, const PngOptions& options);

// Lets raw deflate data that is one complete stream (as libdeflate writes a buffer) be followed by
// more deflate blocks: clears the final-block flag of its last block and, when that block does not
// end on a byte boundary, appends an empty stored block so that it does. `data` holds `size` bytes
// and has room for `capacity` (at least size + 5). Returns the new size, or 0 when the data is not
// one complete deflate stream that inflates to `inflated_size` bytes.
size_t MakeDeflateJoinable(uint8_t* data, size_t size, size_t capacity, uint64_t inflated_size);

}  // namespace cv::detail
