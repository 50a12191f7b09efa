#pragma once
// PDF footers drawn with GDI: the footer font, no smoothing, as a coverage mask.
#include "core/pdf/text_renderer.h"

namespace cv::output {

class GdiTextRenderer final : public PdfTextRenderer {
 public:
  Result<PdfTextMask> RenderText(std::u16string_view text, const PdfFooterFont& font) override;
};

}  // namespace cv::output
