#include "core/effects/soft_shadow.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace cv::effects {

namespace {

int BoxRadius(int radius) { return std::max(1, radius / 2 + 1); }

// One box pass along a line of `n` values `step` apart, from `src` into `dst`.
void BoxLine(const uint8_t* src, uint8_t* dst, int n, ptrdiff_t step, int k) {
  const int window = 2 * k + 1;
  // Fixed-point reciprocal: exact enough for 8-bit values and faster than a division per pixel.
  const uint32_t inv = (1u << 16) / static_cast<uint32_t>(window) + 1;
  uint32_t sum = 0;
  for (int i = 0; i <= std::min(k, n - 1); ++i) sum += src[i * step];
  for (int i = 0; i < n; ++i) {
    dst[i * step] = static_cast<uint8_t>(std::min<uint32_t>(255, (sum * inv) >> 16));
    const int add = i + k + 1;
    const int drop = i - k;
    if (add < n) sum += src[add * step];
    if (drop >= 0) sum -= src[drop * step];
  }
}

}  // namespace

int ShadowReach(int radius) { return radius <= 0 ? 0 : 3 * BoxRadius(radius); }

void BlurMask(ImageView mask, int radius) {
  if (radius <= 0 || mask.empty()) return;
  const int k = BoxRadius(radius);
  const int w = mask.width();
  const int h = mask.height();
  std::vector<uint8_t> a(static_cast<size_t>(std::max(w, h)));
  std::vector<uint8_t> b(a.size());
  for (int y = 0; y < h; ++y) {
    uint8_t* row = mask.row(y);
    // Rows with nothing on them stay empty.
    if (std::all_of(row, row + w, [](uint8_t v) { return v == 0; })) continue;
    BoxLine(row, a.data(), w, 1, k);
    BoxLine(a.data(), b.data(), w, 1, k);
    BoxLine(b.data(), row, w, 1, k);
  }
  // Columns, a band of rows at a time: sums run along y for every column at once.
  const int window = 2 * k + 1;
  const uint32_t inv = (1u << 16) / static_cast<uint32_t>(window) + 1;
  std::vector<uint8_t> tmp(static_cast<size_t>(w) * h);
  std::vector<uint32_t> sums(static_cast<size_t>(w));
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) std::memcpy(&tmp[static_cast<size_t>(y) * w], mask.row(y), w);
    std::fill(sums.begin(), sums.end(), 0u);
    for (int y = 0; y <= std::min(k, h - 1); ++y) {
      const uint8_t* s = &tmp[static_cast<size_t>(y) * w];
      for (int x = 0; x < w; ++x) sums[x] += s[x];
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* d = mask.row(y);
      for (int x = 0; x < w; ++x) d[x] = static_cast<uint8_t>(std::min<uint32_t>(255, (sums[x] * inv) >> 16));
      const int add = y + k + 1;
      const int drop = y - k;
      if (add < h) {
        const uint8_t* s = &tmp[static_cast<size_t>(add) * w];
        for (int x = 0; x < w; ++x) sums[x] += s[x];
      }
      if (drop >= 0) {
        const uint8_t* s = &tmp[static_cast<size_t>(drop) * w];
        for (int x = 0; x < w; ++x) sums[x] -= s[x];
      }
    }
  }
}

Result<Shadowed> AddSoftShadow(ConstImageView bgra, int shift, int radius, int intensity_percent) {
  if (bgra.empty() || bgra.format() != PixelFormat::kBgra32) return Fail("shadow needs a picture with alpha");
  shift = std::max(0, shift);
  radius = std::max(0, radius);
  intensity_percent = std::clamp(intensity_percent, 0, 100);
  const int reach = ShadowReach(radius);
  const int before = std::max(0, reach - shift);
  const int after = reach + shift;
  const int w = bgra.width() + before + after;
  const int h = bgra.height() + before + after;
  auto mask = Image::Create(w, h, PixelFormat::kGray8);
  if (!mask) return Fail(mask.error());
  auto out = Image::Create(w, h, PixelFormat::kBgra32);
  if (!out) return Fail(out.error());
  out->set_resolution(bgra.resolution());
  const int mx = before + shift;
  for (int y = 0; y < bgra.height(); ++y) {
    const uint8_t* s = bgra.row(y);
    uint8_t* m = mask->row(y + mx) + mx;
    for (int x = 0; x < bgra.width(); ++x) m[x] = s[x * 4 + 3];
  }
  BlurMask(mask->view(), radius);
  const uint32_t scale = static_cast<uint32_t>(intensity_percent * 255 / 100);
  for (int y = 0; y < h; ++y) {
    const uint8_t* m = mask->row(y);
    uint8_t* d = out->row(y);
    const int sy = y - before;
    const uint8_t* s = (sy >= 0 && sy < bgra.height()) ? bgra.row(sy) : nullptr;
    for (int x = 0; x < w; ++x, d += 4) {
      const uint32_t shadow = (m[x] * scale + 127) / 255;
      const int sx = x - before;
      const uint8_t* p = (s && sx >= 0 && sx < bgra.width()) ? s + sx * 4 : nullptr;
      const uint32_t a = p ? p[3] : 0;
      if (a == 255) {
        std::memcpy(d, p, 4);
        continue;
      }
      // The picture over black: the shadow only shows through what the picture leaves uncovered.
      const uint32_t under = shadow * (255 - a) / 255;
      const uint32_t total = a + under;
      d[3] = static_cast<uint8_t>(total);
      if (total == 0) {
        d[0] = d[1] = d[2] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(p ? p[c] * a / total : 0);
    }
  }
  return Shadowed{std::move(*out), Point{before, before}};
}

}  // namespace cv::effects
