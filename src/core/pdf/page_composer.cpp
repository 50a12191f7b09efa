/*
 * Builds the pixel rows of one PDF page on demand. RenderFooters runs first and turns the
 * page-number and date texts into ink masks positioned by PlaceFooters. A PdfPageComposer then
 * takes the source pixels, the page layout and those masks, and answers ReadRow for any row. Each
 * row starts white, receives the layout's slice of source pixels as RGB or grey, and then has
 * footer ink stamped on top in black.
 */
#include "core/pdf/page_composer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace cv {
namespace {

// ReadRow reads ink at row ty times width, so ink must hold exactly width × height bytes. A mask 0
// wide or 0 high passes with empty ink and is simply never drawn.
Status CheckMask(const PdfTextMask& mask) {
  if (mask.width < 0 || mask.height < 0 ||
      mask.ink.size() != static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height)) {
    return Fail("footer text mask does not match its size");
  }
  return Status::Ok();
}

}  // namespace

Result<std::vector<PdfPlacedText>> RenderFooters(const PdfPageLayout& page,
                                                 std::u16string_view pageNumberText,
                                                 std::u16string_view dateText,
                                                 PdfTextRenderer& renderer) {
  std::vector<PdfPlacedText> placed;
  // A page without footers, such as the image-size page, gets no texts, and the renderer is never
  // called.
  if (!page.footers) return placed;
  const PdfFooterPlacement at = PlaceFooters(page);
  PdfFooterFont font;
  font.dpi = at.dpi;
  try {
    if (!pageNumberText.empty()) {
      Result<PdfTextMask> mask = renderer.RenderText(pageNumberText, font);
      if (!mask) return Fail("footer text: " + mask.error());
      if (Status s = CheckMask(*mask); !s) return Fail(s.error());
      PdfPlacedText t{std::move(*mask), 0, 0};
      // Centred on the bitmap width: a 1056-wide page and a 40-wide mask put the text at column
      // 508.
      t.left = (page.bitmapWidth - t.mask.width) / 2;
      t.top = at.bottom - t.mask.height;
      placed.push_back(std::move(t));
    }
    if (!dateText.empty()) {
      Result<PdfTextMask> mask = renderer.RenderText(dateText, font);
      if (!mask) return Fail("footer text: " + mask.error());
      if (Status s = CheckMask(*mask); !s) return Fail(s.error());
      PdfPlacedText t{std::move(*mask), 0, 0};
      // Right-aligned, so the text's last column ends just before rightX.
      t.left = at.rightX - t.mask.width;
      t.top = at.bottom - t.mask.height;
      placed.push_back(std::move(t));
    }
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while drawing footers");
  }
  return placed;
}

PdfPageComposer::PdfPageComposer(const PdfPixelView& pixels, const PdfPageLayout& page, bool grey,
                                 std::vector<PdfPlacedText> texts)
    : pixels_(pixels), page_(page), grey_(grey), texts_(std::move(texts)) {}

PdfRasterFormat PdfPageComposer::Format() const {
  return {page_.bitmapWidth, page_.bitmapHeight,
          grey_ ? PdfColorSpace::Gray : PdfColorSpace::Rgb, 8};
}

Status PdfPageComposer::ReadRow(int y, std::span<uint8_t> out) {
  const PdfRasterFormat format = Format();
  const size_t rowBytes = format.RowBytes();
  if (rowBytes == 0 || y < 0 || y >= format.height || out.size() != rowBytes) {
    return Fail("page row out of range");
  }
  const int channels = format.Channels();
  // Paper is 255 in every channel, and whatever the image and text leave uncovered stays that way.
  std::memset(out.data(), 255, rowBytes);

  // Page row y shows source row firstRow + (y − imageTop). With imageTop 29 and firstRow 757, page
  // row 30 reads source row 758. Rows outside the page's rowCount stay white.
  const int sourceY = page_.firstRow + (y - page_.imageTop);
  if (y >= page_.imageTop && y - page_.imageTop < page_.rowCount && sourceY >= 0 &&
      sourceY < pixels_.height) {
    const int x0 = std::max(page_.imageLeft, 0);
    // Columns are clipped to both the page and the image, so an image placed partly off the page
    // copies only its visible columns.
    const int x1 = std::min<long long>(static_cast<long long>(page_.imageLeft) + pixels_.width,
                                       format.width);
    const uint8_t* src = pixels_.Row(sourceY);
    const int bpp = pixels_.bytesPerPixel;
    for (int x = x0; x < x1; ++x) {
      const uint8_t* px = src + static_cast<ptrdiff_t>(x - page_.imageLeft) * bpp;
      uint8_t* dst = out.data() + static_cast<size_t>(x) * channels;
      if (grey_) {
        // Source bytes 2, 1 and 0 are taken as red, green and blue. A grey row keeps one channel
        // per pixel.
        dst[0] = GreyLevel(px[2], px[1], px[0]);
      } else {
        dst[0] = px[2];
        dst[1] = px[1];
        dst[2] = px[0];
      }
    }
  }

  // Texts are stamped after the image, so footer ink lies over any image pixel it overlaps.
  for (const PdfPlacedText& t : texts_) {
    const int ty = y - t.top;
    if (ty < 0 || ty >= t.mask.height) continue;
    const uint8_t* ink = t.mask.ink.data() + static_cast<size_t>(ty) * t.mask.width;
    const int x0 = std::max(t.left, 0);
    const int x1 = std::min<long long>(static_cast<long long>(t.left) + t.mask.width, format.width);
    for (int x = x0; x < x1; ++x) {
      // Footers are drawn without smoothing: a pixel is ink or paper.
      if (ink[x - t.left] >= 128) {
        // Ink sets every channel of the pixel to 0, which is black in both grey and RGB rows.
        std::memset(out.data() + static_cast<size_t>(x) * channels, 0, channels);
      }
    }
  }
  return Status::Ok();
}

}  // namespace cv
