/*
 * Builds the spotlight effect on a 24-bit picture. SpotlightWeights turns the selection, a
 * rectangle or a grey mask, into a weight map of the image's size: it pads the selection, blurs it
 * with a radius from SpotlightEdgeRadius and places it at the selection's position. ApplySpotlight
 * then walks every pixel and leaves weight-255 pixels alone. For the others it mixes in a blurred
 * copy, pulls toward black or white and pulls toward grey, each in proportion to how far the
 * weight falls below 255.
 */
#include "core/adjust/spotlight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/adjust/blur_sharpen.h"

namespace cv::adjust {

namespace {

uint8_t Clamp255(long v) { return static_cast<uint8_t>(std::clamp(v, 0L, 255L)); }

}  // namespace

// The base grows in steps with the brightening's strength, and each edge step above 2 adds 4: edge
// 2 at brightening -5 gives 2.0, edge 3 at brightening 0 gives 5.75.
double SpotlightEdgeRadius(int edge, int brightening) {
  const int t = std::abs(brightening);
  const double base = t == 0 ? 1.75 : t == 1 ? 1.875 : t <= 3 ? 1.9375 : t <= 5 ? 2.0 : 2.125;
  return base + 4 * (edge - 2);
}

// Edge 2 gives 39 pixels of room on each side, so the blur can spread outside the selection.
int SpotlightPad(int edge) { return edge * 7 + 25; }

Result<Image> SpotlightWeights(int image_width, int image_height, Rect bounds, ConstImageView mask,
                               const SpotlightOptions& o) {
  if (!mask.empty() && (mask.format() != PixelFormat::kGray8 || mask.width() != bounds.width ||
                        mask.height() != bounds.height)) {
    return Fail("the mask does not match the selection");
  }
  const int pad = SpotlightPad(o.edge);
  // The soft canvas is the selection widened by the pad on all four sides; only its centre is
  // filled from the mask below.
  auto soft = Image::Create(bounds.width + 2 * pad, bounds.height + 2 * pad, PixelFormat::kGray8);
  if (!soft) return soft;
  for (int y = 0; y < bounds.height; ++y) {
    uint8_t* d = soft->row(y + pad) + pad;
    if (mask.empty()) {
      std::fill(d, d + bounds.width, uint8_t{255});
    } else {
      std::copy(mask.row(y), mask.row(y) + bounds.width, d);
    }
  }
  if (Status s = GaussianBlurInPlace(soft->view(), SpotlightEdgeRadius(o.edge, o.brightening)); !s) return Fail(s.error());
  auto weights = Image::Create(image_width, image_height, PixelFormat::kGray8);
  if (!weights) return weights;
  // The soft canvas's rectangle in image coordinates, clipped to the image, so a selection near a
  // border copies only the part that lands inside.
  const Rect place = Intersect(Rect{bounds.x - pad, bounds.y - pad, soft->width(), soft->height()}, weights->view().bounds());
  for (int y = place.y; y < place.y + place.height; ++y) {
    // Converts image coordinates back to canvas coordinates: with bounds.x 10 and pad 39 the
    // canvas starts at column -29, so image column 0 reads canvas column 29.
    const uint8_t* s = soft->row(y - (bounds.y - pad)) + (place.x - (bounds.x - pad));
    std::copy(s, s + place.width, weights->row(y) + place.x);
  }
  return weights;
}

Status ApplySpotlight(ImageView image, Rect bounds, ConstImageView mask, const SpotlightOptions& o) {
  if (image.format() != PixelFormat::kBgr24) return Fail("the spotlight works on 24-bit pixels");
  if (o.changes_nothing() || bounds.empty()) return Status::Ok();
  auto weights = SpotlightWeights(image.width(), image.height(), bounds, mask, o);
  if (!weights) return Fail(weights.error());
  // The blur goes to a separate buffer, so every pixel mixes with the blur of the untouched image
  // rather than with pixels already changed.
  std::optional<Image> blurred;
  if (o.blur > 0) {
    auto b = Image::Create(image.width(), image.height(), PixelFormat::kBgr24);
    if (!b) return Fail(b.error());
    // The sigma is 0.35 per blur step, so blur 10 gives 3.5.
    if (Status s = GaussianBlur(image, b->view(), o.blur * 3.5 / 10); !s) return s;
    blurred = std::move(*b);
  }
  const int t = std::abs(o.brightening);
  const bool lighten = o.brightening > 0;
  for (int y = 0; y < image.height(); ++y) {
    uint8_t* p = image.row(y);
    const uint8_t* w = weights->row(y);
    const uint8_t* bl = blurred ? blurred->row(y) : nullptr;
    for (int x = 0; x < image.width(); ++x, p += 3) {
      // a is the share of the original that survives: 1 inside the selection, falling to 0 outside
      // it.
      const double a = w[x] / 255.0;
      if (w[x] == 255) continue;  // inside the spotlight nothing changes
      if (bl) {
        for (int c = 0; c < 3; ++c) p[c] = Clamp255(std::lround(p[c] * a + bl[x * 3 + c] * (1 - a)));
      }
      if (t > 0) {
        // u runs from 1 - t/10 at weight 0 up to 1 at weight 255. At t 5 outside the selection u
        // is 0.5, so darkening halves each channel and lightening halves its distance from 255; t
        // 10 reaches black or white.
        const double u = (100 - 10.0 * t + 10.0 * t * a) / 100;
        for (int c = 0; c < 3; ++c) {
          p[c] = lighten ? Clamp255(255 - std::lround(u * (255 - p[c]))) : Clamp255(std::lround(u * p[c]));
        }
      }
      if (o.grey) {
        // Each step works on the output of the one before, so the grey is taken from the blurred
        // and brightened colour; the channels then move toward it by 1 - a.
        const double yv = 0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0];
        for (int c = 0; c < 3; ++c) p[c] = Clamp255(std::lround(yv + a * (p[c] - yv)));
      }
    }
  }
  return Status::Ok();
}

}  // namespace cv::adjust
