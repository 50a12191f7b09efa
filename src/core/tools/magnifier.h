#pragma once
// The screen magnifier's arithmetic: the zoom ratio and lens size from the settings, where the lens
// stands, which part of a monitor's zoomed image it shows, the crosshair's pen, the pointer moves of
// the keys and the wheel, the zoom animation's rectangles and how large a zoomed image may get.
// Rounding goes half to even, except the ratio's own rounding for the crosshair.
#include <cstddef>
#include <cstdint>

#include "core/geometry/geometry.h"

namespace cv {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
int RoundHalfEven(double v);
int CeilInt(double v);

// MagnifierRatio index: 0 -> 1.5, 1 -> 2, 2 -> 2.5, 4 -> 4, anything else -> 3. A crosshair over an
// unsmoothed lens needs whole pixels, so there the ratio rounds half up (1.5 -> 2, 2.5 -> 3).
double MagnifierZoomRatio(int index, bool crosshair, bool smooth);
// MagnifierSize index: 0..8 -> 100..900 pixels; anything else -> 0, the whole monitor.
int MagnifierLensSize(int index);

enum class LensShape { kSquare, kRounded, kCircle, kStrip, kMonitor };
// The shape setting (0 square, 1 rounded, 2 circle, 3 strip; others square) for a lens size; size 0
// is always the whole monitor.
LensShape MagnifierLensShape(int size, int shape_setting);

// The monitor's zoomed image: round(width r) x round(height r).
geo::Size ZoomedSize(geo::Size monitor, double r);

// The lens window's rectangle (screen coordinates) for a pointer on `monitor`.
geo::Rect LensRect(geo::Point pointer, const geo::Rect& monitor, int size, LensShape shape, bool half_height);

// What a lens of `lens` size shows: the top-left of the copied block in the zoomed image, where it
// goes in the lens (shifted right or down near the monitor's left or top edge, the area beyond the
// edge staying empty) and the block's size.
struct LensSource {
  geo::Point origin;  // in the zoomed image
  geo::Point offset;  // in the lens
  geo::Size copy;
  friend bool operator==(const LensSource&, const LensSource&) = default;
};
LensSource LensSourceFor(geo::Point pointer, const geo::Rect& monitor, geo::Size lens, LensShape shape, double r,
                         geo::Size zoomed);

// The crosshair: its centre in the zoomed image, and the XOR pen's width and the lines' shift.
geo::Point CrosshairCentre(geo::Point pointer, const geo::Rect& monitor, double r);
struct CrosshairPen {
  int width = 1;
  int shift = 0;
  friend bool operator==(const CrosshairPen&, const CrosshairPen&) = default;
};
CrosshairPen CrosshairPenFor(double r, bool smooth, bool thin);

// Keys that move the pointer; the result is kept on the monitor (right and bottom edges inclusive
// of the last pixel).
enum class MagnifierMove { kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kHome, kEnd };
geo::Point MagnifierMovePointer(geo::Point pointer, const geo::Rect& monitor, MagnifierMove move, bool pixel_move);
// One wheel notch: round(200 / r) pixels.
int MagnifierWheelStep(double r);
geo::Point ClampToMonitor(geo::Point p, const geo::Rect& monitor);

// A left release closes the tool only after the lens was shown this long (a press-and-hold).
inline constexpr uint64_t kMagnifierHoldMs = 300;
inline bool LeftReleaseCloses(uint64_t shown_at, uint64_t now) { return now - shown_at > kMagnifierHoldMs; }

// The zoom animation: step `step` of `steps` of a rectangle moving from `from` to `to` (step 0 is
// `from`, step `steps` is `to`).
geo::Rect ZoomStepRect(const geo::Rect& from, const geo::Rect& to, int step, int steps);
// The part of the monitor (screen coordinates, unmagnified) that a lens paint shows.
geo::Rect LensViewOnScreen(const LensSource& source, geo::Size lens, const geo::Rect& monitor, double r);

// Zoomed images are 24 bits per pixel with rows padded to 4 bytes.
uint64_t ZoomedImageBytes(geo::Size zoomed);
// The ratio a monitor's zoomed image can have within `budget` bytes: `r` itself when it fits, else
// the largest of the lower ratios (3, 2.5, 2, 1.5) that does, else 0 (no zoomed image at all).
double AffordableZoomRatio(double r, geo::Size monitor, uint64_t budget);
// The largest zoomed image the magnifier allocates: far below what a 32-bit process can find in one
// piece once the frozen screen is held too.
inline constexpr uint64_t kZoomedImageBudget = 256ull * 1024 * 1024;

}  // namespace cv
