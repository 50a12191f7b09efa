#pragma once
// A selection of the editor: a region of the image kept as its bounding rectangle and a mask of
// that rectangle's size (kGray8: 255 inside, 0 outside), plus the vertices of the polygonal shapes.
// Coordinates are image pixels. The shapes are made here from what the mouse gave; the operations
// that read the selected pixels (crop, copy with alpha, delete) are here too, so the editor only
// wires them to commands.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::sel {

enum class Shape : uint8_t { kRectangle, kEllipse, kPolygon, kRoundedRectangle, kMask };

struct Selection {
  Shape shape = Shape::kRectangle;
  Rect bounds;                  // inside the image
  Image mask;                   // kGray8 of bounds' size; empty for a plain rectangle
  std::vector<Point> vertices;  // polygon outline; the four corners for a rectangle

  bool empty() const { return bounds.empty(); }
  // A plain rectangle: every pixel of the bounds is inside.
  bool rectangular() const { return mask.empty(); }
  // Whether image pixel (x, y) is inside.
  bool Contains(int x, int y) const;
};

// The radius of a rounded rectangle's corners: min(15, half the width, half the height), at least 1.
int RoundedCornerRadius(int width, int height);

// The shapes, made from a dragged rectangle in image pixels (any corner order) and clipped to an
// image of `image` size. Nothing when nothing of it lies in the image. Masks are allocated with
// checked sizes; an allocation failure is an error.
Result<std::optional<Selection>> MakeRectangle(Rect dragged, Rect image);
Result<std::optional<Selection>> MakeEllipse(Rect dragged, Rect image);
// A rounded rectangle; one no wider or taller than 2 pixels stays a plain rectangle.
Result<std::optional<Selection>> MakeRoundedRectangle(Rect dragged, Rect image);
// A closed polygon (lasso or clicked vertices); a pixel is inside when its centre is (even-odd
// rule). Fewer than three vertices select nothing.
Result<std::optional<Selection>> MakePolygon(const std::vector<Point>& vertices, Rect image);
// The whole image.
Selection SelectAll(Rect image);
// Everything of the image that `s` does not select; nothing when `s` covers it all.
Result<std::optional<Selection>> Invert(const Selection& s, Rect image);
// A selection from a mask of the whole image's size (>= threshold inside), bounded tightly.
Result<std::optional<Selection>> FromAlpha(ConstImageView bgra, Point at, Rect image, uint8_t threshold = 128);
// The selection moved by (dx, dy) and clipped to the image.
Result<std::optional<Selection>> Offset(const Selection& s, int dx, int dy, Rect image);

// The image cut to the selection's bounds; pixels outside a non-rectangular shape become white
// (transparent white when the image has alpha is not wanted: they are opaque white). Indexed images
// are expanded to colour first.
Result<Image> CropToSelection(ConstImageView image, const Selection& s);
// The selection's bounds as kBgra32 with the shape as alpha: outside pixels fully transparent;
// inside pixels keep the image's own alpha.
Result<Image> CopyWithShapeAlpha(ConstImageView image, const Selection& s);
// White inside the shape; with `clear_alpha` (an image with transparency) also alpha 0.
Status FillSelection(ImageView image, const Selection& s, Bgra colour, bool clear_alpha);

// Blurs the pixels inside the selection with a Gaussian reaching `radius` pixels (its sigma half
// the radius); pixels around the selection take part in the average but keep their values.
// kGray8, kBgr24 and kBgra32 (alpha is blurred too).
Status BlurSelection(ImageView image, const Selection& s, double radius);

// Draws a kBgra32 layer onto the image with its top-left corner at `at`, weighting by its alpha
// (straight alpha, "over"); parts outside the image are clipped. The image may be kGray8, kBgr24
// or kBgra32.
Status BlendLayer(ImageView image, ConstImageView layer, Point at);
// The image as kBgra32 with every pixel of colour `key` (alpha ignored) made fully transparent.
Result<Image> MakeColourTransparent(ConstImageView image, Bgra key);

// The sum of R + G + B over every pixel, as the clipboard copy's fingerprint. Nothing ("none",
// which never matches) unless the picture is 24-bit and width x height <= 24,999,999.
inline constexpr uint64_t kMaxChecksumPixels = 24'999'999;
std::optional<uint64_t> CopyChecksum(ConstImageView picture);
// Whether a picture read from the clipboard is the flattened form of our own copy: same size and a
// known, equal checksum.
bool IsOwnCopy(ConstImageView clipboard, int own_width, int own_height, std::optional<uint64_t> own_checksum);

}  // namespace cv::sel
