#pragma once
// Saving through the save dialog: the question it starts from, what a chosen file is written
// with, and what a successful save leaves in the settings. The editor's Save As and the "to file"
// destination both go through here.
#include <optional>
#include <string>

#include "core/image/image.h"
#include "core/output/save_formats.h"
#include "output/dispatch.h"
#include "output/image_writer.h"
#include "output/save_as_dialog.h"

namespace cv::output {

// The dialog's question for an image: start folder, type and name. An image with a file of its own
// starts from that file; a new one is named by the expanded template, which takes a counter number
// (the caller gives it back with the counter snapshot when nothing is saved).
SaveAsRequest SaveAsQuestion(OutputHost& host, const std::u16string& current_file, ConstImageView preview,
                             std::optional<int> estimated_jpeg_quality);

// What a file of `type` is written with for the dialog's options (palette, encoder, PDF page setup).
ImageWriteRequest SaveAsWriteRequest(SaveAsType type, const SaveAsOptions& options, TProgramSettings& settings);

// After a successful save: the folder and options to start from next time, the recent list, and
// for a new image the type new images are saved as.
void NoteSavedAs(OutputHost& host, const std::u16string& path, const SaveAsOptions& options, bool new_image,
                 std::optional<int> estimated_jpeg_quality);

// A capture saved where the save dialog says. The path, or empty when the user cancelled or the
// save failed (its message shown); the counter number comes back then.
std::u16string SaveCaptureAs(ConstImageView image, OutputHost& host);

}  // namespace cv::output
