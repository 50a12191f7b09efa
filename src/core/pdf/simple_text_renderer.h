#pragma once
// A text renderer that needs no fonts: digits and the few signs of page numbers, dates and times
// from a tiny built-in pixel font, anything else as a solid block. For tools and tests that run
// without the platform's text drawing.
#include "core/pdf/text_renderer.h"

namespace cv {

class SimpleTextRenderer : public PdfTextRenderer {
 public:
  Result<PdfTextMask> RenderText(std::u16string_view text, const PdfFooterFont& font) override;
};

}  // namespace cv
