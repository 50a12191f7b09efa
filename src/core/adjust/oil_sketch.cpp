/*
 * Builds the reduced work copy, the oil-painting filter and a two-stage sketch. WorkCopySize and
 * MakeWorkCopy shrink colour images in which either side passes kWorkCopyLimit. OilPaint puts
 * every pixel in a grey bin once; for each output pixel it then averages the colours of the
 * fullest bin in the pixel's window. PrepareSketch does the expensive part once: it turns the
 * picture into inverted Sobel edge strengths and keeps the alpha when a sampled value is below
 * 255. RenderSketch maps those strengths through a gamma table chosen by amount, for all or part
 * of the picture.
 */
#include "core/adjust/oil_sketch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/adjust/tone_effects.h"
#include "core/image/resample.h"

namespace cv::adjust {

namespace {

bool IsColour(PixelFormat f) { return f == PixelFormat::kBgr24 || f == PixelFormat::kBgra32; }

}  // namespace

WorkSize WorkCopySize(int width, int height) {
  if (width <= kWorkCopyLimit && height <= kWorkCopyLimit) return {width, height};
  // The smaller ratio keeps the proportions: 3000 × 2000 gives 0.4 and 1200 × 800. Each side is
  // kept at least 1, so 24000 × 5 gives 1200 × 1 instead of 0.
  const double scale = std::min(static_cast<double>(kWorkCopyLimit) / width, static_cast<double>(kWorkCopyLimit) / height);
  return {std::clamp(static_cast<int>(std::lround(width * scale)), 1, kWorkCopyLimit),
          std::clamp(static_cast<int>(std::lround(height * scale)), 1, kWorkCopyLimit)};
}

Result<Image> MakeWorkCopy(ConstImageView image) {
  if (!IsColour(image.format())) return Fail("the work copy is made of colour pixels");
  const WorkSize size = WorkCopySize(image.width(), image.height());
  if (size.width == image.width() && size.height == image.height()) return Image::CopyOf(image);
  return Resample(image, size.width, size.height, ResampleFilter::kBilinear);
}

Status OilPaint(ConstImageView src, ImageView dst, int amount, const RowProgress& progress) {
  if (!IsColour(src.format()) || src.format() != dst.format() || src.width() != dst.width() ||
      src.height() != dst.height()) {
    return Fail("oil painting needs two colour images of one size");
  }
  // Amounts outside 1..10 are clamped to the nearest end.
  amount = std::clamp(amount, 1, 10);
  const int width = src.width(), height = src.height();
  const int bpp = BytesPerPixel(src.format());
  constexpr int kBins = 51;
  // The bin of every source pixel, worked out once.
  std::vector<uint8_t> bins(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = src.row(y);
    uint8_t* b = bins.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x, p += bpp) {
      const int grey = GreyLevel(p[2], p[1], p[0]);
      // Grey 255 gives bin 50; grey 128 gives (12800 + 255) / 510 = 25; grey 5 gives 1.
      b[x] = static_cast<uint8_t>((grey * 100 + 255) / 510);  // round(grey * 50 / 255)
    }
  }
  // The window is asymmetric: amount 1 covers x..x+1 (2×2), and amount 5 covers x−2..x+3 (6×6),
  // cut at the edges.
  const int before = amount / 2, after = amount - amount / 2;
  for (int y = 0; y < height; ++y) {
    const int top = std::max(0, y - before), bottom = std::min(height - 1, y + after);
    uint8_t* d = dst.row(y);
    for (int x = 0; x < width; ++x) {
      const int left = std::max(0, x - before), right = std::min(width - 1, x + after);
      // The histograms are rebuilt for every output pixel, so the cost grows with the window area.
      int count[kBins] = {};
      int sum_r[kBins] = {}, sum_g[kBins] = {}, sum_b[kBins] = {};
      for (int yy = top; yy <= bottom; ++yy) {
        const uint8_t* p = src.row(yy) + left * bpp;
        const uint8_t* b = bins.data() + static_cast<size_t>(yy) * width + left;
        for (int xx = left; xx <= right; ++xx, p += bpp, ++b) {
          ++count[*b];
          sum_b[*b] += p[0];
          sum_g[*b] += p[1];
          sum_r[*b] += p[2];
        }
      }
      // The strict comparison keeps the lower bin on ties.
      int best = 0;
      for (int i = 1; i < kBins; ++i) {
        if (count[i] > count[best]) best = i;
      }
      // n is at least 1 because the window always holds the pixel itself.
      const int n = count[best];
      uint8_t* o = d + x * bpp;
      // (2s + n) / (2n) rounds the bin's mean colour to nearest.
      o[0] = static_cast<uint8_t>((2 * sum_b[best] + n) / (2 * n));
      o[1] = static_cast<uint8_t>((2 * sum_g[best] + n) / (2 * n));
      o[2] = static_cast<uint8_t>((2 * sum_r[best] + n) / (2 * n));
      if (bpp == 4) o[3] = src.row(y)[x * 4 + 3];
    }
    if (progress && !progress(y + 1, height)) return Fail("stopped");
  }
  return Status::Ok();
}

Result<SketchBase> PrepareSketch(ConstImageView picture) {
  if (!IsColour(picture.format())) return Fail("the sketch is made of colour pixels");
  const int width = picture.width(), height = picture.height();
  SketchBase base;
  // The alpha is kept when it says something (every third row looked at).
  if (picture.format() == PixelFormat::kBgra32) {
    // Only every third row is probed, across all columns; translucency found only in unprobed rows
    // does not keep the alpha.
    bool translucent = false;
    for (int y = 0; y < height && !translucent; y += 3) {
      const uint8_t* p = picture.row(y);
      for (int x = 0; x < width; ++x) {
        if (p[x * 4 + 3] < 255) {
          translucent = true;
          break;
        }
      }
    }
    if (translucent) {
      // Once translucency is seen, the whole alpha channel is copied.
      auto alpha = Image::Create(width, height, PixelFormat::kGray8);
      if (!alpha) return Fail(alpha.error());
      for (int y = 0; y < height; ++y) {
        const uint8_t* p = picture.row(y);
        uint8_t* a = alpha->row(y);
        for (int x = 0; x < width; ++x) a[x] = p[x * 4 + 3];
      }
      base.alpha = std::move(*alpha);
    }
  }
  // The grey levels with a border of one pixel that repeats the outermost ones.
  const int border = width >= 2 && height >= 2 ? 1 : 0;
  // The border is 1 only when both sides are at least 2; otherwise no pixel has a full 3×3
  // neighbourhood.
  const int gw = width + 2 * border, gh = height + 2 * border;
  std::vector<int> grey;
  try {
    grey.resize(static_cast<size_t>(gw) * gh);
  } catch (const std::bad_alloc&) {
    return Fail("no memory for the sketch");
  }
  const int bpp = BytesPerPixel(picture.format());
  for (int gy = 0; gy < gh; ++gy) {
    // Clamped coordinates copy the outermost pixels into the border.
    const uint8_t* p = picture.row(std::clamp(gy - border, 0, height - 1));
    for (int gx = 0; gx < gw; ++gx) {
      const uint8_t* q = p + std::clamp(gx - border, 0, width - 1) * bpp;
      grey[static_cast<size_t>(gy) * gw + gx] = GreyLevel(q[2], q[1], q[0]);
    }
  }
  auto strokes = Image::Create(width, height, PixelFormat::kGray8);
  if (!strokes) return Fail(strokes.error());
  for (int y = 0; y < height; ++y) {
    uint8_t* out = strokes->row(y);
    const int gy = y + border;
    for (int x = 0; x < width; ++x) {
      const int gx = x + border;
      int v = grey[static_cast<size_t>(gy) * gw + gx];
      // Without a full neighbourhood the strength stays the raw grey, so such pixels come out as
      // 255 − grey.
      if (gx >= 1 && gy >= 1 && gx < gw - 1 && gy < gh - 1) {
        auto g = [&](int dx, int dy) { return grey[static_cast<size_t>(gy + dy) * gw + gx + dx]; };
        // sx is the right column minus the left and sy the lower row minus the upper, each
        // weighted 1, 2, 1. A sharp 0→255 step gives 1020, which divided by 4 is 255 (black
        // stroke); flat areas give 0 (white).
        const int sx = (g(1, -1) + 2 * g(1, 0) + g(1, 1)) - (g(-1, -1) + 2 * g(-1, 0) + g(-1, 1));
        const int sy = (g(-1, 1) + 2 * g(0, 1) + g(1, 1)) - (g(-1, -1) + 2 * g(0, -1) + g(1, -1));
        v = std::min(255, static_cast<int>(std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy) / 4));
      }
      out[x] = static_cast<uint8_t>(255 - v);
    }
  }
  base.strokes = std::move(*strokes);
  return base;
}

double SketchGamma(int amount) {
  static constexpr double kGammas[] = {0.50, 0.40, 0.30, 0.22, 0.19, 0.16, 0.13, 0.10, 0.07, 0.05};
  return kGammas[std::clamp(amount, 1, 10) - 1];
}

std::array<uint8_t, 256> GammaTable(double gamma) {
  std::array<uint8_t, 256> t{};
  // The 0.01 floor keeps 1/gamma finite. Gamma below 1 darkens: gamma 0.5 maps 128 to 255 × 0.502²
  // ≈ 64.
  gamma = std::max(gamma, 0.01);
  for (int i = 0; i < 256; ++i) {
    t[i] = static_cast<uint8_t>(std::clamp(std::lround(255 * std::pow(i / 255.0, 1 / gamma)), 0L, 255L));
  }
  return t;
}

Result<Image> RenderSketch(const SketchBase& base, int amount, Rect area) {
  // An empty area means the whole picture; any area is then clipped to the strokes.
  if (area.empty()) area = base.strokes.view().bounds();
  area = Intersect(area, base.strokes.view().bounds());
  // The alpha is used only when its size matches the strokes.
  const bool alpha = base.alpha && base.alpha->width() == base.strokes.width() && base.alpha->height() == base.strokes.height();
  auto out = Image::Create(area.width, area.height, alpha ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
  if (!out) return out;
  const auto table = GammaTable(SketchGamma(amount));
  const int bpp = alpha ? 4 : 3;
  for (int y = 0; y < area.height; ++y) {
    const uint8_t* s = base.strokes.row(area.y + y) + area.x;
    const uint8_t* a = alpha ? base.alpha->row(area.y + y) + area.x : nullptr;
    uint8_t* d = out->row(y);
    for (int x = 0; x < area.width; ++x, d += bpp) {
      // The same grey goes into all three colour channels.
      d[0] = d[1] = d[2] = table[s[x]];
      if (a) d[3] = a[x];
    }
  }
  return out;
}

}  // namespace cv::adjust
