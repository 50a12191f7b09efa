/*
 * Renders one footer line with GDI into a coverage mask for the PDF writer. A memory DC gets the
 * footer font at the font's own dpi without smoothing, and the text's extent sizes a top-down
 * 32-bit DIB that is filled white. The text is drawn in black, and each pixel's blue byte becomes
 * ink 255 (dark) or 0 (light). Every exit path deselects and deletes the font, bitmap and DC it
 * made.
 */
#include "output/gdi_text_renderer.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "common/dib_section.h"
#include "common/dpi.h"
#include "common/text.h"

namespace cv::output {

Result<PdfTextMask> GdiTextRenderer::RenderText(std::u16string_view text, const PdfFooterFont& font) {
  const std::wstring wide = win::ToWide(text);
  const std::wstring face = win::ToWide(font.face);
  const int height = font.PixelHeight();
  if (height <= 0 || height > 2000) return Fail("footer font size out of range");
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return Fail("no device context for the footer");
  // Drawn into the page at the page's density, without smoothing.
  HFONT hfont = win::CreateFontForDevice({face.c_str(), font.pointSize, win::FontUnit::kPoints, false,
                                          NONANTIALIASED_QUALITY},
                                         font.dpi);
  HGDIOBJ old_font = SelectObject(dc, hfont);
  SIZE extent{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  PdfTextMask mask;
  mask.width = extent.cx > 0 ? extent.cx : 1;
  mask.height = extent.cy > 0 ? extent.cy : height;
  // 64 << 20 is 67,108,864 pixels, 256 MiB at four bytes each; an 8192 by 8192 line just passes.
  if (static_cast<int64_t>(mask.width) * mask.height > (64 << 20)) {
    SelectObject(dc, old_font);
    DeleteObject(hfont);
    DeleteDC(dc);
    return Fail("footer text too large");
  }
  void* bits = nullptr;
  HBITMAP bitmap = win::CreateTopDownDib(mask.width, mask.height, &bits);
  if (!bitmap) {
    SelectObject(dc, old_font);
    DeleteObject(hfont);
    DeleteDC(dc);
    return Fail("footer bitmap could not be made");
  }
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  std::memset(bits, 0xFF, static_cast<size_t>(mask.width) * mask.height * 4);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, 0, 0, wide.c_str(), static_cast<int>(wide.size()));
  // GDI may batch drawing, so the flush makes the text land in the DIB bits before they are read
  // directly.
  GdiFlush();
  mask.ink.resize(static_cast<size_t>(mask.width) * mask.height);
  const auto* px = static_cast<const uint8_t*>(bits);
  // Thresholds the blue byte at 128: black ink (0) gives 255, and untouched white (255) gives 0.
  for (size_t i = 0; i < mask.ink.size(); ++i) mask.ink[i] = px[i * 4] < 128 ? 255 : 0;
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  SelectObject(dc, old_font);
  DeleteObject(hfont);
  DeleteDC(dc);
  return mask;
}

}  // namespace cv::output
