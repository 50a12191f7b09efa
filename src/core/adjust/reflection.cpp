#include "core/adjust/reflection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace cv::adjust {

int DistanceGap(int height, int distance) { return distance >= 1 ? height * distance / 200 : 0; }

int ReflectionLength(int size, int distance) {
  if (distance <= 0) return size;
  const double half = distance / 2.0;
  return std::min(100, static_cast<int>((size + half) / (half + 100) * 100));
}

int MirrorAlpha(int y, int height, int size, int a, int opacity255) {
  const int r0 = (100 - size) * height / 100;
  const int r1 = height - 1;
  if (y < r0 || y > r1) return 0;
  // A single reflected row (a short picture at a small size) has no fade to spread over.
  if (r1 == r0) return a * opacity255 / 255;
  return static_cast<int>(static_cast<double>(y - r0) * a / (r1 - r0) * opacity255 / 255);
}

Result<Image> WithGap(ConstImageView picture, int gap, Bgra background) {
  auto out = Image::Create(picture.width(), picture.height() + std::max(0, gap), PixelFormat::kBgra32);
  if (!out) return out;
  for (int y = 0; y < out->height(); ++y) {
    uint8_t* d = out->row(y);
    for (int x = 0; x < out->width(); ++x) {
      const Bgra c = y < picture.height() ? PixelAt(picture, x, y) : Bgra{background.b, background.g, background.r, 255};
      d[x * 4] = c.b, d[x * 4 + 1] = c.g, d[x * 4 + 2] = c.r, d[x * 4 + 3] = c.a;
    }
  }
  return out;
}

Result<Image> ProjectReflection(ConstImageView picture, int height, const ReflectionOptions& o) {
  if (picture.format() != PixelFormat::kBgra32 || picture.empty()) return Fail("the reflection needs a kBgra32 picture");
  const int w = picture.width(), h2 = picture.height();  // h2 = H' (with the gap)
  height = std::clamp(height, 1, h2);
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
  const int p = std::max(1, static_cast<int>(std::lround(h2 * max_k)));  // projected picture height
  auto canvas = Image::Create(out_w, 2 * p, PixelFormat::kBgra32);
  if (!canvas) return canvas;
  for (int y = 0; y < canvas->height(); ++y) {
    uint8_t* row = canvas->row(y);
    for (int x = 0; x < out_w; ++x) row[x * 4] = o.background.b, row[x * 4 + 1] = o.background.g, row[x * 4 + 2] = o.background.r, row[x * 4 + 3] = 0;
  }
  const int opacity255 = o.opacity * 255 / 100;
  const double centre_y = p / 2.0;
  for (int u = 0; u < out_w; ++u) {
    // The picture column under output column u (inverse of the projection).
    const double pu = left + u + 0.5;
    const double denom = c * d - pu * s;
    if (std::fabs(denom) < 1e-9) continue;
    const double xc = pu * d / denom;
    const int sx = static_cast<int>(std::floor(xc + half_w));
    if (sx < 0 || sx >= w) continue;
    const double k = scale(xc);
    const double top = centre_y - k * h2 / 2, bottom = centre_y + k * h2 / 2;
    for (int y = std::max(0, static_cast<int>(std::floor(top))); y < std::min(2 * p, static_cast<int>(std::ceil(bottom + k * h2))); ++y) {
      const double py = y + 0.5;
      uint8_t* out = canvas->row(y) + u * 4;
      if (py < bottom) {
        if (py < top) continue;
        const int sy = std::clamp(static_cast<int>((py - top) / k), 0, h2 - 1);
        const uint8_t* src = picture.row(sy) + sx * 4;
        out[0] = src[0], out[1] = src[1], out[2] = src[2], out[3] = 255;
      } else {
        // Mirrored: the row next to the bottom edge comes from the picture's last row.
        const int sy = std::clamp(h2 - 1 - static_cast<int>((py - bottom) / k), 0, h2 - 1);
        const uint8_t* src = picture.row(sy) + sx * 4;
        const int alpha = MirrorAlpha(sy, height, o.size, src[3], opacity255);
        out[0] = src[0], out[1] = src[1], out[2] = src[2], out[3] = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
      }
    }
  }
  const int z = ReflectionLength(o.size, o.distance);
  if (z >= 0 && z <= 99) {
    const int cut = std::max(1, static_cast<int>(p + z * p / 100.0) - 1);
    if (cut < canvas->height()) {
      auto cropped = Image::CopyOf(canvas->view(Rect{0, 0, out_w, cut}));
      if (!cropped) return cropped;
      return std::move(*cropped);
    }
  }
  return canvas;
}

}  // namespace cv::adjust
