#pragma once
// Drawing annotation objects with cairo. One renderer serves the board's zoomed view and the 100 %
// flatten into the image: `target` is an opaque kBgra32 view whose pixel (0, 0) shows background
// point `origin`, at `zoom` (1 = 100 %).
#include <span>

#include "core/base/result.h"
#include "core/draw/geometry.h"
#include "core/draw/glyphs.h"
#include "core/draw/object.h"

namespace cv::draw {

struct RenderView {
  double zoom = 1;
  PointF origin;  // background point at the target's top-left pixel
};

// Draws `objects` in z-order over the target, which must be kBgra32 with every alpha 255. Only
// the part inside `clip` (target pixels) changes; an empty clip means the whole target. `glyphs`
// may be null (text is then left out).
Status RenderObjects(ImageView target, std::span<const Object> objects, const RenderView& view,
                     GlyphSource* glyphs, Box clip = {});

// Renders the objects into a 24-bit (or 32-bit) image at 100 % inside their flatten box and copies
// the result back by the copy-back rule. The image keeps its size and format.
Status FlattenInto(Image& image, std::span<const Object> objects, GlyphSource* glyphs);

// A number stamp's bitmap (kBgra32, straight alpha) for an object's number settings and colours
// (pen = border, brush = background, number_text_colour = digits).
Result<Image> MakeStampImage(int value, int style, int size_index, uint32_t border,
                             uint32_t background, uint32_t text_colour, GlyphSource* glyphs);

// The same for an object (updates its image; when the size changed by less than 50 pixels the
// object keeps its centre) and sets its rectangle to the image size.
Status RegenerateStamp(Object& o, GlyphSource* glyphs);

// A watermark's transparency rule: without Background and without alpha of its own, every pixel of
// the bottom-right pixel's colour becomes transparent. Returns a kBgra32 image.
Result<Image> WatermarkImage(ConstImageView loaded, bool keep_background);

// Ticking or unticking Background for a placed watermark: its picture is read again from the file
// its name holds (only when that file can be read) and keyed by the rule above; the fill follows the
// tick. False, with the object untouched, for any other object or an unreadable file.
bool RekeyWatermark(Object& o, bool keep_background);

}  // namespace cv::draw
