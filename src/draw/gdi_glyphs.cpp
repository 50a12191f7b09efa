/*
 * Renders a string to an 8-bit coverage mask through GDI. A font built from GlyphFont is selected
 * into a memory DC, the string is measured, and it is drawn black on a white 32-bit DIB. Each
 * pixel's ink is 255 minus its green byte. The pixel height must be 1 to 2000, the text at most
 * 20000 UTF-16 units and the mask at most 64<<20 (67,108,864) pixels. Each failure after the DC is
 * created frees the font and the DC before returning.
 */
#include "draw/gdi_glyphs.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/dib_section.h"

namespace cv::draw {

Result<GlyphMask> GdiGlyphs::Render(std::u16string_view text, const GlyphFont& font) {
  if (font.pixel_height <= 0 || font.pixel_height > 2000) return Fail("text size out of range");
  if (text.size() > 20000) return Fail("text too long");
  // Copied unit by unit; wchar_t is 16 bits on Windows, so UTF-16 passes through unchanged.
  const std::wstring wide(text.begin(), text.end());
  const std::wstring face(font.face.begin(), font.face.end());
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return Fail("no device context for text");
  // A positive height asks for the cell height, which is what the board's sizes are.
  HFONT hfont = CreateFontW(font.pixel_height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic,
                            font.underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            ANTIALIASED_QUALITY, DEFAULT_PITCH, face.empty() ? L"Arial" : face.c_str());
  HGDIOBJ old_font = SelectObject(dc, hfont);
  SIZE extent{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  // Italic letters lean past their advance: a little room on the right.
  const int extra = font.italic ? font.pixel_height / 4 : 0;
  GlyphMask mask;
  mask.width = std::max<int>(1, extent.cx + extra);
  mask.height = std::max<int>(1, extent.cy);
  auto cleanup = [&] {
    SelectObject(dc, old_font);
    DeleteObject(hfont);
    DeleteDC(dc);
  };
  if (static_cast<int64_t>(mask.width) * mask.height > (64 << 20)) {
    cleanup();
    return Fail("text too large");
  }
  void* bits = nullptr;
  HBITMAP bitmap = win::CreateTopDownDib(mask.width, mask.height, &bits);
  if (!bitmap) {
    cleanup();
    return Fail("no bitmap for text");
  }
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  std::memset(bits, 0xFF, static_cast<size_t>(mask.width) * mask.height * 4);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, 0, 0, wide.c_str(), static_cast<int>(wide.size()));
  GdiFlush();
  mask.ink.resize(static_cast<size_t>(mask.width) * mask.height);
  const auto* px = static_cast<const uint8_t*>(bits);
  // White paper gives ink 0 and full black gives 255; smoothed edges fall in between.
  for (size_t i = 0; i < mask.ink.size(); ++i) mask.ink[i] = static_cast<uint8_t>(255 - px[i * 4 + 1]);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  cleanup();
  return mask;
}

}  // namespace cv::draw
