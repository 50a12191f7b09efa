/*
 * Resizes 8-bit images with separable filters: Prepare turns a filter and a pair of sizes into
 * fixed-point weight tables with one row of taps per output position, and the passes apply them
 * first along rows into an intermediate image, then down columns into the result. A pass is
 * skipped when its side keeps its size. Images with transparency go through the alpha-weighted
 * passes, which divide the colour by the filtered alpha at the end; others use plain sums. Nearest
 * neighbour bypasses the tables and copies whole pixels, and indexed input is first expanded to
 * colours.
 */
#include "core/image/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace cv {

namespace {

// Weights are fixed point: 22 fraction bits leave room for 8-bit samples and the negative lobes
// of Lanczos in a 32-bit sum.
constexpr int kPrecisionBits = 22;
// Each weight row sums to exactly kOne, so a flat area of value v accumulates v * kOne and Clip
// shifts it back to exactly v.
constexpr int32_t kOne = 1 << kPrecisionBits;
// Added before the shift in Clip, so results round to nearest instead of truncating.
constexpr int32_t kHalf = 1 << (kPrecisionBits - 1);

// Normalised sinc, sin(pi x) / (pi x), with its removable singularity at 0 given as 1.
double Sinc(double x) {
  if (x == 0.0) return 1.0;
  x *= std::numbers::pi;
  return std::sin(x) / x;
}

// The kernels are even, so only |x| matters. kNearest gives 0 everywhere, but Resample sends that
// filter to Nearest before any table is built.
double Kernel(ResampleFilter f, double x) {
  x = std::fabs(x);
  switch (f) {
    case ResampleFilter::kBilinear:
      return x < 1.0 ? 1.0 - x : 0.0;
    case ResampleFilter::kLanczos1:
      return x < 1.0 ? Sinc(x) * Sinc(x) : 0.0;
    case ResampleFilter::kLanczos3:
      return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
    case ResampleFilter::kNearest:
      break;
  }
  return 0.0;
}

// Half-width in input pixels at scale 1; Prepare multiplies it by filter_scale when reducing.
double Support(ResampleFilter f) { return f == ResampleFilter::kLanczos3 ? 3.0 : 1.0; }

// For every output position: the first input index and the weights of the inputs it covers.
struct Coefficients {
  // Index of the first input sample of each output position, kept inside the input.
  std::vector<int> first;
  // Taps actually used, at most taps; windows cut by an edge have fewer.
  std::vector<int> count;
  std::vector<int32_t> weights;  // `taps` per output position
  // Length of one weight row: room for the widest window, 2 * ceil(support) + 1.
  int taps = 0;
};

// Example, bilinear, 4 inputs to 2 outputs: scale 2, filter_scale 2, support 2, taps 5. Output 0
// centres at 1.0; lo = int(-0.5) = 0 and hi = int(3.5) = 3, so inputs 0..2 at scaled distances
// -0.25, 0.25, 0.75 get raw weights 0.75, 0.75, 0.25, then divided by their total 1.75.
Coefficients Prepare(int in_size, int out_size, ResampleFilter f) {
  const double scale = double(in_size) / out_size;
  const double filter_scale = std::max(1.0, scale);  // widen the kernel when reducing
  const double support = Support(f) * filter_scale;
  Coefficients c;
  c.taps = static_cast<int>(std::ceil(support)) * 2 + 1;
  c.first.resize(out_size);
  c.count.resize(out_size);
  c.weights.assign(size_t(out_size) * c.taps, 0);
  std::vector<double> w(c.taps);
  for (int i = 0; i < out_size; ++i) {
    // Centre of output pixel i in input coordinates, where pixel centres sit at half-integers.
    const double centre = (i + 0.5) * scale;
    // The +0.5 rounds the window ends; the cast truncates toward zero, and max and min keep the
    // window inside the input.
    const int lo = std::max(0, static_cast<int>(centre - support + 0.5));
    const int hi = std::min(in_size, static_cast<int>(centre + support + 0.5));
    const int n = std::min(hi - lo, c.taps);
    double total = 0;
    for (int k = 0; k < n; ++k) {
      w[k] = Kernel(f, (lo + k + 0.5 - centre) / filter_scale);
      total += w[k];
    }
    c.first[i] = lo;
    c.count[i] = n;
    int32_t* out = &c.weights[size_t(i) * c.taps];
    if (total == 0) {  // cannot happen for sane sizes; fall back to the nearest pixel
      out[0] = kOne;
      c.count[i] = 1;
      // The cast truncates the centre, picking the input pixel that contains it.
      c.first[i] = std::min(in_size - 1, static_cast<int>(centre));
      continue;
    }
    int32_t sum = 0;
    int biggest = 0;
    for (int k = 0; k < n; ++k) {
      // Dividing by total makes the weights sum to one even where an edge cuts the window short.
      out[k] = static_cast<int32_t>(std::lround(w[k] / total * kOne));
      sum += out[k];
      // The largest weight absorbs the rounding remainder, where one unit is the smallest relative
      // change.
      if (out[k] > out[biggest]) biggest = k;
    }
    out[biggest] += kOne - sum;  // rounding must not shift flat areas by a level
  }
  return c;
}

// acc is a sum of samples times weights that total kOne; negative lobes can push it below 0 or
// above 255, so the value is clamped after rounding.
inline uint8_t Clip(int32_t acc) {
  acc = (acc + kHalf) >> kPrecisionBits;
  return static_cast<uint8_t>(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

// Channels are interleaved, so each tap advances p by kChannels and all channels of output x share
// its weight row. Each row is filtered on its own into out_w pixels of dst.
template <int kChannels>
void HorizontalPass(const uint8_t* src, ptrdiff_t src_stride, int rows, uint8_t* dst,
                    size_t dst_stride, int out_w, const Coefficients& c) {
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = src + y * src_stride;
    uint8_t* d = dst + y * dst_stride;
    for (int x = 0; x < out_w; ++x, d += kChannels) {
      const int32_t* w = &c.weights[size_t(x) * c.taps];
      const uint8_t* p = s + c.first[x] * kChannels;
      int32_t acc[kChannels] = {};
      for (int k = 0; k < c.count[x]; ++k, p += kChannels) {
        for (int ch = 0; ch < kChannels; ++ch) acc[ch] += p[ch] * w[k];
      }
      for (int ch = 0; ch < kChannels; ++ch) d[ch] = Clip(acc[ch]);
    }
  }
}

void VerticalPass(const uint8_t* src, size_t src_stride, uint8_t* dst, size_t dst_stride,
                  size_t row_bytes, int out_h, const Coefficients& c) {
  // One int32 per byte of the output row: every contributing input row is added whole, weighted by
  // its tap, so the inner loop walks contiguous memory and treats channels as plain bytes.
  std::vector<int32_t> acc(row_bytes);
  for (int y = 0; y < out_h; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    const int32_t* w = &c.weights[size_t(y) * c.taps];
    for (int k = 0; k < c.count[y]; ++k) {
      const uint8_t* s = src + size_t(c.first[y] + k) * src_stride;
      const int32_t wk = w[k];
      for (size_t i = 0; i < row_bytes; ++i) acc[i] += s[i] * wk;
    }
    uint8_t* d = dst + size_t(y) * dst_stride;
    for (size_t i = 0; i < row_bytes; ++i) d[i] = Clip(acc[i]);
  }
}

// Alpha images are filtered with each colour weighted by its alpha (premultiplied arithmetic at
// full precision): a transparent pixel lends no colour to its neighbours, and a flat area keeps its
// exact colour, which rounding through 8-bit premultiplied values would not.
inline void StoreWeighted(const int64_t acc[4], uint8_t* d) {
  // acc[3] is the weighted alpha sum; the colour sums carry one more factor of each pixel's alpha,
  // so dividing by it gives straight colour rounded to nearest. A non-positive alpha sum means
  // nothing is visible, stored as a fully clear black pixel.
  const int64_t a = acc[3];
  if (a <= 0) {
    d[0] = d[1] = d[2] = d[3] = 0;
    return;
  }
  for (int c = 0; c < 3; ++c) {
    const int64_t v = (acc[c] + a / 2) / a;
    d[c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  // Alpha goes through Clip like a plain channel; the min keeps the cast in range when ringing
  // pushes the sum past int32.
  d[3] = Clip(static_cast<int32_t>(std::min<int64_t>(a, INT32_MAX)));
}

void HorizontalPassAlpha(const uint8_t* src, ptrdiff_t src_stride, int rows, uint8_t* dst,
                         size_t dst_stride, int out_w, const Coefficients& c) {
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = src + y * src_stride;
    uint8_t* d = dst + y * dst_stride;
    for (int x = 0; x < out_w; ++x, d += 4) {
      const int32_t* w = &c.weights[size_t(x) * c.taps];
      const uint8_t* p = s + c.first[x] * 4;
      int64_t acc[4] = {};
      for (int k = 0; k < c.count[x]; ++k, p += 4) {
        // int64 because sample times alpha times weight reaches about 255 * 255 * kOne, beyond
        // int32.
        const int64_t aw = int64_t{p[3]} * w[k];
        acc[0] += p[0] * aw, acc[1] += p[1] * aw, acc[2] += p[2] * aw, acc[3] += aw;
      }
      StoreWeighted(acc, d);
    }
  }
}

void VerticalPassAlpha(const uint8_t* src, size_t src_stride, uint8_t* dst, size_t dst_stride,
                       int width, int out_h, const Coefficients& c) {
  // Four int64 sums per output pixel of the row; the input rows hold straight colour, from the
  // horizontal pass or the source.
  std::vector<int64_t> acc(size_t(width) * 4);
  for (int y = 0; y < out_h; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    const int32_t* w = &c.weights[size_t(y) * c.taps];
    for (int k = 0; k < c.count[y]; ++k) {
      const uint8_t* s = src + size_t(c.first[y] + k) * src_stride;
      const int64_t wk = w[k];
      for (int x = 0; x < width; ++x, s += 4) {
        const int64_t aw = s[3] * wk;
        int64_t* a = &acc[size_t(x) * 4];
        a[0] += s[0] * aw, a[1] += s[1] * aw, a[2] += s[2] * aw, a[3] += aw;
      }
    }
    uint8_t* d = dst + size_t(y) * dst_stride;
    for (int x = 0; x < width; ++x) StoreWeighted(&acc[size_t(x) * 4], d + x * 4);
  }
}

Result<Image> Nearest(ConstImageView v, int width, int height) {
  auto out = Image::Create(width, height, v.format());
  if (!out) return out;
  const int bpp = BytesPerPixel(v.format());
  std::vector<int> xs(width);
  // Source column under each output column's centre: floor((2x + 1) * W / (2 * width)). For W = 4
  // and width = 2 this picks columns 1 and 3. The int64 products keep large sides from
  // overflowing.
  for (int x = 0; x < width; ++x) xs[x] = static_cast<int>((int64_t(x) * 2 + 1) * v.width() / (int64_t(width) * 2));
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>((int64_t(y) * 2 + 1) * v.height() / (int64_t(height) * 2));
    const uint8_t* s = v.row(sy);
    uint8_t* d = out->row(y);
    for (int x = 0; x < width; ++x, d += bpp) std::memcpy(d, s + xs[x] * bpp, size_t(bpp));
  }
  return out;
}

}  // namespace

Result<Image> Resample(ConstImageView v, int width, int height, ResampleFilter filter) {
  if (v.empty()) return Fail("nothing to resize");
  // Checking the size against the widest format rejects oversized requests before any work.
  if (auto check = ComputeLayout(width, height, PixelFormat::kBgra32); !check) return Error{check.error()};

  // Indexed pixels cannot be blended: work on their colours.
  Image expanded;
  if (v.format() == PixelFormat::kIndexed8) {
    // Transparent palettes become kBgra32 so the alpha passes apply; opaque ones become kBgr24.
    auto e = ConvertFormat(v, HasTransparency(v) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
    if (!e) return e;
    expanded = std::move(*e);
    v = expanded.view();
  }
  // Taken after any conversion so every path gives the result the source's resolution.
  const Resolution res = v.resolution();
  if (filter == ResampleFilter::kNearest) {
    auto out = Nearest(v, width, height);
    if (out) out->set_resolution(res);
    return out;
  }

  const PixelFormat f = v.format();
  // An opaque kBgra32 image takes the plain four-channel passes, which give the same result
  // without the division.
  const bool alpha = f == PixelFormat::kBgra32 && HasTransparency(v);
  const int bpp = BytesPerPixel(f);
  Image horizontal;
  ConstImageView stage = v;
  // The weight tables and work buffers are vectors; a bad_alloc from them becomes an error result.
  try {
    if (width != v.width()) {
      const Coefficients cx = Prepare(v.width(), width, filter);
      auto h = Image::Create(width, v.height(), f);
      if (!h) return h;
      horizontal = std::move(*h);
      // Selector 0 stands for the alpha pass; bpp 1, 3 and 4 pick the matching template.
      switch (alpha ? 0 : bpp) {
        case 0: HorizontalPassAlpha(v.pixels(), v.stride(), v.height(), horizontal.pixels(), horizontal.stride(), width, cx); break;
        case 1: HorizontalPass<1>(v.pixels(), v.stride(), v.height(), horizontal.pixels(), horizontal.stride(), width, cx); break;
        case 3: HorizontalPass<3>(v.pixels(), v.stride(), v.height(), horizontal.pixels(), horizontal.stride(), width, cx); break;
        default: HorizontalPass<4>(v.pixels(), v.stride(), v.height(), horizontal.pixels(), horizontal.stride(), width, cx); break;
      }
      stage = horizontal.view();
    }
    Image out;
    // stage is the horizontal result, or the untouched source when the width kept its size.
    if (height != v.height()) {
      const Coefficients cy = Prepare(v.height(), height, filter);
      auto o = Image::Create(width, height, f);
      if (!o) return o;
      out = std::move(*o);
      if (alpha) {
        VerticalPassAlpha(stage.pixels(), size_t(stage.stride()), out.pixels(), out.stride(), width, height, cy);
      } else {
        VerticalPass(stage.pixels(), size_t(stage.stride()), out.pixels(), out.stride(),
                     size_t(width) * bpp, height, cy);
      }
    } else if (!horizontal.empty()) {
      // Only the width changed, so the horizontal result is the answer.
      out = std::move(horizontal);
    } else {
      // Neither side changed: a copy gives a result independent of v.
      auto o = Image::CopyOf(stage);
      if (!o) return o;
      out = std::move(*o);
    }
    out.set_resolution(res);
    return out;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while resizing");
  }
}

}  // namespace cv
