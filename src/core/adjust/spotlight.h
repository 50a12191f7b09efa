#pragma once
// The spotlight: the selected area stays as it is while the rest of the picture is darkened or
// lightened, blurred and turned grey, through a soft edge.
#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::adjust {

struct SpotlightOptions {
  int edge = 2;         // edge softness 2..10
  int brightening = -5; // -10..10, negative values darken
  int blur = 0;         // background blur 0..10
  bool grey = false;    // background turned grey
  // OK with no brightening, no blur and no grey changes nothing.
  bool changes_nothing() const { return brightening == 0 && blur < 1 && !grey; }
};

// The radius the selection's edge is softened with.
double SpotlightEdgeRadius(int edge, int brightening);
// How far the softened mask reaches beyond the selection: edge x 7 + 25.
int SpotlightPad(int edge);

// The weight map (kGray8 of the image's size): 255 inside the selection, falling off through the
// soft edge to 0. `mask` is kGray8 of `bounds`' size, or empty for a plain rectangle.
Result<Image> SpotlightWeights(int image_width, int image_height, Rect bounds, ConstImageView mask,
                               const SpotlightOptions& o);

// The whole effect on a kBgr24 image.
Status ApplySpotlight(ImageView image, Rect bounds, ConstImageView mask, const SpotlightOptions& o);

}  // namespace cv::adjust
