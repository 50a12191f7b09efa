/*
 * Joins several images into one in three steps the caller runs in order: PrepareJoinImage scales a
 * source and flattens it, with a blurred drop shadow when asked; PlanJoin lays the prepared sizes
 * out along one axis and gives the canvas size, each image's position and each label's corner;
 * ComposeJoin copies the prepared pixels onto a white canvas by that plan.
 */
#include "core/batch/join_images.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/image/resample.h"
#include "core/image/transform.h"

namespace cv {
namespace {

constexpr int kShadowOffset = 3;
constexpr int kShadowRadius = 3;
constexpr uint8_t kShadowGrey = 13;  // black lightened by 95 %: round(5 / 100 * 255)

// Box blur of a mask along rows, in place, three passes: close to a Gaussian of the radius.
void BlurMask(std::vector<uint16_t>& m, int w, int h, int radius) {
  // One buffer sized to the longer side serves both directions; each line is copied into it first,
  // so the running sum reads original values while the line is overwritten.
  std::vector<uint16_t> line(static_cast<size_t>(std::max(w, h)));
  const int span = 2 * radius + 1;
  auto pass = [&](int count, int length, auto at) {
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = at(k, i);
      int sum = 0;
      // Positions past either end read the nearest edge pixel; the window is 2 * radius + 1 wide,
      // 7 for radius 3.
      for (int i = -radius; i <= radius; ++i) sum += line[static_cast<size_t>(std::clamp(i, 0, length - 1))];
      for (int i = 0; i < length; ++i) {
        // Each output is the window's mean rounded to nearest; the window then slides by adding
        // the next pixel and dropping the oldest.
        at(k, i) = static_cast<uint16_t>((sum + span / 2) / span);
        sum += line[static_cast<size_t>(std::min(i + radius + 1, length - 1))];
        sum -= line[static_cast<size_t>(std::max(i - radius, 0))];
      }
    }
  };
  for (int round = 0; round < 3; ++round) {
    pass(h, w, [&](int y, int x) -> uint16_t& { return m[static_cast<size_t>(y) * w + x]; });
    pass(w, h, [&](int x, int y) -> uint16_t& { return m[static_cast<size_t>(y) * w + x]; });
  }
}

// The image on white, with a soft shadow from its silhouette below and to the right of it.
Result<Image> WithShadow(ConstImageView v) {
  // The image sits kJoinShadowBefore pixels in from the top and left, and the rest of the growth
  // lies after it.
  const int w = v.width() + kJoinShadowGrowth;
  const int h = v.height() + kJoinShadowGrowth;
  auto out = Image::Create(w, h, PixelFormat::kBgr24);
  if (!out) return Fail(out.error());
  // The image's colours weighted by its alpha (laid on black), so that the shadow can show through.
  auto colour = Flatten(v, Bgra{0, 0, 0, 255});
  if (!colour) return Fail(colour.error());
  // The silhouette: the image's alpha (opaque when it has none), moved by the shadow's offset.
  std::vector<uint16_t> mask(static_cast<size_t>(w) * h, 0);
  // Formats other than kBgra32 and kIndexed8 keep every pixel opaque, as does an indexed pixel
  // whose index is outside the palette.
  std::vector<uint8_t> alpha(static_cast<size_t>(v.width()) * v.height(), 255);
  if (v.format() == PixelFormat::kBgra32) {
    for (int y = 0; y < v.height(); ++y) {
      const uint8_t* row = v.row(y);
      for (int x = 0; x < v.width(); ++x) alpha[static_cast<size_t>(y) * v.width() + x] = row[x * 4 + 3];
    }
  } else if (v.format() == PixelFormat::kIndexed8) {
    const Palette& pal = v.palette();
    for (int y = 0; y < v.height(); ++y) {
      const uint8_t* row = v.row(y);
      for (int x = 0; x < v.width(); ++x) {
        alpha[static_cast<size_t>(y) * v.width() + x] = row[x] < pal.size() ? pal[row[x]].a : 255;
      }
    }
  }
  for (int y = 0; y < v.height(); ++y) {
    for (int x = 0; x < v.width(); ++x) {
      // The silhouette lands kShadowOffset pixels right of and below the image's own place before
      // it is blurred.
      const int mx = x + kJoinShadowBefore + kShadowOffset;
      const int my = y + kJoinShadowBefore + kShadowOffset;
      if (mx < w && my < h) mask[static_cast<size_t>(my) * w + mx] = alpha[static_cast<size_t>(y) * v.width() + x];
    }
  }
  BlurMask(mask, w, h, kShadowRadius);
  // Shadow over white, then the image over that.
  for (int y = 0; y < h; ++y) {
    uint8_t* row = out->row(y);
    const int iy = y - kJoinShadowBefore;
    for (int x = 0; x < w; ++x) {
      const int s = mask[static_cast<size_t>(y) * w + x];
      // The blurred coverage s (0..255) darkens white towards kShadowGrey: s = 255 gives 255 - 242
      // = 13, s = 0 leaves 255.
      int base = 255 - ((255 - kShadowGrey) * s + 127) / 255;
      const int ix = x - kJoinShadowBefore;
      uint8_t* px = row + x * 3;
      if (ix >= 0 && iy >= 0 && ix < v.width() && iy < v.height()) {
        const int a = alpha[static_cast<size_t>(iy) * v.width() + ix];
        const uint8_t* c = colour->row(iy) + ix * 3;
        // The colour laid on black plus the shadow scaled by the image's transparency: a = 255
        // shows the colour alone, a = 0 the shadow alone.
        for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(std::min(255, c[k] + (base * (255 - a) + 127) / 255));
      } else {
        px[0] = px[1] = px[2] = static_cast<uint8_t>(base);
      }
    }
  }
  return out;
}

}  // namespace

JoinOptions NormalisedJoinOptions(JoinOptions o) {
  if (o.size < 5 || o.size > 10000) o.size = 800;
  if (o.distance < 0 || o.distance > 100) o.distance = 20;
  return o;
}

int JoinLabelBand(const JoinOptions& o) {
  if (!o.numbers) return 0;
  if (!o.horizontal) return o.shadow ? 16 : 21;
  int band = o.shadow ? 12 : 21;
  // Left to right, the distance is taken off the band, down to 0: with the shadow, distance 5
  // gives 7 and distance 20 gives 0.
  if (o.distance > 0) band = std::max(0, band - o.distance);
  return band;
}

int JoinTargetSize(const JoinOptions& o) {
  int t = std::max(5, o.size);
  if (o.shadow && t > 25) t -= kJoinShadowGrowth;
  const int band = JoinLabelBand(o);
  if (o.horizontal && band > 0) t = std::max(5, t - band);
  t -= 2 * o.distance;
  // Example: size 800 left to right, with shadow and numbers, distance 5: 800 - 21 = 779, minus
  // the band 7 gives 772, minus 10 gives 762; the shadowed image is then 783 high and the canvas
  // 783 + 7 + 10 = 800.
  return std::max(5, t);
}

Result<Image> PrepareJoinImage(ConstImageView source, const JoinOptions& o) {
  if (source.empty()) return Fail("empty image");
  Image scaled;
  ConstImageView v = source;
  if (o.resize) {
    const int t = JoinTargetSize(o);
    // The height is brought to the target left to right, the width top to bottom; the other side
    // keeps the aspect ratio, at least 1 pixel. Example: 1000 x 500 with target 762 left to right
    // becomes 1524 x 762.
    const int side = o.horizontal ? source.height() : source.width();
    if (side != t) {
      const double k = static_cast<double>(t) / side;
      const int other = std::max(1, static_cast<int>(std::lround((o.horizontal ? source.width() : source.height()) * k)));
      auto r = o.horizontal ? Resample(source, other, t, ResampleFilter::kLanczos3)
                            : Resample(source, t, other, ResampleFilter::kLanczos3);
      if (!r) return Fail(r.error());
      scaled = std::move(*r);
      // scaled owns the pixels v now views, so it has to live until v is last used below.
      v = scaled.view();
    }
  }
  if (o.shadow) return WithShadow(v);
  return Flatten(v, Bgra{255, 255, 255, 255});
}

JoinPlan PlanJoin(const std::vector<PixelSize>& prepared, const JoinOptions& o,
                  const std::function<PixelSize(int n)>& label_size) {
  JoinPlan plan;
  plan.horizontal = o.horizontal;
  const int d = o.distance;
  const int band = JoinLabelBand(o);
  const int count = static_cast<int>(prepared.size());
  int p = 0;
  int length = 0;  // the canvas along the joining direction
  int across = 0;  // the largest image across it
  for (int i = 0; i < count; ++i) {
    const PixelSize s = prepared[static_cast<size_t>(i)];
    // p runs along the join; the first image gets no gap but the outer margin d before it, and the
    // last adds d after it.
    const int gap = i == 0 ? 0 : d;
    p += gap;
    // With the shadow, each later image at least 7 wide has its first 7 columns or rows left out
    // and is drawn 7 closer to the one before; the test reads the width in both directions.
    const int overlap = o.shadow && p > 0 && s.width > 6 ? 7 : 0;
    JoinPlacement place;
    place.hidden = overlap;
    const int extent = o.horizontal ? s.width : s.height + band;
    length += extent + gap - overlap;
    if (i == 0) {
      length += d;
      p += d;
    }
    // Example, left to right without shadow, d 20, widths 100 and 150: the images start at 20 and
    // 140, and the canvas is 20 + 100 + 20 + 150 + 20 = 310 wide.
    if (i == count - 1) length += d;
    across = std::max(across, o.horizontal ? s.height : s.width);
    place.at = o.horizontal ? Point{p, band + d} : Point{d, p + band};
    if (o.numbers) {
      const PixelSize text = label_size ? label_size(i + 1) : PixelSize{};
      if (o.horizontal) {
        place.label.x = o.shadow ? (i == 0 ? p + 9 : p + 3) : p;
        place.label.y = o.shadow ? std::max(3, band + d - text.height) : std::max(3, band + d - text.height - 8);
      } else {
        // Top to bottom, the label's right edge sits at d (8 further right with the shadow), but
        // its left edge stays at least 10 (shadow) or 2 from the canvas edge.
        place.label.x = std::max(o.shadow ? 10 : 2, d - text.width + (o.shadow ? 8 : 0));
        place.label.y = o.shadow ? (i == 0 ? p + 7 : p) : p + 4;
      }
    }
    plan.placements.push_back(place);
    p += extent - overlap;
  }
  if (count > 0) {
    // With no images the plan keeps its default canvas and no placements, which ComposeJoin
    // refuses.
    plan.canvas = o.horizontal ? PixelSize{length, across + band + 2 * d} : PixelSize{across + 2 * d, length};
  }
  return plan;
}

Result<Image> ComposeJoin(const std::vector<Image>& prepared, const JoinPlan& plan) {
  if (prepared.empty() || prepared.size() != plan.placements.size()) return Fail("nothing to join");
  auto canvas = Image::Create(plan.canvas.width, plan.canvas.height, PixelFormat::kBgr24);
  if (!canvas) return Fail(canvas.error());
  std::memset(canvas->pixels(), 255, canvas->size_bytes());
  const bool horizontal = plan.horizontal;
  for (size_t i = 0; i < prepared.size(); ++i) {
    const Image& img = prepared[i];
    const JoinPlacement& place = plan.placements[i];
    // The hidden start: rows for a vertical join, columns for a horizontal one.
    const int skip_x = horizontal ? place.hidden : 0;
    const int skip_y = horizontal ? 0 : place.hidden;
    for (int y = skip_y; y < img.height(); ++y) {
      const int cy = place.at.y + (y - skip_y);
      if (cy < 0 || cy >= canvas->height()) continue;
      // x0 and x1 are image columns clipped to the canvas; the copy lands at place.at.x + x0 -
      // skip_x, so hidden columns move the image back by their count.
      const int x0 = std::max(skip_x, -place.at.x + skip_x);
      const int x1 = std::min(img.width(), canvas->width() - place.at.x + skip_x);
      if (x1 <= x0) continue;
      // Rows are copied three bytes a pixel; where images overlap, the later one is drawn over the
      // earlier.
      std::memcpy(canvas->row(cy) + static_cast<size_t>(place.at.x + x0 - skip_x) * 3, img.row(y) + static_cast<size_t>(x0) * 3,
                  static_cast<size_t>(x1 - x0) * 3);
    }
  }
  return canvas;
}

}  // namespace cv
