#pragma once
// Reading a picture from the clipboard in any form it may be offered: a device-independent
// bitmap (the system also makes one from a plain bitmap), or a metafile (the system makes an
// enhanced one from an old-style metafile picture), drawn at its physical size on white.
#include <windows.h>

#include <optional>

#include "core/image/image.h"

namespace cv::win {

// True when the clipboard holds a picture ReadClipboardPicture can read.
bool ClipboardHasPicture();

// The clipboard's picture, or nothing when it holds none or it cannot be read.
std::optional<Image> ReadClipboardPicture(HWND owner);

// An enhanced metafile drawn on white at its physical size on this screen (its frame in
// hundredths of a millimetre, at the screen's pixels per inch). Nothing when it has no size or
// would not fit the image size limits.
std::optional<Image> RenderEnhancedMetafile(HENHMETAFILE metafile);

}  // namespace cv::win
