#pragma once
#include "core/image/image.h"

namespace bench {

// A synthetic screenshot: a desktop gradient, windows with title bars, flat panels, lines of
// anti-aliased text-like glyphs, a few icons and a photo-like patch. Deterministic.
cv::Image MakeScreenshot(int width, int height);

}  // namespace bench
