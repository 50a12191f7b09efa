#pragma once
// The edge effects on a finished picture, in one routine and always in this order: edges fading to
// white, the cut back to the capture's shapes, torn edges, a frame that follows the outline, a soft
// shadow, the flattening onto the background, and a watermark blended in.
//
// Inside the routine "outside the picture" is alpha 0. Pixels of exactly the key colour count as
// outside: the capture paints that colour where a window or outline has no pixels (rounded
// corners), and the torn strips are cut to it.
#include <cstdint>

#include "core/effects/torn_edge.h"
#include "core/geometry/region.h"
#include "core/image/image.h"

namespace cv::effects {

inline constexpr uint32_t kKeyBlue = 0xB14D11;  // RGB(17, 77, 177), as 0x00BBGGRR

// Watermark anchors, as the position list reads.
enum class WatermarkAnchor : int {
  kTopLeft = 0, kTopCentre = 1, kTopRight = 2, kCentre = 3, kBottomLeft = 4, kBottomCentre = 5, kBottomRight = 6,
};

struct EdgeEffectsOptions {
  // Soft shadow: blur 0 means none.
  int shadow_shift = 0;
  int shadow_blur = 0;
  int shadow_darkness = 7;  // tenths: intensity darkness x 10 %
  // Frame: width 0 means none. Colours are 0x00BBGGRR.
  int frame_width = 0;
  uint32_t frame_colour = 0x0000FF;
  // Fading edges: size in units of 26 pixels; 0 or no sides means none.
  int fade_size = 0;
  int fade_sides = 0;
  // Torn edges: size 0 or no sides means none.
  int torn_size = 0;
  int torn_sides = 0;
  uint64_t seed = 0;  // the preview keeps 0 so the teeth stay put between redraws
  uint32_t key_colour = kKeyBlue;
  uint32_t background = 0xFFFFFF;  // what the result is flattened onto
  // Watermark: none when `watermark` is null or empty, or the opacity is outside 1..10.
  const Image* watermark = nullptr;  // any format; its alpha is kept
  bool watermark_shadow = false;
  int watermark_opacity = 8;  // tenths
  WatermarkAnchor watermark_anchor = WatermarkAnchor::kBottomRight;
  int watermark_x = -35;
  int watermark_y = -35;

  bool AnyEdge() const {
    return shadow_blur > 0 || frame_width > 0 || (fade_size > 0 && fade_sides) || (torn_size > 0 && torn_sides);
  }
};

// The fade length on a width x height picture (0 when the picture is too small or no fade is asked).
int FadeLength(int width, int height, int fade_size);

// Where a w x h watermark's top-left corner goes on a W x H picture, shifts included.
Point WatermarkPosition(WatermarkAnchor anchor, int picture_w, int picture_h, int w, int h, int dx, int dy);

// The whole routine on a colour picture (any format but indexed; alpha is dropped first). `shapes`,
// when given, are the capture's shapes in the picture's coordinates (only pass them when they
// belong to a picture of exactly this size): after fading, what lies outside them is outside again.
// The result is kBgr24 and usually larger than the input.
Result<Image> ApplyEdgeEffects(ConstImageView picture, const EdgeEffectsOptions& o,
                               const geo::Region* shapes = nullptr);

// The editor's way in, which picks one of three paths:
// 1. a picture with real transparency (kBgra32 larger than 2 x 2, some alpha below 200) with the
//    shadow on and the frame off keeps its transparency and gets only the shadow and the watermark;
// 2. with an edge effect on and shapes for its size, the picture is laid through the shapes onto
//    the key blue first, so the outside is known;
// 3. otherwise the routine runs on the picture as it is.
// The key colour is the blue on paths 2 and 3.
Result<Image> ApplyEditorEdgeEffects(ConstImageView picture, EdgeEffectsOptions o, const geo::Region* shapes = nullptr);

// Blends `mark` (any format, alpha kept) into the kBgr24 or kBgra32 `picture` with its top-left
// corner at `at` and the given opacity (0..255); what falls outside is cut off.
void BlendWatermark(ImageView picture, ConstImageView mark, Point at, int opacity255);

}  // namespace cv::effects
