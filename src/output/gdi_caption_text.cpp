/*
 * Measures and draws caption text with GDI on a memory DC kept for the object's life. Each call
 * builds a font from the caption font, selects it, and deletes it afterwards. Measuring uses
 * DrawTextW with DT_CALCRECT, either single-line or wrapped to a width with the same flags Draw
 * uses, so a measured wrapped height matches what Draw lays out. Draw copies the clipped part of a
 * 24-bit picture into a 32-bit top-down DIB, has GDI draw the text onto it, then copies the pixels
 * back.
 */
#include "output/gdi_caption_text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/dib_section.h"

namespace cv::output {

namespace {

HFONT MakeFont(const effects::CaptionFont& f) {
  LOGFONTW lf{};
  // Points to pixels at 96 DPI, negative to request character height: 12 pt gives -16, and a size
  // below 1 is treated as 1.
  lf.lfHeight = -MulDiv(std::max(1, f.size), 96, 72);
  lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.italic;
  lf.lfUnderline = f.underline;
  lf.lfStrikeOut = f.strike_out;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  const std::wstring face(f.face.begin(), f.face.end());
  // At most LF_FACESIZE-1 characters are copied; the zeroed struct keeps the last slot as the
  // terminator.
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

UINT Flags(effects::CaptionAlign align) {
  // DT_EDITCONTROL hides a partly visible last line, DT_WORD_ELLIPSIS ends a cut-off word with an
  // ellipsis, and DT_NOPREFIX prints '&' as itself.
  UINT flags = DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_NOPREFIX | DT_EDITCONTROL;
  if (align == effects::CaptionAlign::kCentre) flags |= DT_CENTER;
  if (align == effects::CaptionAlign::kRight) flags |= DT_RIGHT;
  return flags;
}

// Relies on wchar_t being 16 bits, as it is on Windows.
const wchar_t* Wide(std::u16string_view t) { return reinterpret_cast<const wchar_t*>(t.data()); }

}  // namespace

GdiCaptionText::GdiCaptionText() : dc_(CreateCompatibleDC(nullptr)) {}

GdiCaptionText::~GdiCaptionText() {
  if (dc_) DeleteDC(static_cast<HDC>(dc_));
}

geo::Size GdiCaptionText::MeasureLine(std::u16string_view text, const effects::CaptionFont& font) {
  HDC dc = static_cast<HDC>(dc_);
  HFONT f = MakeFont(font);
  HGDIOBJ old = SelectObject(dc, f);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, Wide(text), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(f);
  return {r.right - r.left, r.bottom - r.top};
}

int GdiCaptionText::MeasureWrapped(std::u16string_view text, const effects::CaptionFont& font, int width,
                                   effects::CaptionAlign align) {
  HDC dc = static_cast<HDC>(dc_);
  HFONT f = MakeFont(font);
  HGDIOBJ old = SelectObject(dc, f);
  // A width below 1 is raised to 1, so wrapping always has a positive width to work with.
  RECT r{0, 0, std::max(1, width), 0};
  DrawTextW(dc, Wide(text), static_cast<int>(text.size()), &r, DT_CALCRECT | Flags(align));
  SelectObject(dc, old);
  DeleteObject(f);
  return r.bottom - r.top;
}

void GdiCaptionText::Draw(ImageView picture, const geo::Rect& box, std::u16string_view text,
                          const effects::CaptionFont& font, Bgra colour, effects::CaptionAlign align) {
  const geo::Rect clip = geo::Intersect(box, {0, 0, picture.width(), picture.height()});
  // Only 24-bit pictures are drawn on; anything else, or a box wholly outside the picture, leaves
  // the picture unchanged.
  if (clip.IsEmpty() || picture.format() != PixelFormat::kBgr24) return;
  const int w = clip.Width(), h = clip.Height();
  void* bits = nullptr;
  HBITMAP dib = win::CreateTopDownDib(w, h, &bits);
  if (!dib) return;
  auto* px = static_cast<uint8_t*>(bits);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = picture.row(clip.top + y) + 3 * clip.left;
    uint8_t* d = px + size_t(y) * w * 4;
    // Each BGR pixel fills the first three bytes of a 4-byte DIB pixel, so GDI antialiases the
    // text against the real background.
    for (int x = 0; x < w; ++x) d[4 * x] = s[3 * x], d[4 * x + 1] = s[3 * x + 1], d[4 * x + 2] = s[3 * x + 2];
  }
  HDC dc = static_cast<HDC>(dc_);
  HGDIOBJ old_bitmap = SelectObject(dc, dib);
  HFONT f = MakeFont(font);
  HGDIOBJ old_font = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(colour.r, colour.g, colour.b));
  // The rectangle is the whole box moved into the clip's coordinates, so text in a box partly
  // outside the picture is laid out as if the box were whole, and only the visible part lands.
  RECT r{box.left - clip.left, box.top - clip.top, box.right - clip.left, box.bottom - clip.top};
  DrawTextW(dc, Wide(text), static_cast<int>(text.size()), &r, Flags(align));
  // Makes sure GDI has finished writing the DIB before its bits are read directly below.
  GdiFlush();
  SelectObject(dc, old_font);
  DeleteObject(f);
  SelectObject(dc, old_bitmap);
  // Only the BGR bytes are copied back; the fourth byte of each DIB pixel is dropped.
  for (int y = 0; y < h; ++y) {
    uint8_t* d = picture.row(clip.top + y) + 3 * clip.left;
    const uint8_t* s = px + size_t(y) * w * 4;
    for (int x = 0; x < w; ++x) d[3 * x] = s[4 * x], d[3 * x + 1] = s[4 * x + 1], d[3 * x + 2] = s[4 * x + 2];
  }
  DeleteObject(dib);
}

}  // namespace cv::output
