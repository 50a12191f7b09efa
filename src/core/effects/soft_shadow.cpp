/*
 * Builds a soft shadow from an alpha shape. ShadowRoom sizes the margins a shadow needs;
 * ShadowMask copies the content's alpha, moved by the shift, into a canvas-sized mask; BlurMask
 * blurs it with three box passes along rows and three down columns. AddSoftShadow ties these
 * together on a grown kBgra32 canvas and lays each pixel over the mask with OverShadow. The blur
 * reaches three box radii, which is what ShadowRoom reserves.
 */
#include "core/effects/soft_shadow.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace cv::effects {

namespace {

// Radius 6 gives a box radius of 4 and a window of 9; any radius below 2 gives 1.
int BoxRadius(int radius) { return std::max(1, radius / 2 + 1); }

// One box pass along a line of `n` values `step` apart, from `src` into `dst`.
void BoxLine(const uint8_t* src, uint8_t* dst, int n, ptrdiff_t step, int k) {
  // `src` and `dst` must be different buffers: src[i - k] is read after dst[i - k] would have been
  // written.
  const int window = 2 * k + 1;
  // Fixed-point reciprocal: exact enough for 8-bit values and faster than a division per pixel.
  const uint32_t inv = (1u << 16) / static_cast<uint32_t>(window) + 1;
  uint32_t sum = 0;
  // Values past either end count as 0 while the divisor stays the full window, so the blur fades
  // out toward the line's ends.
  for (int i = 0; i <= std::min(k, n - 1); ++i) sum += src[i * step];
  for (int i = 0; i < n; ++i) {
    // With window 9, inv is 65536 / 9 + 1 = 7282; nine 255s sum to 2295 and 2295 * 7282 >> 16 =
    // 255, where 7281 would give 254. The min keeps any overshoot within a byte.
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
    // The passes go row to a, a to b, b back to row, since BoxLine cannot work in place.
    BoxLine(row, a.data(), w, 1, k);
    BoxLine(a.data(), b.data(), w, 1, k);
    BoxLine(b.data(), row, w, 1, k);
  }
  // Columns: sums run down every column at once. Row y is overwritten once it is summed; the
  // rows still to be taken off later are kept in a ring of k + 1 rows.
  const int window = 2 * k + 1;
  const uint32_t inv = (1u << 16) / static_cast<uint32_t>(window) + 1;
  const int ring_rows = k + 1;
  // At row y, row y is saved before it is overwritten and row y - k is taken off from its slot;
  // with k + 1 slots that row is still there. Row y + k + 1, still unblurred in the mask, is what
  // gets added.
  std::unique_ptr<uint8_t[]> ring(new uint8_t[static_cast<size_t>(ring_rows) * w]);
  std::vector<uint32_t> sums(static_cast<size_t>(w));
  for (int pass = 0; pass < 3; ++pass) {
    // Each pass restarts its sums from rows 0..k of the previous pass's result.
    std::fill(sums.begin(), sums.end(), 0u);
    for (int y = 0; y <= std::min(k, h - 1); ++y) {
      const uint8_t* s = mask.row(y);
      for (int x = 0; x < w; ++x) sums[x] += s[x];
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* d = mask.row(y);
      uint8_t* saved = ring.get() + static_cast<size_t>(y % ring_rows) * w;
      std::memcpy(saved, d, w);
      for (int x = 0; x < w; ++x) d[x] = static_cast<uint8_t>(std::min<uint32_t>(255, (sums[x] * inv) >> 16));
      const int add = y + k + 1;
      const int drop = y - k;
      if (add < h) {
        const uint8_t* s = mask.row(add);
        for (int x = 0; x < w; ++x) sums[x] += s[x];
      }
      if (drop >= 0) {
        const uint8_t* s = ring.get() + static_cast<size_t>(drop % ring_rows) * w;
        for (int x = 0; x < w; ++x) sums[x] -= s[x];
      }
    }
  }
}

ShadowMargins ShadowRoom(int shift, int radius) {
  const int reach = ShadowReach(radius);
  shift = std::max(0, shift);
  // Shift 5 and radius 6 give reach 12, so 7 before and 17 after; a shift at or beyond the reach
  // needs nothing before.
  return {std::max(0, reach - shift), reach + shift};
}

Result<Image> ShadowMask(ConstImageView canvas, const Rect& content, int shift, int radius) {
  auto mask = Image::Create(canvas.width(), canvas.height(), PixelFormat::kGray8);
  if (!mask) return mask;
  // The content is moved by `shift` and cut to the canvas; each mask row reads the canvas row
  // `shift` above, at the unmoved column.
  const Rect moved = Intersect(Rect{content.x + shift, content.y + shift, content.width, content.height},
                               Rect{0, 0, canvas.width(), canvas.height()});
  const bool plane = canvas.format() == PixelFormat::kGray8;
  for (int y = moved.y; y < moved.y + moved.height; ++y) {
    uint8_t* m = mask->row(y) + moved.x;
    if (plane) {
      std::memcpy(m, canvas.row(y - shift) + (moved.x - shift), size_t(moved.width));
      continue;
    }
    const uint8_t* s = canvas.row(y - shift) + 4 * (moved.x - shift);
    // Other canvases are read as 4 bytes per pixel, byte 3 being alpha.
    for (int x = 0; x < moved.width; ++x) m[x] = s[4 * x + 3];
  }
  BlurMask(mask->view(), radius);
  return mask;
}

Result<Shadowed> AddSoftShadow(ConstImageView bgra, int shift, int radius, int intensity_percent) {
  if (bgra.empty() || bgra.format() != PixelFormat::kBgra32) return Fail("shadow needs a picture with alpha");
  shift = std::max(0, shift);
  radius = std::max(0, radius);
  // Intensity 70 gives scale 178.
  const uint32_t scale = static_cast<uint32_t>(std::clamp(intensity_percent, 0, 100) * 255 / 100);
  const ShadowMargins room = ShadowRoom(shift, radius);
  const int w = bgra.width() + room.before + room.after;
  const int h = bgra.height() + room.before + room.after;
  auto out = Image::Create(w, h, PixelFormat::kBgra32);
  if (!out) return Fail(out.error());
  out->set_resolution(bgra.resolution());
  for (int y = 0; y < bgra.height(); ++y) {
    std::memcpy(out->row(y + room.before) + 4 * room.before, bgra.row(y), size_t(bgra.width()) * 4);
  }
  const Rect content{room.before, room.before, bgra.width(), bgra.height()};
  auto mask = ShadowMask(out->view(), content, shift, radius);
  if (!mask) return Fail(mask.error());
  for (int y = 0; y < h; ++y) {
    const uint8_t* m = mask->row(y);
    uint8_t* d = out->row(y);
    // OverShadow keeps the alpha in a local before writing, so `d` serves as both input and
    // output.
    for (int x = 0; x < w; ++x, d += 4) OverShadow(d, (m[x] * scale + 127) / 255, d);
  }
  // picture_at is room.before on both axes, where the picture was copied.
  return Shadowed{std::move(*out), Point{room.before, room.before}};
}

}  // namespace cv::effects
