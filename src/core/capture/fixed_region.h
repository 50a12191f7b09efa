#pragma once
// The fixed-region overlay: a frame of preset size centred on the pointer, its size label, the
// Shift+arrow resizing that keeps the frame's top-left corner, the pointer rule for small frames,
// and the size dialog's standard sizes and placement.
#include <optional>
#include <string>
#include <string_view>

#include "core/geometry/geometry.h"

namespace cv {

enum class ArrowKey { kUp, kDown, kLeft, kRight };

// One pixel in the arrow's direction.
geo::Point ArrowDelta(ArrowKey key);

inline constexpr int kMinFixedSide = 5;
inline constexpr int kMaxFixedSide = 10'000;
inline constexpr geo::Size kDefaultFixedSize{400, 300};  // the size dialog's reset

geo::Size ClampFixedSize(geo::Size size);

// The frame around a centre (desktop-relative, right and bottom exclusive). This is also the
// area the capture takes and the repeat record keeps; it may reach past the desktop.
geo::Rect FixedFrame(geo::Point centre, geo::Size size);

// Small frames hide the pointer so that it does not cover what is being framed.
bool FixedFrameHidesPointer(geo::Size size);

// Shift+arrow: Up/Down shrink/grow the height, Left/Right the width, never below 6 -> 5 or past the
// largest size. The pointer (the frame's centre) moves so that the top-left corner stays put.
struct FixedResize {
  geo::Size size;
  geo::Point pointer_shift;
};
std::optional<FixedResize> ResizeFixedFrame(geo::Size size, ArrowKey key);

// " WxH ，按下 F2 或 Shift+方向键更改大小。" (press F2 or Shift+arrow keys to change the size).
std::u16string FixedLabelText(geo::Size size);

// Top-left of the label: centred under the frame, above it when it would reach the overlay's
// bottom and there is room above.
geo::Point PlaceFixedLabel(const geo::Rect& frame, geo::Size text, geo::Size overlay);

// An item of the standard-size list, "1024 x 768": width before the "x", height after it; 800 and
// 600 stand in for parts that do not parse, and both are raised to the smallest side.
geo::Size ParseStandardSize(std::u16string_view item);

// Top-left corner that centres a window of `size` on `area`, halves rounded to even.
geo::Point CentreOn(const geo::Rect& area, geo::Size size);

}  // namespace cv
