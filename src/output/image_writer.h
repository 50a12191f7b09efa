#pragma once
// The one way an image becomes a file. Every saving path (auto-save, Save As, the external
// editor's exchange file, and later e-mail, FTP and the batch tools) says what to write and calls
// WriteImageFile. The format is the one the path's extension names. The file is written beside its
// place under a temporary name and takes the old file's place only once it is complete: a failed
// write never costs an existing file.
#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/image/codec.h"
#include "core/image/image.h"
#include "core/image/png_codec.h"
#include "core/pdf/page_options.h"
#include "core/settings/settings_object.h"

namespace cv::output {

struct ImageWriteRequest {
  EncodeOptions encode;               // the format's own options (quality, compression...)
  std::optional<int> paletteColours;  // 16 or 256: reduced to a palette first (PNG, BMP, TIFF)
  bool grey = false;                  // turned grey first (the caller's image is left as it is)
  // A PDF: its page setup, and where the options used are stored (may be null).
  PdfPageOptions pdf;
  TProgramSettings* pdfSettings = nullptr;
  // A TIFF that replaces one page of a multi-page file: every page of `tiffSource` goes into the
  // new file, the one at `tiffPage` replaced by the image.
  std::optional<std::u16string> tiffSource;
  int tiffPage = 0;
};

Status WriteImageFile(ConstImageView image, const std::u16string& path, const ImageWriteRequest& request);

// A PNG whose rows come one by one: a picture taller than an image may be (a long scrolling page).
Status WritePngRowsFile(const std::u16string& path, int width, int height, const PngRowSource& rows,
                        int compression_level);

}  // namespace cv::output
