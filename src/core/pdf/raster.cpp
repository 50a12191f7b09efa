/*
 * Describes raw page rows and source pixels: row sizes for the supported sample layouts,
 * bounds-checked reads of packed rows, and checks that a pixel view is usable.
 */
#include "core/pdf/raster.h"

#include <cstdlib>
#include <cstring>

namespace cv {

size_t PdfRasterFormat::RowBytes() const {
  // A return of 0 marks the format as unsupported, and Validate and ReadRow treat it that way; for
  // example, 1-bit grey 10 wide takes 2 bytes and RGB 10 wide takes 30.
  if (width <= 0 || width > kMaxPdfRasterSide) return 0;
  if (bitsPerComponent == 1) {
    if (colorSpace != PdfColorSpace::Gray) return 0;
    return (static_cast<size_t>(width) + 7) / 8;
  }
  if (bitsPerComponent != 8) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(Channels());
}

Status PdfRasterFormat::Validate() const {
  if (width <= 0 || height <= 0) return Fail("page image has no pixels");
  if (width > kMaxPdfRasterSide || height > kMaxPdfRasterSide) return Fail("page image is too large");
  if (RowBytes() == 0) return Fail("unsupported page image format");
  return Status::Ok();
}

Status PackedRowSource::ReadRow(int y, std::span<uint8_t> out) {
  const size_t rowBytes = format_.RowBytes();
  if (y < 0 || y >= format_.height || out.size() != rowBytes) return Fail("row out of range");
  const size_t offset = static_cast<size_t>(y) * rowBytes;
  // offset is compared with the size before subtracting, so the unsigned difference cannot wrap;
  // with 30-byte rows, row 2 needs at least 90 bytes.
  if (rowBytes == 0 || offset > rows_.size() || rows_.size() - offset < rowBytes) {
    return Fail("page image data is shorter than its size says");
  }
  std::memcpy(out.data(), rows_.data() + offset, rowBytes);
  return Status::Ok();
}

Status PdfPixelView::Validate() const {
  if (pixels == nullptr || width <= 0 || height <= 0) return Fail("image has no pixels");
  if (width > kMaxPdfRasterSide || height > kMaxPdfRasterSide) return Fail("image is too large");
  if (bytesPerPixel != 3 && bytesPerPixel != 4) return Fail("unsupported pixel format");
  // The stride may be negative (Row multiplies it as signed), so only its magnitude must cover a
  // row: 100 pixels of 4 bytes need at least 400.
  if (std::llabs(static_cast<long long>(stride)) <
      static_cast<long long>(width) * bytesPerPixel) {
    return Fail("image stride is smaller than a row");
  }
  return Status::Ok();
}

}  // namespace cv
