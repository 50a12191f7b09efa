#pragma once
// Text reaches the board as coverage masks: the platform draws a string in a font (on Windows with
// GDI, smoothed) and hands back how much ink covers each pixel of the string's cell.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace cv::draw {

struct GlyphFont {
  std::u16string face = u"Arial";
  int pixel_height = 16;  // cell height
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Row-major coverage, 0 paper .. 255 ink, the size of the text's cell.
struct GlyphMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual Result<GlyphMask> Render(std::u16string_view text, const GlyphFont& font) = 0;
};

// Fixed metrics and no fonts: every character is a cell height / 2 wide box with an inked core.
// For tests and tools that run without the platform's text drawing.
class BlockGlyphs final : public GlyphSource {
 public:
  Result<GlyphMask> Render(std::u16string_view text, const GlyphFont& font) override;
};

}  // namespace cv::draw
