#pragma once
// Text for the Draw board drawn by GDI: smoothed, in any installed face, bold, italic, underlined.
#include "core/draw/glyphs.h"

namespace cv::draw {

class GdiGlyphs final : public GlyphSource {
 public:
  Result<GlyphMask> Render(std::u16string_view text, const GlyphFont& font) override;
};

}  // namespace cv::draw
