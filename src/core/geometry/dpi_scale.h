#pragma once
// Sizes are written for 96 DPI and scaled to the screen's DPI by one rule: to the nearest pixel,
// halves away from zero (as MulDiv rounds). The windows and the core's layouts share it, so both
// agree on every pixel.
#include <cstdint>

namespace cv::geo {

inline constexpr int kBaseDpi = 96;

class DpiScale {
 public:
  constexpr DpiScale() = default;
  // A DPI of zero or less (unknown) counts as 96.
  constexpr explicit DpiScale(int dpi) : dpi_(dpi > 0 ? dpi : kBaseDpi) {}

  constexpr int dpi() const { return dpi_; }
  // A length written in 96-DPI units, in pixels at this DPI.
  constexpr int operator()(int at_96dpi) const {
    const int64_t product = static_cast<int64_t>(at_96dpi < 0 ? -at_96dpi : at_96dpi) * dpi_;
    const auto rounded = static_cast<int>((product + kBaseDpi / 2) / kBaseDpi);
    return at_96dpi < 0 ? -rounded : rounded;
  }

 private:
  int dpi_ = kBaseDpi;
};

}  // namespace cv::geo
