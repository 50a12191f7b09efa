/*
 * Renders a picture with a mirrored, fading reflection below it, optionally turned about a
 * vertical axis in perspective. RenderReflection adds a background-coloured gap and blends
 * translucent pixels onto the background. It may then upsample by k, project through
 * ProjectReflection, flatten, trim background columns at the right, and downsample by k again.
 * ProjectReflection maps each output column back to a picture column and draws it scaled by that
 * column's perspective factor. Below it goes the mirror, with alpha from MirrorAlpha, and the
 * canvas is then cut to the reflection length. The other helpers size the gap, the reflection, a
 * reduced preview and the supersampling factor.
 */
#include "core/adjust/reflection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/image/resample.h"
#include "core/image/transform.h"

namespace cv::adjust {

// A 400-row picture at distance 50 gets a 100-row gap; distances below 1 give none.
int DistanceGap(int height, int distance) { return distance >= 1 ? height * distance / 200 : 0; }

int ReflectionLength(int size, int distance) {
  // Size 50 at distance 20 gives half 10 and 60 / 110 × 100 → 54; results are capped at 100.
  if (distance <= 0) return size;
  const double half = distance / 2.0;
  return std::min(100, static_cast<int>((size + half) / (half + 100) * 100));
}

int MirrorAlpha(int y, int height, int size, int a, int opacity255) {
  // The mirror covers rows r0..height−1: size 30 of 200 rows gives r0 = 140, with alpha rising
  // from 0 there to the pixel's alpha at row 199, scaled by opacity.
  const int r0 = (100 - size) * height / 100;
  const int r1 = height - 1;
  if (y < r0 || y > r1) return 0;
  // A single reflected row (a short picture at a small size) has no fade to spread over.
  if (r1 == r0) return a * opacity255 / 255;
  return static_cast<int>(static_cast<double>(y - r0) * a / (r1 - r0) * opacity255 / 255);
}

Result<Image> WithGap(ConstImageView picture, int gap, Bgra background) {
  // A negative gap counts as 0; the result is always kBgra32.
  auto out = Image::Create(picture.width(), picture.height() + std::max(0, gap), PixelFormat::kBgra32);
  if (!out) return out;
  for (int y = 0; y < out->height(); ++y) {
    uint8_t* d = out->row(y);
    for (int x = 0; x < out->width(); ++x) {
      // Gap rows are the opaque background colour.
      const Bgra c = y < picture.height() ? PixelAt(picture, x, y) : Bgra{background.b, background.g, background.r, 255};
      d[x * 4] = c.b, d[x * 4 + 1] = c.g, d[x * 4 + 2] = c.r, d[x * 4 + 3] = c.a;
    }
  }
  return out;
}

Result<Image> ProjectReflection(ConstImageView picture, int height, const ReflectionOptions& o) {
  if (picture.format() != PixelFormat::kBgra32 || picture.empty()) return Fail("the reflection needs a kBgra32 picture");
  const int w = picture.width(), h2 = picture.height();  // h2 = H' (with the gap)
  // height is the rows the mirror fade is measured over, limited to 1..h2.
  height = std::clamp(height, 1, h2);
  // For |θ| ≤ 84° and |xc| ≤ w/2, d + xc·sinθ stays at least w(1 − 0.5 sin 84°), which is above 0,
  // so project and scale never divide by zero.
  const double theta = std::clamp(o.turn, -84, 84) * std::numbers::pi / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  const double d = w;  // the viewer one picture width away
  const double half_w = w / 2.0;
  // Where the two vertical edges land, and how much each shrinks or grows.
  auto project = [&](double xc) { return xc * c * d / (d + xc * s); };
  auto scale = [&](double xc) { return d / (d + xc * s); };
  const double left = project(-half_w), right = project(half_w);
  const int out_w = std::max(1, static_cast<int>(std::ceil(right - left)));
  const double max_k = std::max(scale(-half_w), scale(half_w));
  // The canvas is 2p tall, picture above and mirror below, sized by the larger edge scale so the
  // taller edge fits.
  const int p = std::max(1, static_cast<int>(std::lround(h2 * max_k)));  // projected picture height
  auto canvas = Image::Create(out_w, 2 * p, PixelFormat::kBgra32);
  if (!canvas) return canvas;
  for (int y = 0; y < canvas->height(); ++y) {
    uint8_t* row = canvas->row(y);
    // Untouched canvas pixels are transparent until the later flattening.
    for (int x = 0; x < out_w; ++x) row[x * 4] = o.background.b, row[x * 4 + 1] = o.background.g, row[x * 4 + 2] = o.background.r, row[x * 4 + 3] = 0;
  }
  // Opacity is converted from percent: 50 gives 127.
  const int opacity255 = o.opacity * 255 / 100;
  const double centre_y = p / 2.0;
  for (int u = 0; u < out_w; ++u) {
    // The picture column under output column u (inverse of the projection).
    const double pu = left + u + 0.5;
    const double denom = c * d - pu * s;
    if (std::fabs(denom) < 1e-9) continue;
    // Solving pu = xc·c·d / (d + xc·s) for xc gives pu·d / (c·d − pu·s).
    const double xc = pu * d / denom;
    const int sx = static_cast<int>(std::floor(xc + half_w));
    if (sx < 0 || sx >= w) continue;
    const double k = scale(xc);
    // Each column is centred on p/2 with height k·h2; the mirror spans another k·h2 below
    // `bottom`.
    const double top = centre_y - k * h2 / 2, bottom = centre_y + k * h2 / 2;
    for (int y = std::max(0, static_cast<int>(std::floor(top))); y < std::min(2 * p, static_cast<int>(std::ceil(bottom + k * h2))); ++y) {
      const double py = y + 0.5;
      uint8_t* out = canvas->row(y) + u * 4;
      if (py < bottom) {
        if (py < top) continue;
        // The source row is the distance from the column's top, divided by the column's scale.
        const int sy = std::clamp(static_cast<int>((py - top) / k), 0, h2 - 1);
        const uint8_t* src = picture.row(sy) + sx * 4;
        out[0] = src[0], out[1] = src[1], out[2] = src[2], out[3] = 255;
      } else {
        // Mirrored: the row next to the bottom edge comes from the picture's last row.
        const int sy = std::clamp(h2 - 1 - static_cast<int>((py - bottom) / k), 0, h2 - 1);
        const uint8_t* src = picture.row(sy) + sx * 4;
        // sy indexes picture rows, so rows nearer the picture's bottom get more alpha.
        const int alpha = MirrorAlpha(sy, height, o.size, src[3], opacity255);
        out[0] = src[0], out[1] = src[1], out[2] = src[2], out[3] = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
      }
    }
  }
  const int z = ReflectionLength(o.size, o.distance);
  if (z >= 0 && z <= 99) {
    // The reflection length z keeps z percent of p below the picture: p 300 with z 54 cuts at 300
    // + 162 − 1 = 461. A z of 100 keeps the whole canvas.
    const int cut = std::max(1, static_cast<int>(p + z * p / 100.0) - 1);
    if (cut < canvas->height()) {
      auto cropped = Image::CopyOf(canvas->view(Rect{0, 0, out_w, cut}));
      if (!cropped) return cropped;
      return std::move(*cropped);
    }
  }
  return canvas;
}

geo::Size ReflectionReducedSize(int width, int height) {
  // Non-positive sizes give 1 × 1.
  if (width <= 0 || height <= 0) return {1, 1};
  // The size is fitted into 1024 × 768 either way: 2048 × 1024 gives 1024 × 512, and 512 × 384 is
  // enlarged to 1024 × 768.
  const double scale = std::min(1024.0 / width, 768.0 / height);
  return {std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale)))};
}

int ReflectionSupersampling(int turn, int64_t pixels, bool reduced) {
  // With no turn, project and scale are the identity, so there is nothing to smooth.
  if (turn == 0) return 1;
  if (reduced) return 4;
  // Up to 1,000,000 pixels give 4, up to 2,000,000 give 3, up to 3,000,000 give 2, and more give
  // 1.
  if (pixels < 1000001) return 4;
  if (pixels < 2000001) return 3;
  if (pixels < 3000001) return 2;
  return 1;
}

namespace {

// Every column of x in the kBgr24 image is the background colour.
bool ColumnIsBackground(const Image& img, int x, Bgra bg) {
  for (int y = 0; y < img.height(); ++y) {
    const uint8_t* p = img.row(y) + x * 3;
    if (p[0] != bg.b || p[1] != bg.g || p[2] != bg.r) return false;
  }
  return true;
}

}  // namespace

Result<Image> RenderReflection(ConstImageView prepared, const ReflectionOptions& o, int k, bool reduced) {
  if (prepared.empty()) return Fail("no picture");
  // k below 1 is treated as 1.
  k = std::max(1, k);
  const Bgra bg{o.background.b, o.background.g, o.background.r, 255};
  auto work = WithGap(prepared, DistanceGap(prepared.height(), o.distance), bg);
  if (!work) return work;
  // The projection draws the picture opaque: what was see-through shows the background.
  for (int y = 0; y < work->height(); ++y) {
    uint8_t* p = work->row(y);
    for (int x = 0; x < work->width(); ++x, p += 4) {
      const int a = p[3];
      if (a == 255) continue;
      if (a == 0) {
        p[0] = bg.b, p[1] = bg.g, p[2] = bg.r;
      } else {
        // The blend divides by 256: alpha 128 over background 0 turns 200 into 100.
        p[0] = static_cast<uint8_t>(bg.b + (p[0] - bg.b) * a / 256);
        p[1] = static_cast<uint8_t>(bg.g + (p[1] - bg.g) * a / 256);
        p[2] = static_cast<uint8_t>(bg.r + (p[2] - bg.r) * a / 256);
      }
      p[3] = 255;
    }
  }
  // The fade height is the picture without the gap, scaled by k along with the image.
  int height = prepared.height();
  // Upsampling happens only when k > 1 and the render is not reduced.
  if (k > 1 && !reduced) {
    auto big = Resample(work->view(), work->width() * k, work->height() * k, ResampleFilter::kLanczos3);
    if (!big) return big;
    work = std::move(big);
    height *= k;
  }
  auto projected = ProjectReflection(work->view(), height, o);
  if (!projected) return projected;
  auto flat = Flatten(projected->view(), bg);
  if (!flat) return flat;
  int width = flat->width();
  // At most two background columns are trimmed from the right, and never below a width of 2.
  for (int cut = 0; cut < 2 && width > 2 && ColumnIsBackground(*flat, width - 1, bg); ++cut) --width;
  if (width != flat->width()) {
    auto trimmed = Crop(flat->view(), Rect{0, 0, width, flat->height()});
    if (!trimmed) return trimmed;
    flat = std::move(trimmed);
  }
  if (k > 1) {
    // Each side is divided by k, keeping at least 1 pixel.
    return Resample(flat->view(), std::max(1, flat->width() / k), std::max(1, flat->height() / k), ResampleFilter::kLanczos3);
  }
  return flat;
}

}  // namespace cv::adjust
