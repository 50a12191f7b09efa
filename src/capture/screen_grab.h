#pragma once
// Taking pixels from the screen: the whole virtual desktop or the monitor under the pointer, as
// 24-bit images, optionally with the mouse pointer drawn in.
#include <windows.h>

#include <utility>

#include "core/base/result.h"
#include "core/capture/desktop.h"
#include "core/image/image.h"

namespace cv::capture {

DesktopLayout CurrentDesktopLayout();

// Owns a GDI bitmap.
class ScreenBitmap {
 public:
  ScreenBitmap() = default;
  explicit ScreenBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  ScreenBitmap(ScreenBitmap&& o) noexcept : bitmap_(std::exchange(o.bitmap_, nullptr)) {}
  ScreenBitmap& operator=(ScreenBitmap&& o) noexcept {
    if (this != &o) {
      Reset();
      bitmap_ = std::exchange(o.bitmap_, nullptr);
    }
    return *this;
  }
  ScreenBitmap(const ScreenBitmap&) = delete;
  ScreenBitmap& operator=(const ScreenBitmap&) = delete;
  ~ScreenBitmap() { Reset(); }

  HBITMAP get() const { return bitmap_; }
  HBITMAP release() { return std::exchange(bitmap_, nullptr); }

 private:
  void Reset() {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
  }
  HBITMAP bitmap_ = nullptr;
};

// The frozen screen of an interactive capture: the picture, and the display's own copy of the same
// pixels (a top-down DIB section at 32 bits per pixel) that the overlay paints from, so the screen
// is converted once between the grab and the overlay's first paint.
struct FrozenScreen {
  Image image;
  ScreenBitmap bitmap;
  ConstImageView view() const { return image.view(); }
};

// The frozen screen: the whole virtual desktop, white where no monitor lies.
Result<Image> GrabDesktop(const DesktopLayout& desktop, bool with_pointer);
// The same, keeping the display's copy for an overlay.
Result<FrozenScreen> GrabFrozenDesktop(const DesktopLayout& desktop, bool with_pointer);
// The monitor under the pointer; `monitor_screen` receives its bounds.
Result<Image> GrabMonitorAtCursor(const DesktopLayout& desktop, bool with_pointer, geo::Rect* monitor_screen);

// A copy of part of an image; the parts of `area` outside the image are `fill` (0x00BBGGRR).
Result<Image> CutOut(ConstImageView source, const geo::Rect& area, uint32_t fill);

}  // namespace cv::capture
