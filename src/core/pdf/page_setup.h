#pragma once
// The rules of the PDF page setup dialog that need no window: margins as the boxes show and read
// them, the page-size line, the values Reset puts back, and what the preview shows of the footers.
#include <optional>
#include <string>
#include <string_view>

#include "core/pdf/page_layout.h"
#include "core/pdf/page_options.h"

namespace cv {

// Thousandths of an inch as the margin boxes show them: two decimals with `separator`.
std::u16string FormatMarginInches(int thousandths, char16_t separator);

// A margin box's text in thousandths of an inch, read leniently: a number with `separator`; else
// with its first "," read as "." or its first "." read as ","; 0 when still unreadable. Never
// below 0.
int ParseMarginInches(std::u16string_view text, char16_t separator);

// One step of a margin box's arrows (or Up and Down): 0.01 inch, not below 0.
int StepMargin(int thousandths, int steps);

// "11.0 x 8.5 英寸" for the page size of the options (the image's size at 96 pixels per inch for the
// image-size page; nothing then without an image).
std::u16string PageSizeLabel(const PdfPageOptions& options, int imageWidth, int imageHeight);

// The options "重置" puts back: Letter, lossless, not grey, margins 0.3 inch, landscape, centred, no
// footers.
PdfPageOptions ResetPdfPageOptions();

// The rectangle the preview outlines with a dashed line, in page-bitmap pixels: the printable
// area, or the image itself on an image-size page or when every margin is 0.
struct PdfPreviewFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
};
PdfPreviewFrame PreviewFrame(const PdfPageLayout& page, const PdfPageOptions& options, int imageWidth);

// The preview shows a footer as a row of "K" as long as the real text.
std::u16string PreviewFooterText(std::u16string_view real);

}  // namespace cv
