#pragma once
// Taking pixels from the screen: the whole virtual desktop or the monitor under the pointer, as
// 24-bit images, optionally with the mouse pointer drawn in.
#include "core/base/result.h"
#include "core/capture/desktop.h"
#include "core/image/image.h"

namespace cv::capture {

DesktopLayout CurrentDesktopLayout();

// The frozen screen: the whole virtual desktop, white where no monitor lies.
Result<Image> GrabDesktop(const DesktopLayout& desktop, bool with_pointer);
// The monitor under the pointer; `monitor_screen` receives its bounds.
Result<Image> GrabMonitorAtCursor(const DesktopLayout& desktop, bool with_pointer, geo::Rect* monitor_screen);

// A copy of part of an image; the parts of `area` outside the image are `fill` (0x00BBGGRR).
Result<Image> CutOut(ConstImageView source, const geo::Rect& area, uint32_t fill);

}  // namespace cv::capture
