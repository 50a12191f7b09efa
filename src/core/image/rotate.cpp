#include "core/image/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <thread>
#include <vector>

namespace cv {

namespace {

constexpr int kFracBits = 32;       // source coordinates: 32.32 fixed point
constexpr int kPhases = 256;        // sub-pixel positions of the weight tables
constexpr int kWeightBits = 12;     // bicubic weights sum to 1 << kWeightBits
constexpr int kRowShift = 4;        // bits dropped after the horizontal taps (keeps int32 sums)
constexpr int kRowsPerTask = 16;

double NormalisedTurn(double degrees) {
  double t = std::fmod(degrees, 360.0);
  if (t < 0) t += 360.0;
  return t;
}

int QuarterOf(double degrees) {
  const double t = NormalisedTurn(degrees);
  for (int q = 0; q <= 4; ++q) {
    if (std::fabs(t - q * 90.0) < 1e-9) return q % 4;
  }
  return -1;
}

// Catmull-Rom weights of the four taps around each phase, summing exactly to 1 << kWeightBits.
struct CubicTable {
  int16_t w[kPhases][4];
  CubicTable() {
    for (int p = 0; p < kPhases; ++p) {
      const double t = (p + 0.5) / kPhases, t2 = t * t, t3 = t2 * t;
      const double f[4] = {-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1.0, -1.5 * t3 + 2.0 * t2 + 0.5 * t,
                           0.5 * t3 - 0.5 * t2};
      int sum = 0;
      for (int k = 0; k < 4; ++k) {
        w[p][k] = static_cast<int16_t>(std::lround(f[k] * (1 << kWeightBits)));
        sum += w[p][k];
      }
      w[p][t < 0.5 ? 1 : 2] += static_cast<int16_t>((1 << kWeightBits) - sum);
    }
  }
};

const CubicTable& Cubic() {
  static const CubicTable table;
  return table;
}

struct Job {
  const uint8_t* src = nullptr;
  ptrdiff_t src_stride = 0;
  int sw = 0, sh = 0;
  uint8_t* dst = nullptr;
  size_t dst_stride = 0;
  int dw = 0, dh = 0;
  // Source position of output pixel (0, 0) and the steps along an output row and down a column.
  int64_t x00 = 0, y00 = 0, x_dx = 0, y_dx = 0, x_dy = 0, y_dy = 0;
  uint8_t fill[4] = {255, 255, 255, 255};
  bool clamp = false;  // taps outside the source repeat its edge (cropped results) instead of the fill
};

inline uint8_t Clip8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

template <int C>
inline const uint8_t* Tap(const Job& j, int x, int y) {
  if (j.clamp) {
    x = std::clamp(x, 0, j.sw - 1);
    y = std::clamp(y, 0, j.sh - 1);
  } else if (x < 0 || y < 0 || x >= j.sw || y >= j.sh) {
    return j.fill;
  }
  return j.src + y * j.src_stride + x * C;
}

template <int C, Interpolation Q>
void RenderRows(const Job& j, int y_begin, int y_end) {
  const CubicTable& cubic = Cubic();
  // How far outside the source a position may be and still reach it with its taps.
  const int reach = Q == Interpolation::kBicubic ? 2 : 1;
  for (int y = y_begin; y < y_end; ++y) {
    int64_t sx = j.x00 + j.x_dy * y, sy = j.y00 + j.y_dy * y;
    uint8_t* d = j.dst + j.dst_stride * size_t(y);
    for (int x = 0; x < j.dw; ++x, d += C, sx += j.x_dx, sy += j.y_dx) {
      if constexpr (Q == Interpolation::kNearest) {
        const int ix = static_cast<int>((sx + (int64_t{1} << (kFracBits - 1))) >> kFracBits);
        const int iy = static_cast<int>((sy + (int64_t{1} << (kFracBits - 1))) >> kFracBits);
        std::memcpy(d, Tap<C>(j, ix, iy), C);
        continue;
      }
      const int x0 = static_cast<int>(sx >> kFracBits), y0 = static_cast<int>(sy >> kFracBits);
      const int fx = static_cast<int>((sx >> (kFracBits - 8)) & 255);
      const int fy = static_cast<int>((sy >> (kFracBits - 8)) & 255);
      if (!j.clamp && (x0 + reach < 0 || y0 + reach < 0 || x0 - reach + 1 >= j.sw || y0 - reach + 1 >= j.sh)) {
        std::memcpy(d, j.fill, C);  // no tap reaches the source
        continue;
      }
      const bool inside = x0 >= reach - 1 && y0 >= reach - 1 && x0 + reach < j.sw && y0 + reach < j.sh;
      if constexpr (Q == Interpolation::kBilinear) {
        const uint8_t *p00, *p01, *p10, *p11;
        if (inside) {
          p00 = j.src + y0 * j.src_stride + x0 * C;
          p01 = p00 + C;
          p10 = p00 + j.src_stride;
          p11 = p10 + C;
        } else {
          p00 = Tap<C>(j, x0, y0), p01 = Tap<C>(j, x0 + 1, y0);
          p10 = Tap<C>(j, x0, y0 + 1), p11 = Tap<C>(j, x0 + 1, y0 + 1);
        }
        const int w00 = (256 - fx) * (256 - fy), w01 = fx * (256 - fy), w10 = (256 - fx) * fy, w11 = fx * fy;
        for (int c = 0; c < C; ++c) {
          d[c] = static_cast<uint8_t>((p00[c] * w00 + p01[c] * w01 + p10[c] * w10 + p11[c] * w11 + 32768) >> 16);
        }
      } else {
        const int16_t* wx = cubic.w[fx];
        const int16_t* wy = cubic.w[fy];
        int32_t acc[C] = {};
        for (int k = 0; k < 4; ++k) {
          int32_t row[C] = {};
          if (inside) {
            const uint8_t* p = j.src + (y0 - 1 + k) * j.src_stride + (x0 - 1) * C;
            for (int i = 0; i < 4; ++i, p += C) {
              for (int c = 0; c < C; ++c) row[c] += p[c] * wx[i];
            }
          } else {
            for (int i = 0; i < 4; ++i) {
              const uint8_t* p = Tap<C>(j, x0 - 1 + i, y0 - 1 + k);
              for (int c = 0; c < C; ++c) row[c] += p[c] * wx[i];
            }
          }
          for (int c = 0; c < C; ++c) acc[c] += (row[c] >> kRowShift) * wy[k];
        }
        constexpr int shift = 2 * kWeightBits - kRowShift;
        for (int c = 0; c < C; ++c) d[c] = Clip8((acc[c] + (1 << (shift - 1))) >> shift);
        if constexpr (C == 4) {
          // Premultiplied colour never exceeds its alpha; ringing could push it over.
          for (int c = 0; c < 3; ++c) d[c] = std::min(d[c], d[3]);
        }
      }
    }
  }
}

template <int C>
void Render(const Job& j, Interpolation q, int y_begin, int y_end) {
  switch (q) {
    case Interpolation::kNearest: RenderRows<C, Interpolation::kNearest>(j, y_begin, y_end); break;
    case Interpolation::kBilinear: RenderRows<C, Interpolation::kBilinear>(j, y_begin, y_end); break;
    case Interpolation::kBicubic: RenderRows<C, Interpolation::kBicubic>(j, y_begin, y_end); break;
  }
}

int ThreadCount(int wanted, int rows) {
  int n = wanted > 0 ? wanted : static_cast<int>(std::thread::hardware_concurrency());
  n = std::clamp(n, 1, 8);
  return std::min(n, std::max(1, rows / kRowsPerTask));
}

// Runs the rows in tasks of kRowsPerTask, shared among the threads.
void RunJob(const Job& j, int channels, Interpolation q, int threads, std::atomic<int>* rows_done) {
  std::atomic<int> next{0};
  const auto work = [&] {
    for (;;) {
      const int y = next.fetch_add(kRowsPerTask);
      if (y >= j.dh) return;
      const int end = std::min(j.dh, y + kRowsPerTask);
      if (channels == 3) {
        Render<3>(j, q, y, end);
      } else {
        Render<4>(j, q, y, end);
      }
      if (rows_done) rows_done->fetch_add(end - y);
    }
  };
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::exception&) {
      break;  // no thread to be had: the others share its rows
    }
  }
  work();
  for (auto& t : helpers) t.join();
}

}  // namespace

bool IsQuarterAngle(double degrees) { return std::isfinite(degrees) && QuarterOf(degrees) >= 0; }

PixelSize LargestUprightSize(PixelSize image, double degrees, bool keep_aspect) {
  const double w = image.width, h = image.height;
  if (w <= 0 || h <= 0) return PixelSize{1, 1};
  const double rad = degrees * std::numbers::pi / 180.0;
  const double s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
  double rw = w, rh = h;
  if (keep_aspect) {
    // A centred a x b rectangle fits when a*c + b*s <= w and a*s + b*c <= h.
    const double k = std::min(w / (w * c + h * s), h / (w * s + h * c));
    rw = w * k, rh = h * k;
  } else {
    const bool wide = w >= h;
    const double longer = wide ? w : h, shorter = wide ? h : w;
    if (shorter <= 2.0 * s * c * longer || std::fabs(s - c) < 1e-10) {
      // Thin or half-way: the rectangle touches both long sides; its corners meet them at x.
      const double half = 0.5 * shorter;
      rw = wide ? half / s : half / c;
      rh = wide ? half / c : half / s;
    } else {
      const double cos2 = c * c - s * s;
      rw = (w * c - h * s) / cos2;
      rh = (h * c - w * s) / cos2;
    }
  }
  const auto whole = [](double v, double limit) {
    return static_cast<int>(std::clamp(std::floor(v + 1e-6), 1.0, limit));
  };
  const RotatedSize bounds = RotatedBounds(image.width, image.height, degrees);
  return PixelSize{whole(rw, bounds.width), whole(rh, bounds.height)};
}

PixelSize RotatedImageSize(PixelSize image, const RotateOptions& o) {
  const int q = QuarterOf(o.degrees);
  if (q >= 0) return q % 2 ? PixelSize{image.height, image.width} : image;
  // Each side keeps the parity of the source's side, so that the turned image's centre lies on the
  // source's pixel grid: turning back lands on whole pixels instead of half-way between them. It
  // costs a row or column of fill at most (or of the crop).
  const auto odd = [](int side, int source) { return ((side - source) & 1) != 0; };
  if (o.auto_crop) {
    PixelSize c = LargestUprightSize(image, o.degrees, o.keep_aspect);
    if (odd(c.width, image.width) && c.width > 1) --c.width;
    if (odd(c.height, image.height) && c.height > 1) --c.height;
    return c;
  }
  const RotatedSize b = RotatedBounds(image.width, image.height, o.degrees);
  return PixelSize{b.width + (odd(b.width, image.width) ? 1 : 0), b.height + (odd(b.height, image.height) ? 1 : 0)};
}

Result<Image> RotateImage(ConstImageView v, const RotateOptions& o) {
  if (v.empty()) return Fail("nothing to rotate");
  if (!std::isfinite(o.degrees)) return Fail("invalid angle");
  const int q = QuarterOf(o.degrees);
  if (q == 0) return Image::CopyOf(v);
  if (q > 0) return Rotate(v, q == 1 ? QuarterTurn::k90 : q == 2 ? QuarterTurn::k180 : QuarterTurn::k270);

  const PixelSize out_size = RotatedImageSize(PixelSize{v.width(), v.height()}, o);
  const bool alpha = HasTransparency(v);
  const bool four = alpha || v.format() == PixelFormat::kBgra32 || o.fill.a != 255;
  const PixelFormat out_format = four ? PixelFormat::kBgra32 : PixelFormat::kBgr24;
  // Check the result's size first: it is the largest allocation.
  if (auto layout = ComputeLayout(out_size.width, out_size.height, out_format); !layout) {
    return Error{layout.error()};
  }

  try {
    // The sampler reads 3 or 4 bytes per pixel; 4-byte pixels are premultiplied so that clear
    // pixels lend no colour to their neighbours.
    Image converted;
    ConstImageView src = v;
    const PixelFormat want = four ? PixelFormat::kBgra32 : PixelFormat::kBgr24;
    if (v.format() != want || alpha) {
      auto c = ConvertFormat(v, want);
      if (!c) return c;
      converted = std::move(*c);
      if (alpha) {
        for (int y = 0; y < converted.height(); ++y) {
          uint8_t* p = converted.row(y);
          for (int x = 0; x < converted.width(); ++x, p += 4) {
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * p[3] + 127) / 255);
          }
        }
      }
      src = converted.view();
    }

    auto out = Image::Create(out_size.width, out_size.height, out_format);
    if (!out) return out;
    out->set_resolution(v.resolution());

    Job j;
    j.src = src.pixels();
    j.src_stride = src.stride();
    j.sw = src.width();
    j.sh = src.height();
    j.dst = out->pixels();
    j.dst_stride = out->stride();
    j.dw = out->width();
    j.dh = out->height();
    j.clamp = o.auto_crop;
    const double fa = o.fill.a / 255.0;
    j.fill[0] = static_cast<uint8_t>(std::lround(o.fill.b * fa));
    j.fill[1] = static_cast<uint8_t>(std::lround(o.fill.g * fa));
    j.fill[2] = static_cast<uint8_t>(std::lround(o.fill.r * fa));
    j.fill[3] = o.fill.a;

    // Output pixel centre (x, y) maps back through the inverse of a clockwise turn (y grows
    // downwards) about the centres of both images.
    const double rad = o.degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double dcx = j.dw / 2.0, dcy = j.dh / 2.0, scx = j.sw / 2.0, scy = j.sh / 2.0;
    const double one = std::ldexp(1.0, kFracBits);
    const auto fixed = [&](double value) { return static_cast<int64_t>(std::llround(value * one)); };
    const double dx0 = 0.5 - dcx, dy0 = 0.5 - dcy;
    j.x00 = fixed(dx0 * cs + dy0 * sn + scx - 0.5);
    j.y00 = fixed(-dx0 * sn + dy0 * cs + scy - 0.5);
    j.x_dx = fixed(cs), j.y_dx = fixed(-sn);
    j.x_dy = fixed(sn), j.y_dy = fixed(cs);

    RunJob(j, four ? 4 : 3, o.quality, ThreadCount(o.threads, j.dh), o.rows_done);

    if (four) {
      // Back to straight alpha.
      for (int y = 0; y < out->height(); ++y) {
        uint8_t* p = out->row(y);
        for (int x = 0; x < out->width(); ++x, p += 4) {
          const int a = p[3];
          if (a == 255) continue;
          for (int k = 0; k < 3; ++k) p[k] = a ? static_cast<uint8_t>(std::min(255, (p[k] * 255 + a / 2) / a)) : 0;
        }
      }
    }
    return out;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while rotating");
  }
}

}  // namespace cv
