#pragma once
// Changing the canvas around an image: the nine anchors that say where the image sits, the new
// canvas's size for an absolute size or for amounts added, and the canvas itself.
#include "core/image/image.h"
#include "core/image/resize_fit.h"

namespace cv {

// Anchors, as the 3 x 3 grid of buttons reads: 1 top left, 2 top centre, 3 top right, 4 middle left,
// 5 centre, 6 middle right, 7 bottom left, 8 bottom centre, 9 bottom right.
inline constexpr int kCentreAnchor = 5;
constexpr bool IsValidAnchor(int anchor) { return anchor >= 1 && anchor <= 9; }

// Where the image's top-left corner lands on a canvas of `canvas` size: left / top, centred, or
// right / bottom per the anchor. Negative when the canvas is smaller (that side is cut). Centring
// rounds down: an odd pixel added goes right / below, an odd pixel cut comes off the left / top. An
// invalid anchor counts as the centre.
Point AnchorOffset(int anchor, PixelSize image, PixelSize canvas);

// The canvas of an expansion by `add` (each amount at least 0); an error when a side would pass
// the image limits.
Result<PixelSize> ExpandedCanvasSize(PixelSize image, PixelSize add);

// A canvas of `canvas` size filled with `fill`, with the image placed by the anchor (a smaller
// canvas crops). Indexed images become colour images; alpha is kept.
Result<Image> ResizeCanvas(ConstImageView v, PixelSize canvas, int anchor, Bgra fill);

}  // namespace cv
