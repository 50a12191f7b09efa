#pragma once
// The pixel shapes the PDF code reads and writes, kept apart from the image library so that pages
// can be composed and stored one row at a time.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/base/result.h"

namespace cv {

enum class PdfColorSpace { Gray, Rgb };

// Any side above this is refused before anything is allocated.
inline constexpr int kMaxPdfRasterSide = 1 << 20;

// Rows of a page image as the PDF stores them: RGB or grey samples, 8 bits each, or 1-bit grey
// (0 black, 1 white, most significant bit first, each row padded to a whole byte).
struct PdfRasterFormat {
  int width = 0;
  int height = 0;
  PdfColorSpace colorSpace = PdfColorSpace::Rgb;
  int bitsPerComponent = 8;  // 8, or 1 for grey

  int Channels() const { return colorSpace == PdfColorSpace::Rgb ? 3 : 1; }
  // 0 when the format is invalid.
  size_t RowBytes() const;
  Status Validate() const;
};

class PdfRowSource {
 public:
  virtual ~PdfRowSource() = default;
  virtual PdfRasterFormat Format() const = 0;
  // Fills `out` (exactly Format().RowBytes() bytes) with row y, 0 being the top row.
  virtual Status ReadRow(int y, std::span<uint8_t> out) = 0;
};

// Rows already packed in the PDF layout, one after the other without gaps.
class PackedRowSource : public PdfRowSource {
 public:
  PackedRowSource(PdfRasterFormat format, std::span<const uint8_t> rows)
      : format_(format), rows_(rows) {}
  PdfRasterFormat Format() const override { return format_; }
  Status ReadRow(int y, std::span<uint8_t> out) override;

 private:
  PdfRasterFormat format_;
  std::span<const uint8_t> rows_;
};

// A read-only view of source pixels: top-down rows of blue, green, red, with an optional fourth
// byte that is ignored (images with alpha are flattened onto white before they reach the writer).
struct PdfPixelView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;   // bytes from one row to the next
  int bytesPerPixel = 3;  // 3 or 4

  const uint8_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
  Status Validate() const;
};

}  // namespace cv
