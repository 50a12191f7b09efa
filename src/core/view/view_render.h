#pragma once
// Paints part of a zoomed image view into a pixel buffer: the image at the view's zoom, the
// background (a colour or a chessboard) around it and under transparent pixels, and a selection
// with the area outside it dimmed and a dashed outline.
//
// Every output pixel is worked out on its own from the view mapping, so painting a strip after a
// scroll gives exactly the pixels a full repaint would. Below 100 % the colours of the image pixels
// a screen pixel covers are averaged (at most 4 x 4 samples: fast, and smooth enough for text);
// from 100 % up each screen pixel takes the one image pixel under it.
#include <cstdint>

#include "core/image/image.h"
#include "core/view/view_mapping.h"

namespace cv::view {

struct SelectionOverlay {
  IntRect bounds;             // image pixels; empty means no selection
  ConstImageView mask;        // optional kGray8 the size of `bounds`: >= 128 is inside
  bool dim_outside = true;    // the image outside the selection at 70 % brightness
  bool outline = true;        // black and white dashes along the border
  int dash_phase = 0;         // shifts the dashes (animation)
};

struct RenderOptions {
  Bgra background = Rgb(200, 200, 200);
  bool chessboard = false;
  int chess_square = 8;  // screen pixels
  Bgra chess_light = Rgb(255, 255, 255);
  Bgra chess_dark = Rgb(204, 204, 204);
  bool smooth_reduction = true;  // average when the zoom is below 100
  const SelectionOverlay* selection = nullptr;
};

// The background colour of client pixel (x, y) for a view whose content origin is `m`'s.
Bgra BackgroundAt(const ViewMapping& m, const RenderOptions& options, int x, int y);

// Paints client rectangle `area` of the view described by `m` into `out`, which must be kBgra32
// (alpha bytes set to 255) and at least `area`'s size; out's pixel (0, 0) is client pixel
// (area.left, area.top). `image` may be kGray8, kIndexed8, kBgr24 or kBgra32, and must have the
// mapping's size (an empty view paints only the background).
void RenderView(ConstImageView image, const ViewMapping& m, const IntRect& area, const RenderOptions& options,
                ImageView out);

}  // namespace cv::view
