#pragma once
// Composes the page bitmap of one laid-out page row by row: white paper, the image rows of the
// page, black footer text. Nothing the size of the page is held in memory.
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/pdf/page_layout.h"
#include "core/pdf/raster.h"
#include "core/pdf/text_renderer.h"

namespace cv {

struct PdfPlacedText {
  PdfTextMask mask;
  int left = 0;  // in page bitmap pixels; may reach outside the page, which clips it
  int top = 0;
};

// Renders the footers of a page: the page number centred, the date and time at the right, both
// with their bottom at the footer line. An empty text is left out.
Result<std::vector<PdfPlacedText>> RenderFooters(const PdfPageLayout& page,
                                                 std::u16string_view pageNumberText,
                                                 std::u16string_view dateText,
                                                 PdfTextRenderer& renderer);

// Grey as the program's effects compute it.
inline uint8_t GreyLevel(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>((30 * r + 59 * g + 11 * b) / 100);
}

class PdfPageComposer : public PdfRowSource {
 public:
  // `pixels` must outlive the composer and match the layout's image.
  PdfPageComposer(const PdfPixelView& pixels, const PdfPageLayout& page, bool grey,
                  std::vector<PdfPlacedText> texts);
  PdfRasterFormat Format() const override;
  Status ReadRow(int y, std::span<uint8_t> out) override;

 private:
  PdfPixelView pixels_;
  PdfPageLayout page_;
  bool grey_;
  std::vector<PdfPlacedText> texts_;
};

}  // namespace cv
