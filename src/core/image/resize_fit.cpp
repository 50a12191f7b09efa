/*
 * Size arithmetic for the resize fields: derives one side from the other at the image's ratio,
 * fits that ratio into a box, and parses the fixed list of standard entries. ApplyStandardEntry
 * reads an entry with TakeNumber and either scales the image by a percentage or hands a box to
 * FitIntoBox.
 */
#include "core/image/resize_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cv {

namespace {

constexpr std::u16string_view kEntries[] = {
    u"120 x 90",   u"160 x 120",   u"200 x 150",   u"320 x 240",   u"640 x 480", u"800 x 600",
    u"1024 x 768", u"1200 x 900",  u"1280 x 800",  u"1280 x 1024", u"1600 x 1200", u"1920 x 1080",
    u"3200 x 1800", u"25%",        u"50%",         u"200%",
};

// Half away from zero, as the fields always rounded; ratios here are never negative.
int RoundRatio(double value) {
  // Clamped to the int range before the cast, so huge ratios saturate instead of overflowing.
  return static_cast<int>(std::clamp(std::floor(value + 0.5), double(INT32_MIN), double(INT32_MAX)));
}

// A whole number at the front of `s` (moved past it); nullopt when `s` does not start with a digit.
std::optional<int> TakeNumber(std::u16string_view& s) {
  int64_t n = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    n = n * 10 + (s[i] - u'0');
    // Checked after each digit, so a long run of digits stops before n can overflow.
    if (n > INT32_MAX) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  s.remove_prefix(i);
  return static_cast<int>(n);
}

}  // namespace

std::optional<int> HeightForWidth(int width, PixelSize image) {
  if (image.width == 0 || image.height == 0) return std::nullopt;
  return RoundRatio(double(width) * image.height / image.width);
}

std::optional<int> WidthForHeight(int height, PixelSize image) {
  if (image.width == 0 || image.height == 0) return std::nullopt;
  return RoundRatio(double(height) * image.width / image.height);
}

PixelSize FitIntoBox(PixelSize box, PixelSize image, int minimum) {
  const double iw = std::max(image.width, 2), ih = std::max(image.height, 2);
  PixelSize r = box;
  // A box relatively wider than the image shortens the width, otherwise the height. Box 800 x 600
  // with a 1000 x 500 image: 0.8 is not above 1.2, so the height becomes round(800 * 500 / 1000) =
  // 400.
  if (double(box.width) / iw > double(box.height) / ih) {
    r.width = RoundRatio(box.height * iw / ih);
  } else {
    r.height = RoundRatio(box.width * ih / iw);
  }
  r.width = std::max(r.width, minimum);
  r.height = std::max(r.height, minimum);
  return r;
}

std::span<const std::u16string_view> StandardSizeEntries() { return kEntries; }

std::optional<PixelSize> ApplyStandardEntry(std::u16string_view entry, PixelSize image) {
  std::u16string_view rest = entry;
  const std::optional<int> first = TakeNumber(rest);
  if (!first) return std::nullopt;
  if (rest == u"%") {
    const auto scale = [&](int side) {
      // The floor of 1 keeps tiny sides alive: 25% of a 1-pixel side rounds to 0 and becomes 1.
      return std::max(1, RoundRatio(double(side) * *first / 100.0));
    };
    return PixelSize{scale(image.width), scale(image.height)};
  }
  if (!rest.starts_with(u" x ")) return std::nullopt;
  rest.remove_prefix(3);
  const std::optional<int> second = TakeNumber(rest);
  // Text after the second number rejects the entry.
  if (!second || !rest.empty()) return std::nullopt;
  return FitIntoBox(PixelSize{*first, *second}, image, 5);
}

}  // namespace cv
