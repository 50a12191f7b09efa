#pragma once
// The size arithmetic of the resize command: keeping the aspect ratio while one side is typed, the
// standard sizes and percentages of its list, and fitting an image into a box.
#include <optional>
#include <span>
#include <string_view>

namespace cv {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The largest side the resize fields take.
inline constexpr int kMaxResizeSide = 20000;

// The other side for a typed one, keeping the image's ratio: round(width * H / W) and
// round(height * W / H). Nullopt while the image has a side of 0.
std::optional<int> HeightForWidth(int width, PixelSize image);
std::optional<int> WidthForHeight(int height, PixelSize image);

// The image's ratio fitted into a width x height box: the side that would overshoot the box is
// shortened (each image side counts as at least 2); neither result falls below `minimum`.
PixelSize FitIntoBox(PixelSize box, PixelSize image, int minimum);

// The entries of the standard-size list after its first line: boxes ("800 x 600") and percentages.
std::span<const std::u16string_view> StandardSizeEntries();

// What a list entry gives for an image: a box fits the image into it (each side at least 5), a
// percentage scales it (each side at least 1). Nullopt for text that is neither.
std::optional<PixelSize> ApplyStandardEntry(std::u16string_view entry, PixelSize image);

}  // namespace cv
