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

namespace cv::editor {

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
};

struct SaveAsAnswer {
  std::u16string path;  // with an extension of a known type
  SaveAsOptions options;
};

// Centres a file dialog on the window that owns it (on its monitor's work area when that window is
// hidden), as every dialog of the editor is.
void CentreFileDialog(HWND dialog);

// Nothing when the user cancelled.
std::optional<SaveAsAnswer> RunSaveAsDialog(const SaveAsRequest& request);

// Control ids of the options strip (tests find the controls by them).
enum SaveAsOptionControl : int {
  kSaveOptGroup = 4301,
  kSaveOptJpegQualityLabel, kSaveOptJpegQuality, kSaveOptJpegQualitySpin, kSaveOptJpegEstimate,
  kSaveOptJpegSubsamplingLabel, kSaveOptJpegSubsampling,
  kSaveOptPng24Bit, kSaveOptPngCompressionLabel, kSaveOptPngCompression, kSaveOptPngFilterLabel,
  kSaveOptPngFilter,
  kSaveOptGifColoursLabel, kSaveOptGifColours,
  kSaveOptTiffColoursLabel, kSaveOptTiffColours, kSaveOptTiffLzw,
  kSaveOptBmpColoursLabel, kSaveOptBmpColours,
  kSaveOptNone,
  kSaveOptPdfSetup,
};

}  // namespace cv::editor
