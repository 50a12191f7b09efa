#pragma once
// The editor's clipboard: copies go on as a 24-bit bitmap laid on white; pastes take a bitmap or a
// metafile from any program. What other programs put there is checked before it is read (see
// core/selection/clipboard_data.h): a damaged picture is refused with a reason, never read blindly.
#include <windows.h>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::editor {

// True when the clipboard offers a bitmap or a metafile.
bool ClipboardOffersPicture();

// The picture on the clipboard: a DIB (also what the system makes of a plain bitmap), else an
// enhanced metafile or a metafile picture drawn on white at its physical size.
Result<Image> ReadPastePicture(HWND owner);

// Puts a 24-bit picture on the clipboard; with `reduce_to_256` as a 256-colour bitmap instead.
bool PutCopyOnClipboard(HWND owner, ConstImageView bgr, bool reduce_to_256);

}  // namespace cv::editor
