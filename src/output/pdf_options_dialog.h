#pragma once
// The PDF page setup dialog ("PDF 页面设置"): page size, quality, margins, orientation, centring and
// footers, with a preview that lays the image out exactly as the PDF writer will.
#include <windows.h>

#include "core/image/image.h"
#include "core/pdf/page_options.h"

namespace cv::output {

// Shows the dialog over `owner` for `options`, with `preview` (may be empty: "无预览"). True when
// OK was pressed; `options` then holds the new values.
bool RunPdfOptionsDialog(HWND owner, PdfPageOptions& options, ConstImageView preview);

}  // namespace cv::output
