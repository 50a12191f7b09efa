/*
 * Adjusts the colours of BGR and BGRA pixels in a fixed order: a per-channel shift (brightness
 * plus the channel's own), contrast about given channel means, saturation against a weighted grey,
 * a hue turn in HSL, then gamma. MakeTables precomputes the shift-and-contrast lookups and the
 * gamma table once per call. AdjustOne applies those lookups and the two computed steps to each
 * pixel. ApplyColourAdjustment walks the rows, skipping a rectangle and polling an abort flag,
 * while AdjustColour sends one colour through the same path. The contrast means come either from
 * measuring an image with the shifts applied or from shifting earlier means.
 */
#include "core/adjust/colour_adjust.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/adjust/oil_sketch.h"

namespace cv::adjust {

namespace {

uint8_t Clamp255(long v) { return static_cast<uint8_t>(std::clamp(v, 0L, 255L)); }

// What the per-channel steps (shift, contrast) and the gamma make of each value.
struct Tables {
  // Indexed R, G, B although pixels are stored B, G, R; callers swap on reading and writing.
  std::array<std::array<uint8_t, 256>, 3> first{};  // shift and contrast, R G B
  std::array<uint8_t, 256> gamma{};
  bool saturation = false;
  double saturation_m = 1;
  bool hue = false;
  // The hue turn is a fraction of a full turn, not degrees.
  double hue_turn = 0;
  bool gamma_on = false;
};

Tables MakeTables(const ColourAdjustment& a, const ChannelMeans& means) {
  Tables t;
  const auto shifts = ChannelShifts(a);
  const int f = ContrastFactor(a.contrast);
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) {
      // The shift is clamped before contrast, so contrast works on the already limited value.
      long x = Clamp255(v + shifts[c]);
      if (a.contrast != 0) {
        const long m = means.rgb[c];
        // f is in 1/65536. Contrast 60 gives f = 131072, so value 200 with mean 128 becomes 128 +
        // 72·2 = 272, clamped to 255.
        x = Clamp255(m + (x - m) * f / 65536);
      }
      t.first[c][v] = static_cast<uint8_t>(x);
    }
  }
  t.saturation = a.saturation != 0;
  // Saturation −100 gives multiplier 0 (all grey), 0 gives 1, and 100 gives 2.
  t.saturation_m = (a.saturation + 100) / 100.0;
  t.hue = a.hue != 0;
  t.hue_turn = a.hue / 360.0;
  // The table is built even when gamma is 1; the flag only skips the lookups.
  t.gamma_on = a.gamma != 1.0;
  t.gamma = GammaTable(a.gamma);
  return t;
}

// The HSL-to-RGB helper wraps t into 0..1 once, then interpolates between p and q over sixths of a
// turn. One wrap is enough because callers pass h ± 1/3 with h in [0, 1).
double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

void ShiftHue(double turn, uint8_t& r8, uint8_t& g8, uint8_t& b8) {
  const double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  if (mx == mn) return;  // grey has no hue
  const double d = mx - mn;
  const double s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  double h;
  if (mx == r) {
    // The +6 for red-max colours keeps h non-negative before the division by 6.
    h = (g - b) / d + (g < b ? 6 : 0);
  } else if (mx == g) {
    h = (b - r) / d + 2;
  } else {
    h = (r - g) / d + 4;
  }
  h /= 6;
  h += turn;
  // This wraps into [0, 1): h 0.2 with turn −0.5 gives −0.3, which becomes 0.7.
  h -= std::floor(h);
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  r8 = Clamp255(std::lround(255 * HueToChannel(p, q, h + 1.0 / 3)));
  g8 = Clamp255(std::lround(255 * HueToChannel(p, q, h)));
  b8 = Clamp255(std::lround(255 * HueToChannel(p, q, h - 1.0 / 3)));
}

inline void AdjustOne(const Tables& t, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = t.first[0][r];
  g = t.first[1][g];
  b = t.first[2][b];
  if (t.saturation) {
    // The grey is weighted 0.3/0.59/0.11; each channel moves from it by the multiplier.
    const double y = 0.3 * r + 0.59 * g + 0.11 * b;
    const double m = t.saturation_m;
    r = Clamp255(std::lround(y + (r - y) * m));
    g = Clamp255(std::lround(y + (g - y) * m));
    b = Clamp255(std::lround(y + (b - y) * m));
  }
  // Hue comes after saturation and gamma comes last; the steps are nonlinear, so reordering
  // changes results.
  if (t.hue) ShiftHue(t.hue_turn, r, g, b);
  if (t.gamma_on) {
    r = t.gamma[r];
    g = t.gamma[g];
    b = t.gamma[b];
  }
}

}  // namespace

std::array<int, 3> ChannelShifts(const ColourAdjustment& a) {
  // Brightness 100 with red 200 gives 300, which is limited to 255.
  return {std::clamp(a.brightness + a.red, -255, 255), std::clamp(a.brightness + a.green, -255, 255),
          std::clamp(a.brightness + a.blue, -255, 255)};
}

// A default adjustment has zero shifts, so the lookup is the identity.
ChannelMeans MeasureMeans(ConstImageView image) { return MeasureShiftedMeans(image, ColourAdjustment{}); }

ChannelMeans ShiftedMeans(ChannelMeans source, const ColourAdjustment& a) {
  const auto shifts = ChannelShifts(a);
  // Clamping the mean can differ from measuring: pixels 0 and 255 with shift +100 measure (100 +
  // 255) / 2 ≈ 178, but the shifted mean is 228.
  for (int c = 0; c < 3; ++c) source.rgb[c] = std::clamp(source.rgb[c] + shifts[c], 0, 255);
  return source;
}

ChannelMeans MeasureShiftedMeans(ConstImageView image, const ColourAdjustment& a) {
  ChannelMeans m;
  // Empty or non-colour images get the default means of 128.
  if (image.empty() || (image.format() != PixelFormat::kBgr24 && image.format() != PixelFormat::kBgra32)) return m;
  const auto shifts = ChannelShifts(a);
  std::array<std::array<uint8_t, 256>, 3> lut{};
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) lut[c][v] = Clamp255(v + shifts[c]);
  }
  const int bpp = BytesPerPixel(image.format());
  uint64_t sum[3] = {};
  for (int y = 0; y < image.height(); ++y) {
    const uint8_t* p = image.row(y);
    uint32_t row[3] = {};
    for (int x = 0; x < image.width(); ++x, p += bpp) {
      // p[2] is red and p[0] blue in this B, G, R layout.
      row[0] += lut[0][p[2]];
      row[1] += lut[1][p[1]];
      row[2] += lut[2][p[0]];
    }
    for (int c = 0; c < 3; ++c) sum[c] += row[c];
  }
  const uint64_t n = static_cast<uint64_t>(image.width()) * image.height();
  // Adding n/2 before the division rounds to nearest.
  for (int c = 0; c < 3; ++c) m.rgb[c] = static_cast<int>((sum[c] + n / 2) / n);
  return m;
}

int ContrastFactor(int contrast) {
  // Contrast −100 gives 65536 × 2/3 → 43690 and −25 gives 54613; contrast 30 gives 98304.
  if (contrast < 0) return static_cast<int>(65536 * (1 - std::sqrt(static_cast<double>(-contrast)) / 30));
  if (contrast > 0) return static_cast<int>(65536 * (1 + contrast / 60.0));
  return 65536;
}

double GammaFromSlider(int position) {
  position = std::clamp(position, 0, 1800);
  // Position 450 gives 0.5, 900 gives 1, and 1800 gives 10.
  return position <= 900 ? position / 900.0 : (position - 900) / 100.0 + 1;
}

int SliderFromGamma(double gamma) {
  gamma = std::clamp(gamma, 0.0, 10.0);
  // This inverts GammaFromSlider with rounding: 0.5 gives 450 and 2.5 gives 1050.
  return gamma <= 1 ? static_cast<int>(std::lround(gamma * 900)) : static_cast<int>(std::lround((gamma - 1) * 100 + 900));
}

void AdjustColour(const ColourAdjustment& a, const ChannelMeans& means, uint8_t& r, uint8_t& g, uint8_t& b) {
  // The tables are built on every call, so one colour costs a full table setup.
  const Tables t = MakeTables(a, means);
  AdjustOne(t, r, g, b);
}

bool ApplyColourAdjustment(ConstImageView src, ImageView dst, const ColourAdjustment& a, const ChannelMeans& means,
                           Rect skip, const std::atomic<bool>* abort) {
  // A mismatched pair returns the same false as an abort.
  if (src.format() != dst.format() || src.width() != dst.width() || src.height() != dst.height()) return false;
  if (src.format() != PixelFormat::kBgr24 && src.format() != PixelFormat::kBgra32) return false;
  const Tables t = MakeTables(a, means);
  const int bpp = BytesPerPixel(src.format());
  const int width = src.width();
  // The skip rectangle is clipped to the image, so the column jump below stays within the row.
  skip = Intersect(skip, src.bounds());
  for (int y = 0; y < src.height(); ++y) {
    // The flag is read before each row, so a stop always falls on a row boundary.
    if (abort && abort->load(std::memory_order_relaxed)) return false;
    const uint8_t* s = src.row(y);
    uint8_t* d = dst.row(y);
    const bool in_skip = !skip.empty() && y >= skip.y && y < skip.y + skip.height;
    for (int x = 0; x < width; ++x) {
      // This jumps to the last skipped column and ++x moves past it: skip x 10, width 5 sets x to
      // 14, then 15. Skipped dst pixels are not written.
      if (in_skip && x == skip.x) {
        x += skip.width - 1;
        continue;
      }
      // Reading into locals before writing allows src and dst to be the same view.
      uint8_t r = s[x * bpp + 2], g = s[x * bpp + 1], b = s[x * bpp];
      AdjustOne(t, r, g, b);
      d[x * bpp] = b;
      d[x * bpp + 1] = g;
      d[x * bpp + 2] = r;
      if (bpp == 4) d[x * bpp + 3] = s[x * bpp + 3];
    }
  }
  return true;
}

}  // namespace cv::adjust
