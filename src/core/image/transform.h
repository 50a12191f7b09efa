#pragma once
// Geometry and simple pixel operations on images. Functions that make a new image return it (or the
// reason they could not); functions taking an ImageView change those pixels in place. Indexed
// images are handled by the operations that keep every pixel's colour (crop, flip, quarter turns);
// the others expect kGray8, kBgr24 or kBgra32 and say so when given anything else.
#include "core/image/image.h"

namespace cv {

// One row of `width` pixels between the display's 32 bits per pixel (blue, green, red, unused) and
// 24-bit BGR; unpacking sets the unused byte to 0.
void PackBgrxRow(const uint8_t* bgrx, uint8_t* bgr, int width);
void UnpackBgrRow(const uint8_t* bgr, uint8_t* bgrx, int width);

// A copy of the part of the image inside `r` (clipped); an error when nothing is left.
Result<Image> Crop(ConstImageView v, const Rect& r);

// Paints `r` (clipped) with a colour; grey views take its luminance, views without alpha ignore it.
Status Fill(ImageView v, const Rect& r, Bgra color);

// Blends `src` into `dst` with its top-left corner at `at`, weighting each pixel by the matching
// byte of `mask` (kGray8, the size of `src`): 255 copies, 0 keeps `dst`. Parts falling outside
// `dst` are clipped. `src` and `dst` must have the same format (not indexed).
Status CopyWithMask(ConstImageView src, ConstImageView mask, ImageView dst, Point at);

// Removes the alpha channel of a kBgra32 view by laying it on `background`: each channel c becomes
// bg + (c - bg) * alpha / 256 (integer arithmetic, truncating), except that an opaque pixel keeps
// its colour exactly (the division by 256 would darken it). Returns kBgr24. Other formats are
// copied, expanded to kBgr24.
Result<Image> Flatten(ConstImageView v, Bgra background);

void FlipHorizontal(ImageView v);
void FlipVertical(ImageView v);

enum class QuarterTurn : uint8_t { k90, k180, k270 };  // clockwise
Result<Image> Rotate(ConstImageView v, QuarterTurn turn);

enum class Interpolation : uint8_t { kNearest, kBilinear, kBicubic };
// Turns the image by `degrees` (positive is clockwise) about its centre onto a canvas grown to hold
// it, with `fill` in the corners. Multiples of 90 degrees are exact quarter turns. Indexed views
// are expanded to colour first. The result is kBgra32 when the source or the fill has alpha.
Result<Image> RotateByAngle(ConstImageView v, double degrees, Bgra fill,
                            Interpolation quality = Interpolation::kBicubic);

// A width x height canvas filled with `fill`, with the image drawn with its top-left corner at
// `offset` (which may be negative, cropping it). Keeps the image's format unless it is indexed.
Result<Image> PlaceOnCanvas(ConstImageView v, int width, int height, Point offset, Bgra fill);

// Sets every colour pixel to its luminance (keeping the format and alpha).
Status Grayscale(ImageView v);
// Inverts the colour channels (not alpha).
Status Negate(ImageView v);
// Inverts the palette of an indexed image.
void NegatePalette(Image& img);

// The size of the bounding box of a width x height rectangle turned by `degrees`.
struct RotatedSize {
  int width = 0;
  int height = 0;
};
RotatedSize RotatedBounds(int width, int height, double degrees);

}  // namespace cv
