#pragma once
// Colour reduction: to a palette of N colours (GIF, 8-bit PNG/BMP/TIFF, the clipboard's 256-colour
// copy, the editor's reduce-colours command) and to black and white.
#include <cstdint>

#include "core/image/image.h"

namespace cv {

struct QuantizeOptions {
  int colors = 256;     // 2..256
  bool dither = false;  // Floyd-Steinberg error diffusion
};

// An indexed copy with at most `colors` palette entries. An image that already has that few
// distinct colours keeps them exactly (common for screenshots); otherwise Wu's variance-minimising
// quantizer picks the palette. Alpha is reduced to on/off: pixels with alpha below 128 share one
// fully transparent entry, the rest count as opaque.
Result<Image> Quantize(ConstImageView v, const QuantizeOptions& options);

inline constexpr int kAutoThreshold = -1;
// A two-entry indexed image (palette black, white): pixels whose luminance (after laying any
// transparency on white) is above `threshold` become white. kAutoThreshold picks the threshold
// that best separates the image's two brightness classes (Otsu's method).
Result<Image> ToBlackAndWhite(ConstImageView v, int threshold = kAutoThreshold, bool dither = false);
int OtsuThreshold(ConstImageView v);

// The editor's colour reduction: `colors` (2..256) palette entries, without dithering, so that flat
// screenshot areas stay flat; 2 means black and white at the automatic threshold.
Result<Image> ReduceColors(ConstImageView v, int colors);

// The number of distinct colours (alpha ignored).
Result<uint32_t> CountColors(ConstImageView v);

}  // namespace cv
