#include "core/draw/glyphs.h"

#include <algorithm>

namespace cv::draw {

Result<GlyphMask> BlockGlyphs::Render(std::u16string_view text, const GlyphFont& font) {
  const int h = std::clamp(font.pixel_height, 1, 2000);
  const int cw = std::max(1, h / 2);
  if (text.size() > 100000) return Fail("text too long");
  GlyphMask m;
  m.width = std::max<int>(1, static_cast<int>(text.size()) * cw);
  m.height = h;
  m.ink.assign(static_cast<size_t>(m.width) * h, 0);
  // A block from a quarter to three quarters of the cell, one column of paper between letters.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u' ') continue;
    const int x0 = static_cast<int>(i) * cw;
    for (int y = h / 4; y < h * 3 / 4; ++y)
      for (int x = x0; x < x0 + std::max(1, cw - 1); ++x) m.ink[static_cast<size_t>(y) * m.width + x] = 255;
  }
  return m;
}

}  // namespace cv::draw
