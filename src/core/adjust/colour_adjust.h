#pragma once
// The colour adjustment: brightness, contrast, gamma, red, green, blue, hue and saturation, in
// that dialog's order, applied to kBgr24 or kBgra32 pixels (alpha left alone).
//
// A pass may be stopped from another thread through an abort flag, which it reads after every
// row; it may also skip a rectangle that was done already.
#include <array>
#include <atomic>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::adjust {

struct ColourAdjustment {
  int brightness = 0;   // -100..100
  int contrast = 0;     // -100..100
  double gamma = 1.0;   // 0..10 (used as at least 0.01)
  int red = 0;          // -255..255
  int green = 0;
  int blue = 0;
  int hue = 0;          // -180..180 degrees
  int saturation = 0;   // -100..100

  bool neutral() const {
    return brightness == 0 && contrast == 0 && gamma == 1.0 && red == 0 && green == 0 && blue == 0 && hue == 0 &&
           saturation == 0;
  }
  friend bool operator==(const ColourAdjustment&, const ColourAdjustment&) = default;
};

// The rounded per-channel means, in R, G, B order.
struct ChannelMeans {
  std::array<int, 3> rgb{128, 128, 128};
};

// The shifts of the first step: brightness plus the channel's own, each limited to -255..255.
std::array<int, 3> ChannelShifts(const ColourAdjustment& a);
// The means of the image's channels.
ChannelMeans MeasureMeans(ConstImageView image);
// The means after the shifts, each limited to 0..255: what the preview uses instead of measuring.
ChannelMeans ShiftedMeans(ChannelMeans source, const ColourAdjustment& a);
// The means of the image after the shifts, measured pixel by pixel (each shifted value clamped).
ChannelMeans MeasureShiftedMeans(ConstImageView image, const ColourAdjustment& a);

// The contrast factor in 1/65536: trunc(65536 (1 - sqrt(-k) / 30)) below 0, trunc(65536 (1 + k / 60)) above.
int ContrastFactor(int contrast);

// The gamma slider runs 0..1800: up to 900 it is p / 900, above (p - 900) / 100 + 1.
double GammaFromSlider(int position);
int SliderFromGamma(double gamma);

// Adjusts `src` into `dst` (same size and format; they may be the same view), leaving out `skip`
// (in the images' coordinates). Stops after the row during which `abort` became true and then
// returns false; true when every row was done.
bool ApplyColourAdjustment(ConstImageView src, ImageView dst, const ColourAdjustment& a, const ChannelMeans& means,
                           Rect skip = {}, const std::atomic<bool>* abort = nullptr);

// One colour through the whole adjustment (for tests and single pixels).
void AdjustColour(const ColourAdjustment& a, const ChannelMeans& means, uint8_t& r, uint8_t& g, uint8_t& b);

}  // namespace cv::adjust
