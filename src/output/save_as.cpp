/*
 * Prepares and completes saves made through the save dialog. SaveAsQuestion builds the dialog's
 * request from the program settings, and RunSaveAsDialog answers it. SaveAsWriteRequest turns the
 * answer's options into encoder, palette and PDF settings for WriteImageFile, and NoteSavedAs
 * records a successful result. SaveCaptureAs runs that sequence for a capture. It takes a snapshot
 * of the naming counter first and restores it on cancel or failure, so an unused number is handed
 * back.
 */
#include "output/save_as.h"

#include <algorithm>

#include "common/message_box.h"
#include "common/os_version.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/output/file_naming.h"
#include "core/pdf/from_image.h"
#include "core/view/status_text.h"

namespace cv::output {

namespace {

bool FolderExists(const std::u16string& folder) { return win::FolderExists(win::ToWide(folder)); }

// PNG below 24 bits and TIFF or BMP in 16 or 256 colours are written with a palette.
std::optional<int> PaletteColoursFor(SaveAsType type, const SaveAsOptions& o) {
  // Only the 16 and 256 colour depths map to a palette size; any other depth gives none, so the
  // file is written without a palette.
  const auto colours = [](ColourDepth d) -> std::optional<int> {
    if (d == ColourDepth::k16Colours) return 16;
    if (d == ColourDepth::k256Colours) return 256;
    return std::nullopt;
  };
  switch (type) {
    // For PNG, an unchecked 24-bit box means a 256-colour palette. GIF takes its colour count from
    // encode.gif.colors, so it and every other type get no palette here.
    case SaveAsType::kPng: return o.png24Bit ? std::nullopt : std::optional<int>(256);
    case SaveAsType::kTiff: return colours(o.tiffDepth);
    case SaveAsType::kBmp: return colours(o.bmpDepth);
    default: return std::nullopt;
  }
}

EncodeOptions EncodeOptionsFor(const SaveAsOptions& o) {
  EncodeOptions e;
  e.jpeg.quality = o.jpegQuality;
  // Any value other than kHigh or kMedium becomes kNone.
  e.jpeg.subsampling = o.jpegSubsampling == JpegSubsampling::kHigh     ? ChromaSubsampling::kHigh
                       : o.jpegSubsampling == JpegSubsampling::kMedium ? ChromaSubsampling::kMedium
                                                                        : ChromaSubsampling::kNone;
  e.png.compression_level = o.pngCompression;
  // The filter is stored as a combo index. Clamping keeps a stored value outside the enum's range
  // from being cast; for example, 9 becomes kPaeth and -1 becomes 0.
  e.png.filter = static_cast<PngFilter>(std::clamp(o.pngFilter, 0, static_cast<int>(PngFilter::kPaeth)));
  e.gif.colors = GifColoursForIndex(o.gifColourIndex);
  e.tiff.compression = o.tiffLzw ? TiffCompression::kLzw : TiffCompression::kNone;
  return e;
}

}  // namespace

SaveAsRequest SaveAsQuestion(OutputHost& host, const std::u16string& current_file, ConstImageView preview,
                             std::optional<int> estimated_jpeg_quality) {
  AppSettings& settings = host.Settings();
  TProgramSettings& s = settings.program;
  const std::u16string last = s.Get(prog::lastSaveAsPath);
  SaveAsRequest request;
  request.owner = host.OwnerWindow();
  // The stored folder is passed along with whether it still exists, the desktop and the OS
  // generation.
  request.startFolder =
      SaveAsStartFolder(last, FolderExists(last), win::CurrentKnownFolders().desktop, win::OsGeneration());
  if (!current_file.empty()) {
    // An image with its own file keeps that file's name and type. The type stays empty when the
    // extension names no known type.
    request.type = SaveAsTypeFromExtension(current_file);
    request.proposedName = std::u16string(view::FileNamePart(current_file));
  } else {
    // A new image is proposed in the format new images were last saved as. ProposeOutputFile
    // expands the naming template; when it yields nothing, the name stays empty.
    const std::u16string extension = ProposedSaveAsExtension(s.Get(prog::NewImageSaveFormat), settings.ini.supportBmp);
    request.type = SaveAsTypeFromExtension(extension);
    if (auto proposed = ProposeOutputFile(s, request.startFolder, extension)) {
      request.proposedName = std::u16string(view::FileNamePart(*proposed));
    }
  }
  request.estimatedJpegQuality = estimated_jpeg_quality;
  request.options = SaveAsPresets(s, estimated_jpeg_quality);
  request.pdf = ReadPdfPageOptions(s, PdfSettingsGroup::kPages);
  request.preview = preview;
  // The lambda holds `s` by reference, so the request must not outlive the host's settings. The
  // dialog's hook calls it when PDF setup closes with OK.
  request.pdfChanged = [&s](const PdfPageOptions& pdf) { StorePdfPageOptions(s, PdfSettingsGroup::kPages, pdf); };
  return request;
}

ImageWriteRequest SaveAsWriteRequest(SaveAsType type, const SaveAsOptions& options, TProgramSettings& settings) {
  ImageWriteRequest what;
  what.encode = EncodeOptionsFor(options);
  what.paletteColours = PaletteColoursFor(type, options);
  // The save dialog's page settings (the auto-save group serves auto-save alone).
  what.pdf = ReadPdfPageOptions(settings, PdfSettingsGroup::kPages);
  what.pdfSettings = &settings;
  return what;
}

void NoteSavedAs(OutputHost& host, const std::u16string& path, const SaveAsOptions& options, bool new_image,
                 std::optional<int> estimated_jpeg_quality) {
  TProgramSettings& s = host.Settings().program;
  // Only the folder is kept; SaveAsQuestion reads it back as the next start folder.
  s.Set(prog::lastSaveAsPath, std::u16string(view::FolderPart(path)));
  // Only new images change the format proposed for new images; saving over an existing file leaves
  // it unchanged.
  if (new_image) s.Set(prog::NewImageSaveFormat, NewImageSaveFormatAfterSave(path));
  RememberSaveAsOptions(s, options, estimated_jpeg_quality);
  host.AddRecentFile(path);
}

std::u16string SaveCaptureAs(ConstImageView image, OutputHost& host) {
  if (image.empty()) {
    win::ShowMessage(host.OwnerWindow(), win::UiText(TextId::kEmptyImageMessage), win::MessageIcon::kError);
    return {};
  }
  TProgramSettings& s = host.Settings().program;
  // The snapshot is taken before SaveAsQuestion, because proposing a name for a new image can use
  // up a counter number.
  const CounterSnapshot counter = TakeCounterSnapshot(s);
  const SaveAsRequest request = SaveAsQuestion(host, u"", image, std::nullopt);
  const std::optional<SaveAsAnswer> answer = RunSaveAsDialog(request);
  // Cancelling and a path whose extension names no known type both end here, and both give the
  // counter back.
  const std::optional<SaveAsType> type = answer ? SaveAsTypeFromExtension(answer->path) : std::nullopt;
  if (!type) {
    RestoreCounter(s, counter);
    return {};
  }
  // On a failed write the counter is given back and nothing is recorded in the settings.
  if (!WriteImageFile(image, answer->path, SaveAsWriteRequest(*type, answer->options, s))) {
    RestoreCounter(s, counter);
    win::ShowMessage(host.OwnerWindow(), win::UiText(TextId::kSaveFailedMessage), win::MessageIcon::kError);
    return {};
  }
  // A capture is always a new image, and it has no JPEG of its own to estimate a quality from.
  NoteSavedAs(host, answer->path, answer->options, /*new_image=*/true, std::nullopt);
  return answer->path;
}

}  // namespace cv::output
