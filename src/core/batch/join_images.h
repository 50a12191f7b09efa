#pragma once
// Joining images into one: stacked from top to bottom or placed from left to right, optionally
// scaled to a common width or height, with spacing and outer margins, a soft shadow under each
// image, and room for "1.", "2.", ... labels. The labels' text is drawn by the caller, at the places
// the plan gives, since fonts are the platform's.
#include <functional>
#include <vector>

#include "core/base/result.h"
#include "core/image/image.h"
#include "core/image/resize_fit.h"

namespace cv {

struct JoinOptions {
  bool horizontal = false;  // false: top to bottom
  bool shadow = false;
  bool numbers = false;
  bool resize = false;
  int size = 800;      // the common width (top to bottom) or height (left to right), 5..10000
  int distance = 20;   // spacing and outer margin, 0..100
};

// Stored values outside their ranges replaced: a size outside 5..10000 by 800, a distance outside
// 0..100 by 20.
JoinOptions NormalisedJoinOptions(JoinOptions o);

// The band left above (top to bottom) or over (left to right) each image for its label; 0 without
// numbers.
int JoinLabelBand(const JoinOptions& o);
// The width (top to bottom) or height (left to right) every image is scaled to when resizing.
int JoinTargetSize(const JoinOptions& o);

// How much the shadow grows an image on each axis: 10 before, 11 after.
inline constexpr int kJoinShadowBefore = 10;
inline constexpr int kJoinShadowGrowth = 21;

// One image made ready: scaled to the common size (Lanczos, three lobes) when resizing, and with
// its shadow (flattened onto white) when the shadow is on. Always kBgr24.
Result<Image> PrepareJoinImage(ConstImageView source, const JoinOptions& o);

struct JoinPlacement {
  Point at;         // where the image's visible part starts on the canvas
  int hidden = 0;   // rows (top to bottom) or columns (left to right) of the image left out at its start
  Point label;      // the label's top-left corner
};

struct JoinPlan {
  bool horizontal = false;
  PixelSize canvas;
  std::vector<JoinPlacement> placements;
};

// The canvas and the places of prepared images of the given sizes. `label_size(n)` measures the
// text "n." (only asked for when numbers are on).
JoinPlan PlanJoin(const std::vector<PixelSize>& prepared, const JoinOptions& o,
                  const std::function<PixelSize(int n)>& label_size);

// The prepared images drawn onto a white canvas by the plan (no labels). An error when the canvas
// cannot be made (too large).
Result<Image> ComposeJoin(const std::vector<Image>& prepared, const JoinPlan& plan);

}  // namespace cv
