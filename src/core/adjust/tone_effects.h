#pragma once
// The one-click tones: black and white, old photo and negative. They work on kBgr24 and kBgra32
// pixels (alpha is left alone), on the whole image or on an area through a mask.
#include <cstdint>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::adjust {

enum class Tone : uint8_t { kBlackWhite, kOldPhoto, kNegative };

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// The grey level of the effects: (30 R + 59 G + 11 B) div 100.
inline int GreyLevel(int r, int g, int b) { return (30 * r + 59 * g + 11 * b) / 100; }

// What one colour becomes.
Rgb8 ToneColour(Tone tone, Rgb8 c);

// Applies the tone to `area` of the image (the whole image when `area` is empty) through `mask`
// (kGray8 of the area's size, 0 outside, 255 inside, values between blend), or to every pixel of
// the area when `mask` is empty.
Status ApplyTone(ImageView image, Tone tone, Rect area = {}, ConstImageView mask = {});

// Puts `processed` (same format, the area's size) back into `image` at the area through `mask`
// as above. Used by the effects that work on a copy of the selected area.
Status BlendBack(ImageView image, ConstImageView processed, Rect area, ConstImageView mask);

}  // namespace cv::adjust
