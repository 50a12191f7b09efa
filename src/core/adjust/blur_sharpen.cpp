/*
 * Separable Gaussian blur and a box-mean sharpen of 8-bit channels, both writing row by row from a
 * source view into a destination of the same size and format. The blur builds one normalised half
 * kernel, runs the vertical pass into a float row padded on both sides with repeated edge pixels,
 * and then runs the horizontal pass into the destination row. The sharpen sums a column of up to
 * five rows for every value, then sums up to five of those column sums around each pixel. Both
 * check the pair first and copy when the setting is neutral. After each row both call the progress
 * callback, and they fail with "stopped" when it returns false.
 */
#include "core/adjust/blur_sharpen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace cv::adjust {

namespace {

// The loops run over width times bytes-per-pixel values, so every channel, alpha included, is
// filtered as its own byte stream.
bool Filterable(PixelFormat f) {
  return f == PixelFormat::kGray8 || f == PixelFormat::kBgr24 || f == PixelFormat::kBgra32;
}

// The format is checked before the size, so a pair that is wrong in both ways reports the format
// message.
Status CheckPair(ConstImageView src, ImageView dst) {
  if (!Filterable(src.format())) return Fail("the filters work on grey or colour pixels");
  if (src.format() != dst.format() || src.width() != dst.width() || src.height() != dst.height()) {
    return Fail("source and destination differ in size or format");
  }
  return Status::Ok();
}

void CopyRows(ConstImageView src, ImageView dst) {
  // The copy goes row by row, width times the pixel size each, so the two views need not share a
  // row layout.
  const size_t bytes = static_cast<size_t>(src.width()) * BytesPerPixel(src.format());
  for (int y = 0; y < src.height(); ++y) std::memcpy(dst.row(y), src.row(y), bytes);
}

// The normalised half kernel: weights[0] for the centre, weights[k] for both pixels k away.
std::vector<float> HalfKernel(double radius) {
  // Each weight is exp(-k²/2σ²) for k = 0..reach, divided by the centre weight plus twice each
  // side weight, so the full symmetric kernel sums to 1. For radius 1: sigma 1, reach 3, raw
  // weights 1, 0.607, 0.135, 0.011, total ≈ 2.506, centre ≈ 0.399.
  const double sigma = BlurSigma(radius);
  const int reach = BlurReach(radius);
  std::vector<double> w(reach + 1);
  double total = 0;
  for (int k = 0; k <= reach; ++k) {
    w[k] = std::exp(-(k * k) / (2 * sigma * sigma));
    total += k == 0 ? w[k] : 2 * w[k];
  }
  std::vector<float> out(reach + 1);
  for (int k = 0; k <= reach; ++k) out[k] = static_cast<float>(w[k] / total);
  return out;
}

}  // namespace

// Amount 0 gives 0.3, amount 50 gives 53 × 1.5 / 10 = 7.95, and amount 100 gives 20.6; the
// division by 100.0 is floating, so the radius grows smoothly.
double BlurRadiusForAmount(int amount) { return (amount + 3) * (1 + amount / 100.0) / 10; }

double BlurSigma(double radius) { return radius; }

// Any positive radius reaches at least 1 pixel: radius 0.3 gives ceil(0.9) = 1 and radius 2 gives
// 6. Radius 0 or less gives 0.
int BlurReach(double radius) { return radius <= 0 ? 0 : std::max(1, static_cast<int>(std::ceil(3 * BlurSigma(radius)))); }

Status GaussianBlur(ConstImageView src, ImageView dst, double radius, const RowProgress& progress) {
  if (Status s = CheckPair(src, dst); !s) return s;
  // Empty views succeed after the format and size check and leave dst untouched.
  if (src.empty()) return Status::Ok();
  if (radius <= 0) {
    CopyRows(src, dst);
    return Status::Ok();
  }
  const std::vector<float> w = HalfKernel(radius);
  const int reach = static_cast<int>(w.size()) - 1;
  const int bpp = BytesPerPixel(src.format());
  const int width = src.width(), height = src.height();
  const int values = width * bpp;
  // pad is the number of float values of repeated edge pixels on each side of `mid`, so the
  // horizontal pass can read reach pixels past either end with no bounds test.
  const int pad = reach * bpp;
  // One row at a time: the vertical pass from the source rows into `column` (with room for the
  // edge pixels each side), then the horizontal pass into the destination row.
  std::vector<float> column, out;
  // A failed allocation of the two row buffers becomes a failed Status instead of an exception.
  try {
    column.resize(static_cast<size_t>(values) + 2 * pad);
    out.resize(values);
  } catch (const std::bad_alloc&) {
    return Fail("no memory to blur");
  }
  float* mid = column.data() + pad;
  for (int y = 0; y < height; ++y) {
    {
      const uint8_t* c = src.row(y);
      const float w0 = w[0];
      for (int i = 0; i < values; ++i) mid[i] = w0 * c[i];
    }
    for (int k = 1; k <= reach; ++k) {
      // Rows beyond the top or bottom are clamped to the edge row, which repeats it outwards; for
      // y = 0 every `a` is row 0.
      const uint8_t* a = src.row(std::max(0, y - k));
      const uint8_t* b = src.row(std::min(height - 1, y + k));
      const float wk = w[k];
      for (int i = 0; i < values; ++i) mid[i] += wk * (static_cast<float>(a[i]) + static_cast<float>(b[i]));
    }
    // The edge pixels repeat outwards.
    for (int k = 1; k <= reach; ++k) {
      // The pad is filled channel by channel with the first and last pixel, so mid[-k*bpp + c]
      // reads pixel 0's channel c.
      for (int c = 0; c < bpp; ++c) {
        mid[-k * bpp + c] = mid[c];
        mid[values - bpp + k * bpp + c] = mid[values - bpp + c];
      }
    }
    {
      const float w0 = w[0];
      for (int i = 0; i < values; ++i) out[i] = w0 * mid[i];
    }
    for (int k = 1; k <= reach; ++k) {
      const float* a = mid - k * bpp;
      const float* b = mid + k * bpp;
      const float wk = w[k];
      float* o = out.data();
      for (int i = 0; i < values; ++i) o[i] += wk * (a[i] + b[i]);
    }
    uint8_t* d = dst.row(y);
    // All weights and inputs are non-negative, so adding 0.5 and truncating rounds to nearest and
    // only 255 needs a limit.
    for (int i = 0; i < values; ++i) d[i] = static_cast<uint8_t>(std::min(255.0f, out[i] + 0.5f));
    // When this stops the work, rows 0..y are written and the rest of dst is untouched.
    if (progress && !progress(y + 1, height)) return Fail("stopped");
  }
  return Status::Ok();
}

Status GaussianBlurInPlace(ImageView image, double radius, const RowProgress& progress) {
  // Blurring in place needs a copy because later rows read source rows up to reach above y, which
  // would already be overwritten. A non-positive radius would only copy, so it returns at once.
  if (radius <= 0) return Status::Ok();
  auto copy = Image::CopyOf(image);
  if (!copy) return Fail(copy.error());
  return GaussianBlur(copy->view(), image, radius, progress);
}

Status Sharpen(ConstImageView src, ImageView dst, int amount, const RowProgress& progress) {
  if (Status s = CheckPair(src, dst); !s) return s;
  if (src.empty()) return Status::Ok();
  if (amount == 0) {
    CopyRows(src, dst);
    return Status::Ok();
  }
  // The window is 5×5 around the pixel, shrunk at the edges, so n runs from 25 down to 9 at a
  // corner.
  constexpr int kReach = 2;
  const int bpp = BytesPerPixel(src.format());
  const int width = src.width(), height = src.height();
  const int values = width * bpp;
  std::vector<int> column(values);
  for (int y = 0; y < height; ++y) {
    const int top = std::max(0, y - kReach), bottom = std::min(height - 1, y + kReach);
    const int rows = bottom - top + 1;
    // column[i] is the sum of value i over rows top..bottom, built anew for each output row.
    std::fill(column.begin(), column.end(), 0);
    for (int r = top; r <= bottom; ++r) {
      const uint8_t* p = src.row(r);
      for (int i = 0; i < values; ++i) column[i] += p[i];
    }
    const uint8_t* s = src.row(y);
    uint8_t* d = dst.row(y);
    for (int x = 0; x < width; ++x) {
      const int left = std::max(0, x - kReach), right = std::min(width - 1, x + kReach);
      const int n = rows * (right - left + 1);
      for (int c = 0; c < bpp; ++c) {
        int sum = 0;
        for (int xx = left; xx <= right; ++xx) sum += column[xx * bpp + c];
        const int v = s[x * bpp + c];
        // c + (c - sum / n) * a / 20, truncated, in integers.
        const long long num = static_cast<long long>(v) * 20 * n + static_cast<long long>(v * n - sum) * amount;
        const long long q = num / (20LL * n);
        // Integer division truncates toward zero; results below 0 or above 255 are then clamped.
        d[x * bpp + c] = static_cast<uint8_t>(std::clamp<long long>(q, 0, 255));
      }
    }
    if (progress && !progress(y + 1, height)) return Fail("stopped");
  }
  return Status::Ok();
}

}  // namespace cv::adjust
