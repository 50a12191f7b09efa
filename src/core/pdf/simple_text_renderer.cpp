/*
 * Draws footer text as a mask of block glyphs from a small fixed table, scaled by whole pixels to
 * the font's cell height; unknown characters get a filled block.
 */
#include "core/pdf/simple_text_renderer.h"

#include <algorithm>
#include <new>

namespace cv {
namespace {

constexpr int kGlyphRows = 5;
constexpr int kGlyphColumns = 3;

// Three bits per row, left column in the highest bit.
struct Glyph {
  char16_t c;
  uint8_t rows[kGlyphRows];
};
constexpr Glyph kGlyphs[] = {
    {u'0', {7, 5, 5, 5, 7}}, {u'1', {2, 6, 2, 2, 7}}, {u'2', {7, 1, 7, 4, 7}},
    {u'3', {7, 1, 7, 1, 7}}, {u'4', {5, 5, 7, 1, 1}}, {u'5', {7, 4, 7, 1, 7}},
    {u'6', {7, 4, 7, 5, 7}}, {u'7', {7, 1, 1, 1, 1}}, {u'8', {7, 5, 7, 5, 7}},
    {u'9', {7, 5, 7, 1, 7}}, {u'/', {1, 1, 2, 4, 4}}, {u':', {0, 2, 0, 2, 0}},
    {u'-', {0, 0, 7, 0, 0}}, {u'.', {0, 0, 0, 0, 2}}, {u' ', {0, 0, 0, 0, 0}},
};
constexpr Glyph kBlock = {u'?', {7, 7, 7, 7, 7}};

const Glyph& GlyphFor(char16_t c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g;
  }
  return kBlock;
}

}  // namespace

Result<PdfTextMask> SimpleTextRenderer::RenderText(std::u16string_view text,
                                                   const PdfFooterFont& font) {
  // The height is at least 7 (five glyph rows plus one spare above and below), and size limits are
  // checked before any allocation.
  const int height = std::max(font.PixelHeight(), kGlyphRows + 2);
  if (height > 4096 || text.size() > 4096) return Fail("footer text is too large");
  // Five glyph rows plus a row of space above and below, scaled to the cell height.
  const int scale = std::max(1, height / (kGlyphRows + 2));
  const int advance = (kGlyphColumns + 1) * scale;
  try {
    PdfTextMask mask;
    // Empty text still yields a one-pixel-wide mask.
    mask.width = std::max(1, static_cast<int>(text.size()) * advance);
    mask.height = height;
    mask.ink.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
    const int top = (height - kGlyphRows * scale) / 2;
    for (size_t i = 0; i < text.size(); ++i) {
      const Glyph& g = GlyphFor(text[i]);
      const int left = static_cast<int>(i) * advance;
      for (int gy = 0; gy < kGlyphRows; ++gy) {
        for (int gx = 0; gx < kGlyphColumns; ++gx) {
          // The column tests bits 4, 2, 1 from left to right.
          if (!(g.rows[gy] & (4 >> gx))) continue;
          for (int dy = 0; dy < scale; ++dy) {
            uint8_t* row = mask.ink.data() + static_cast<size_t>(top + gy * scale + dy) * mask.width;
            std::fill_n(row + left + gx * scale, scale, uint8_t{255});
          }
        }
      }
    }
    return mask;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while drawing footer text");
  }
}

}  // namespace cv
