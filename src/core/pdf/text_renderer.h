#pragma once
// Footer text reaches the page as pixels: the platform draws it (on Windows with GDI, in the
// footer font without smoothing) and hands back a coverage mask the size of the text's cell.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace cv {

struct PdfFooterFont {
  std::u16string_view face = u"Tahoma";
  int pointSize = 10;
  int dpi = 96;  // the page bitmap's density

  // Cell height in pixels, as the platform rounds point sizes.
  int PixelHeight() const { return static_cast<int>((int64_t{pointSize} * dpi + 36) / 72); }
};

// Row-major, one byte per pixel: 0 is paper, 255 is ink. The bottom row is the bottom of the
// text's cell.
struct PdfTextMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;
};

class PdfTextRenderer {
 public:
  virtual ~PdfTextRenderer() = default;
  virtual Result<PdfTextMask> RenderText(std::u16string_view text, const PdfFooterFont& font) = 0;
};

}  // namespace cv
