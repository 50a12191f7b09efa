/*
 * Lays out and draws a caption band above or below a picture. LayoutCaption works out the canvas
 * size, the picture's position and the header and text boxes from sizes that CaptionTextEngine
 * measures. DrawCaption makes a white kBgr24 canvas, copies the flattened picture in, paints the
 * border and background, and has the engine draw both texts into the laid-out boxes. CaptionHeader
 * builds the header line, and CaptionReplaceCrop gives the rows to keep when a band is replaced.
 */
#include "core/effects/caption_layout.h"

#include <algorithm>
#include <cstring>

#include "core/image/transform.h"

namespace cv::effects {

CaptionFont HeaderFont() { return CaptionFont{u"Arial", 10, true}; }

std::optional<CaptionLayout> LayoutCaption(geo::Size picture, std::u16string_view header, std::u16string_view text,
                                           const CaptionStyle& style, CaptionTextEngine& engine) {
  if (header.empty() && text.empty()) return std::nullopt;
  const int b = std::clamp(style.border, 0, 10);
  const int gap = std::clamp(style.gap, 0, 100);
  // The text margin is the border plus 3 pixels.
  const int m = b + 3;
  CaptionLayout l;
  // The band is at least 250 pixels wide and widens for a long header; a narrower picture is
  // centred within it.
  int width = std::max(picture.width, kCaptionMinWidth);
  if (!header.empty()) {
    const geo::Size hs = engine.MeasureLine(header, HeaderFont());
    l.header_height = hs.height;
    width = std::max(width, hs.width + 2 * m);
  }
  // The wrap width is width - 2b - 6, and never below 1.
  if (!text.empty()) l.text_height = engine.MeasureWrapped(text, style.font, std::max(1, width - b - 3 - m), style.align);
  // Example: with border 3, header 16 and text 40, the band is 6+16+40+6+10 = 78 rows high. With
  // no text it is 6+16+6 = 28 rows.
  const int band = 2 * b + l.header_height + l.text_height + 6 + (l.text_height > 0 ? 10 : 0);
  l.canvas = {width, picture.height + gap + band};
  // With the band on top, the picture starts below the band and the gap.
  l.picture_at = {(width - picture.width) / 2, style.bottom ? 0 : band + gap};
  const int y0 = style.bottom ? l.canvas.height - band : 0;
  l.band = {0, y0, width, y0 + band};
  if (!header.empty()) l.header_box = {m, y0 + b + 3, width - b - 3, y0 + m + l.header_height};
  if (!text.empty()) {
    l.text_box = {m, y0 + b + l.header_height + 8, width - b - 3, y0 + b + l.header_height + l.text_height + 8};
  }
  return l;
}

Result<Image> DrawCaption(ConstImageView picture, std::u16string_view header, std::u16string_view text,
                          const CaptionStyle& style, CaptionTextEngine& engine) {
  if (picture.empty()) return Fail("no picture");
  const auto layout = LayoutCaption({picture.width(), picture.height()}, header, text, style, engine);
  if (!layout) return Fail("no caption text");
  auto flat = Flatten(picture, Rgb(255, 255, 255));
  if (!flat) return flat;
  auto out = Image::Create(layout->canvas.width, layout->canvas.height, PixelFormat::kBgr24);
  if (!out) return out;
  out->set_resolution(picture.resolution());
  // The canvas starts white, so the gap rows and the sides beside a narrower picture stay white.
  Fill(out->view(), out->view().bounds(), Rgb(255, 255, 255));
  for (int y = 0; y < flat->height(); ++y) {
    std::memcpy(out->row(y + layout->picture_at.y) + 3 * layout->picture_at.x, flat->row(y), size_t(flat->width()) * 3);
  }
  const geo::Rect& band = layout->band;
  const int b = std::clamp(style.border, 0, 10);
  // The whole band is filled with the border colour, and the background fill inside it leaves a
  // ring b pixels wide.
  if (b > 0) Fill(out->view(), Rect{band.left, band.top, band.Width(), band.Height()}, FromColorRef(style.border_colour));
  Fill(out->view(), Rect{band.left + b, band.top + b, band.Width() - 2 * b, band.Height() - 2 * b},
       FromColorRef(style.background));
  if (!layout->header_box.IsEmpty()) {
    engine.Draw(out->view(), layout->header_box, header, HeaderFont(), Rgb(0, 0, 0), CaptionAlign::kLeft);
  }
  if (!layout->text_box.IsEmpty()) {
    engine.Draw(out->view(), layout->text_box, text, style.font, FromColorRef(style.text_colour), style.align);
  }
  return out;
}

std::u16string CaptionHeader(std::u16string_view computer, std::u16string_view user, std::u16string_view date_time) {
  std::u16string out;
  for (std::u16string_view part : {computer, user, date_time}) {
    if (part.empty()) continue;
    if (!out.empty()) out += u"  ,  ";
    out += part;
  }
  return out;
}

std::optional<geo::Rect> CaptionReplaceCrop(const CaptionBand& band, geo::Size page) {
  // The crop applies only while the page still has exactly the size the band left it.
  if (!band.Present() || page.height != band.height_after || page.width != band.width_after) return std::nullopt;
  if (band.height_before <= 0 || band.height_before >= band.height_after) return std::nullopt;
  // A bottom band keeps the top rows; a top band keeps the last rows. Example: with heights 300
  // before and 380 after, a top band keeps rows 80..380.
  if (band.bottom) return geo::Rect{0, 0, page.width, band.height_before};
  return geo::Rect{0, band.height_after - band.height_before, page.width, band.height_after};
}

}  // namespace cv::effects
