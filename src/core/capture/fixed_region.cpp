/*
 * Geometry and text of the fixed-region overlay and its size dialog: the frame around a centre,
 * Shift+arrow resizing, the size label and where it goes, standard-size items, and centring a
 * dialog. The functions are stateless. FixedFrame derives the corner from the centre with halved
 * sides, so ResizeFixedFrame returns the pointer shift that keeps that corner in place.
 */
#include "core/capture/fixed_region.h"

#include <algorithm>
#include <cstdint>

#include "core/base/utf.h"
#include "core/text/texts.h"

namespace cv {

geo::Point ArrowDelta(ArrowKey key) {
  switch (key) {
    case ArrowKey::kUp:
      return {0, -1};
    case ArrowKey::kDown:
      return {0, 1};
    case ArrowKey::kLeft:
      return {-1, 0};
    case ArrowKey::kRight:
      return {1, 0};
  }
  // Reached only by a value outside the four enumerators, which gives no movement.
  return {};
}

geo::Size ClampFixedSize(geo::Size size) {
  return {geo::ClampInt(size.width, kMinFixedSide, kMaxFixedSide),
          geo::ClampInt(size.height, kMinFixedSide, kMaxFixedSide)};
}

geo::Rect FixedFrame(geo::Point centre, geo::Size size) {
  // Halves truncate: width 5 around x = 10 gives left 8 and right 13 (exclusive), so the centre is
  // the middle column.
  return geo::Rect::FromSize(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

bool FixedFrameHidesPointer(geo::Size size) {
  // Hidden when both sides are under 50 or either is under 25: 30 x 60 keeps the pointer, 20 x 100
  // hides it.
  return (size.width < 50 && size.height < 50) || size.width < 25 || size.height < 25;
}

std::optional<FixedResize> ResizeFixedFrame(geo::Size size, ArrowKey key) {
  FixedResize out{size, {0, 0}};
  const bool vertical = key == ArrowKey::kUp || key == ArrowKey::kDown;
  const bool grow = key == ArrowKey::kDown || key == ArrowKey::kRight;
  int& side = vertical ? out.size.height : out.size.width;
  const int old = side;
  if (grow) {
    // The overlay clamps the size to this range when it starts; growing past it would give a size
    // the settings repair and the size dialog both refuse.
    if (side >= kMaxFixedSide) return std::nullopt;
    ++side;
  } else {
    // A side of 5 or less cannot shrink, so 6 -> 5 is the last step.
    if (side < kMinFixedSide + 1) return std::nullopt;
    --side;
  }
  // Width 7 -> 8 gives shift 4 - 3 = 1: the centre moves right and left = c - 3 before and (c + 1)
  // - 4 after. Width 8 -> 9 gives 4 - 4 = 0.
  const int shift = side / 2 - old / 2;
  (vertical ? out.pointer_shift.y : out.pointer_shift.x) = shift;
  return out;
}

std::u16string FixedLabelText(geo::Size size) {
  return Utf8ToUtf16(" " + std::to_string(size.width) + "x" + std::to_string(size.height)) +
         std::u16string(Text(TextId::kFixedSizeHint));
}

geo::Point PlaceFixedLabel(const geo::Rect& frame, geo::Size text, geo::Size overlay) {
  // The frame's corners are inclusive in the label arithmetic.
  const int right = frame.right - 1;
  const int bottom = frame.bottom - 1;
  // Centred on the inclusive span with truncating division.
  const int x = (frame.left + right - text.width) / 2;
  int y = bottom + 15;
  const int above = frame.top - text.height - 15;
  // The label moves above only when its bottom, less 3, would reach the overlay's height and the
  // spot above starts strictly below the top edge.
  if (y + text.height - 3 >= overlay.height && above > 0) y = above;
  return {x, y};
}

namespace {

std::u16string_view Trim(std::u16string_view s) {
  // Any code unit at or below the space, control characters included, counts as blank.
  auto blank = [](char16_t c) { return c <= u' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<int> ParseInt(std::u16string_view s) {
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == u'-' || s.front() == u'+') {
    negative = s.front() == u'-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + (c - u'0');
    // Checked after every digit so the int64 never overflows; "-2147483648" is refused too, its
    // magnitude being above INT32_MAX.
    if (v > INT32_MAX) return std::nullopt;
  }
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

geo::Size ParseStandardSize(std::u16string_view item) {
  const size_t x = item.find(u'x');
  std::u16string_view width_text;
  std::u16string_view height_text;
  if (x != std::u16string_view::npos) {
    width_text = item.substr(0, x);
    // Only the first lowercase 'x' splits the item and at most 10 characters after it are read;
    // with no 'x' both parts are empty and the default 800 x 600 results.
    height_text = item.substr(x + 1, 10);
  }
  const int w = ParseInt(Trim(width_text)).value_or(800);
  const int h = ParseInt(Trim(height_text)).value_or(600);
  // Zero or negative sides are raised to 5; nothing limits the top here.
  return {std::max(w, kMinFixedSide), std::max(h, kMinFixedSide)};
}

namespace {
int HalfToEven(int twice) {
  // twice / 2 with .5 going to the even neighbour.
  const int floor_half = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
  if (twice % 2 == 0) return floor_half;
  return (floor_half % 2 == 0) ? floor_half : floor_half + 1;
}
}  // namespace

geo::Point CentreOn(const geo::Rect& area, geo::Size size) {
  // A window larger than the area gives a negative difference, placing the corner before the
  // area's top-left.
  return {area.left + HalfToEven(area.Width() - size.width), area.top + HalfToEven(area.Height() - size.height)};
}

}  // namespace cv
