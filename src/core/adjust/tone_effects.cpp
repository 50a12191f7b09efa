/*
 * Recolours BGR or BGRA pixels with one of three tones. ToneColour maps a single colour, and
 * ApplyTone runs it over an area, or the whole image, with an optional kGray8 mask weighting each
 * pixel. BlendBack copies an already processed area back through the same kind of mask. Both area
 * functions check that the area lies in the image and that the mask matches its size before
 * touching any pixel.
 */
#include "core/adjust/tone_effects.h"

#include <algorithm>
#include <cmath>

namespace cv::adjust {

namespace {

bool IsColour(PixelFormat f) { return f == PixelFormat::kBgr24 || f == PixelFormat::kBgra32; }

// A rounded weighted average where weight 255 means all fresh: fresh 255, old 0 and weight 128
// give (32640 + 127) / 255 = 128.
uint8_t Mix(int fresh, int old, int weight) { return static_cast<uint8_t>((fresh * weight + old * (255 - weight) + 127) / 255); }

}  // namespace

Rgb8 ToneColour(Tone tone, Rgb8 c) {
  switch (tone) {
    case Tone::kBlackWhite: {
      const auto v = static_cast<uint8_t>(GreyLevel(c.r, c.g, c.b));
      return {v, v, v};
    }
    case Tone::kNegative:
      return {static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g), static_cast<uint8_t>(255 - c.b)};
    case Tone::kOldPhoto: {
      // A brown of hue 40 degrees and saturation 40 on a 0..99 value scale, lifted by 8.
      constexpr int kSaturation = 40;
      // The weights sum to 100, so shifting by 8 bits puts v on 0..99: white gives 25500 >> 8 =
      // 99.
      const int v = (30 * c.r + 59 * c.g + 11 * c.b) >> 8;
      const int red = v;
      const int green = v - (kSaturation * v * 20) / 5940;
      const int blue = v - (kSaturation * v) / 99;
      // Back to 0..255 and lifted by 8: for white, v 99 gives green 86 and blue 59, which scale to
      // 255 (clamped), 230 and 160.
      auto scale = [](int x) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(x * 255.0 / 99.0)) + 8, 0, 255));
      };
      return {scale(red), scale(green), scale(blue)};
    }
  }
  // Reached only for a value outside the enumerators, which leaves the colour unchanged.
  return c;
}

Status ApplyTone(ImageView image, Tone tone, Rect area, ConstImageView mask) {
  if (!IsColour(image.format())) return Fail("the tones work on colour pixels");
  if (area.empty()) area = image.bounds();
  // An area reaching past the image is changed by the intersection, so it is rejected rather than
  // cut down.
  if (Intersect(area, image.bounds()) != area) return Fail("the area lies outside the image");
  if (!mask.empty() && (mask.format() != PixelFormat::kGray8 || mask.width() != area.width || mask.height() != area.height)) {
    return Fail("the mask does not match the area");
  }
  const int bpp = BytesPerPixel(image.format());
  for (int y = 0; y < area.height; ++y) {
    uint8_t* p = image.row(area.y + y) + static_cast<ptrdiff_t>(area.x) * bpp;
    const uint8_t* m = mask.empty() ? nullptr : mask.row(y);
    for (int x = 0; x < area.width; ++x, p += bpp) {
      const int weight = m ? m[x] : 255;
      if (weight == 0) continue;
      // Pixels are stored blue, green, red; with kBgra32 the fourth byte is stepped over and never
      // written.
      const Rgb8 out = ToneColour(tone, Rgb8{p[2], p[1], p[0]});
      if (weight == 255) {
        p[0] = out.b, p[1] = out.g, p[2] = out.r;
      } else {
        p[0] = Mix(out.b, p[0], weight), p[1] = Mix(out.g, p[1], weight), p[2] = Mix(out.r, p[2], weight);
      }
    }
  }
  return Status::Ok();
}

Status BlendBack(ImageView image, ConstImageView processed, Rect area, ConstImageView mask) {
  if (processed.format() != image.format() || processed.width() != area.width || processed.height() != area.height) {
    return Fail("the processed area does not match");
  }
  if (Intersect(area, image.bounds()) != area) return Fail("the area lies outside the image");
  if (!mask.empty() && (mask.format() != PixelFormat::kGray8 || mask.width() != area.width || mask.height() != area.height)) {
    return Fail("the mask does not match the area");
  }
  const int bpp = BytesPerPixel(image.format());
  for (int y = 0; y < area.height; ++y) {
    uint8_t* p = image.row(area.y + y) + static_cast<ptrdiff_t>(area.x) * bpp;
    const uint8_t* q = processed.row(y);
    const uint8_t* m = mask.empty() ? nullptr : mask.row(y);
    if (!m) {
      // Without a mask the whole row of the area is replaced in one copy.
      std::copy(q, q + static_cast<size_t>(area.width) * bpp, p);
      continue;
    }
    for (int x = 0; x < area.width; ++x, p += bpp, q += bpp) {
      const int weight = m[x];
      if (weight == 0) continue;
      // All bpp bytes blend here, so for kBgra32 the alpha comes from the processed copy too,
      // unlike in ApplyTone.
      for (int c = 0; c < bpp; ++c) p[c] = weight == 255 ? q[c] : Mix(q[c], p[c], weight);
    }
  }
  return Status::Ok();
}

}  // namespace cv::adjust
