#pragma once
// The editor's save dialog: the system's save dialog with a strip of format options below it. The
// strip shows the options of the file type chosen in the type list (JPEG quality and chroma
// subsampling, PNG colours/compression/filter, GIF colours, TIFF and BMP colour modes); the options
// of every type are handed back, since the typed extension decides the format in the end.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "core/image/image.h"
#include "core/output/save_formats.h"
#include "core/pdf/page_options.h"
#include "resources/dialog_ids.h"

namespace cv::output {

struct SaveAsRequest {
  HWND owner = nullptr;
  std::u16string startFolder;
  std::u16string proposedName;            // file name only, may be empty
  std::optional<SaveAsType> type;         // the type list's starting entry
  SaveAsOptions options;                  // the presets
  std::optional<int> estimatedJpegQuality;  // of the page's own JPEG, shown beside the quality
  // PDF: the page settings the setup button starts from, the picture its preview shows, and where
  // the values go when the setup dialog closes with OK (at once, whatever the save dialog does).
  PdfPageOptions pdf;
  ConstImageView preview;
  std::function<void(const PdfPageOptions&)> pdfChanged;
  std::u16string title;                   // the dialog's title; empty for "另存为"
};

struct SaveAsAnswer {
  std::u16string path;  // with an extension of a known type
  SaveAsOptions options;
};

// Nothing when the user cancelled.
std::optional<SaveAsAnswer> RunSaveAsDialog(const SaveAsRequest& request);

// Control ids of the options strip (tests find the controls by them); the strip's template is
// resources/save_options.rc.
enum SaveAsOptionControl : int {
  kSaveOptGroup = IDC_SAVE_GROUP,
  kSaveOptJpegQualityLabel = IDC_SAVE_JPEG_QUALITY_LABEL,
  kSaveOptJpegQuality = IDC_SAVE_JPEG_QUALITY,
  kSaveOptJpegQualitySpin = IDC_SAVE_JPEG_QUALITY_SPIN,
  kSaveOptJpegEstimate = IDC_SAVE_JPEG_ESTIMATE,
  kSaveOptJpegSubsamplingLabel = IDC_SAVE_JPEG_SUBSAMPLING_LABEL,
  kSaveOptJpegSubsampling = IDC_SAVE_JPEG_SUBSAMPLING,
  kSaveOptPng24Bit = IDC_SAVE_PNG_24BIT,
  kSaveOptPngCompressionLabel = IDC_SAVE_PNG_COMPRESSION_LABEL,
  kSaveOptPngCompression = IDC_SAVE_PNG_COMPRESSION,
  kSaveOptPngFilterLabel = IDC_SAVE_PNG_FILTER_LABEL,
  kSaveOptPngFilter = IDC_SAVE_PNG_FILTER,
  kSaveOptGifColoursLabel = IDC_SAVE_GIF_COLOURS_LABEL,
  kSaveOptGifColours = IDC_SAVE_GIF_COLOURS,
  kSaveOptTiffColoursLabel = IDC_SAVE_TIFF_COLOURS_LABEL,
  kSaveOptTiffColours = IDC_SAVE_TIFF_COLOURS,
  kSaveOptTiffLzw = IDC_SAVE_TIFF_LZW,
  kSaveOptBmpColoursLabel = IDC_SAVE_BMP_COLOURS_LABEL,
  kSaveOptBmpColours = IDC_SAVE_BMP_COLOURS,
  kSaveOptNone = IDC_SAVE_NONE,
  kSaveOptPdfSetup = IDC_SAVE_PDF_SETUP,
};

}  // namespace cv::output
