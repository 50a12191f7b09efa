/*
 * Places an image on a resized canvas: an anchor from 1 to 9 is split into a column and a row,
 * each axis gets its own offset, and ResizeCanvas passes that offset to PlaceOnCanvas.
 */
#include "core/image/canvas.h"

#include <cstdint>

#include "core/image/transform.h"

namespace cv {

namespace {

// 0: start (left / top), 1: centre, 2: end (right / bottom).
int Column(int anchor) { return (anchor - 1) % 3; }
// Anchor 6 gives column (6 - 1) % 3 = 2 and row 5 / 3 = 1, which is the right edge, middle.
int Line(int anchor) { return (anchor - 1) / 3; }

int Place(int where, int side, int canvas_side) {
  const int spare = canvas_side - side;
  switch (where) {
    case 0: return 0;
    case 2: return spare;
    // Centring floors the half: spare 3 gives 1, while spare -3 gives -2 rather than -1, so the
    // odd pixel is cut from the left or top.
    default: return spare >= 0 ? spare / 2 : -((-spare + 1) / 2);
  }
}

}  // namespace

Point AnchorOffset(int anchor, PixelSize image, PixelSize canvas) {
  if (!IsValidAnchor(anchor)) anchor = kCentreAnchor;
  return Point{Place(Column(anchor), image.width, canvas.width), Place(Line(anchor), image.height, canvas.height)};
}

Result<PixelSize> ExpandedCanvasSize(PixelSize image, PixelSize add) {
  if (add.width < 0 || add.height < 0) return Fail("an expansion cannot be negative");
  const int64_t w = int64_t{image.width} + add.width, h = int64_t{image.height} + add.height;
  if (w > kMaxImageDimension || h > kMaxImageDimension) return Fail("the canvas would be too large");
  return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

Result<Image> ResizeCanvas(ConstImageView v, PixelSize canvas, int anchor, Bgra fill) {
  if (v.empty()) return Fail("nothing to place");
  const Point at = AnchorOffset(anchor, PixelSize{v.width(), v.height()}, canvas);
  return PlaceOnCanvas(v, canvas.width, canvas.height, at, fill);
}

}  // namespace cv
