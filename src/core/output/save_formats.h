#pragma once
// The formats a capture is saved in: the auto-save format codes of `AutoOutputFormat` with their
// options, the save-as dialog's file types with the options it starts with and remembers, and the
// texts both save paths show.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pdf/page_options.h"
#include "core/settings/settings_object.h"

namespace cv {

// Numbers as stored in `AutoOutputFormat`. BMP stays 0 even where the list does not offer it.
enum class AutoSaveFormat : int32_t { kBmp = 0, kGif = 1, kJpeg = 2, kPng = 3, kTiff = 4, kPdf = 5 };

struct AutoSaveFormatInfo {
  AutoSaveFormat format;
  std::u16string_view name;       // the settings dialog's list item: "BMP", "GIF", ...
  std::u16string_view extension;  // ".bmp", ".gif", ".jpg", ".png", ".tif", ".pdf"
};
std::span<const AutoSaveFormatInfo> AutoSaveFormats();
const AutoSaveFormatInfo& AutoSaveFormatDetails(AutoSaveFormat format);

// The format a stored number saves as: outside 0..5 it is PNG, and so is BMP when the "SupportBMP"
// switch is off.
AutoSaveFormat AutoSaveFormatFromCode(int32_t code, bool supportBmp);

// The settings dialog's format list: BMP is left out when the switch is off, and the stored number is
// then the item index plus one.
std::vector<AutoSaveFormatInfo> AutoSaveFormatList(bool supportBmp);
// An index outside the list gives PNG.
AutoSaveFormat AutoSaveFormatFromListIndex(int index, bool supportBmp);
int AutoSaveFormatListIndex(int32_t code, bool supportBmp);

// Palette or true colour, as the BMP, PNG and TIFF options choose (stored as 0, 1, 2).
enum class ColourDepth { k16Colours = 0, k256Colours = 1, k24Bit = 2 };

enum class JpegSubsampling { kNone = 0, kMedium = 1, kHigh = 2 };

// GIF colours for a list index 0..6: 4, 8, ... 256. Any other index gives 256.
int GifColoursForIndex(int32_t index);

// Everything an auto-save needs to write the file, read from the Auto* settings.
struct AutoSaveOptions {
  AutoSaveFormat format = AutoSaveFormat::kPng;
  std::u16string_view extension;
  ColourDepth depth = ColourDepth::k24Bit;  // BMP, PNG and TIFF: 24 bits or an 8-bit palette
  int gifColours = 256;                     // 4..256
  int jpegQuality = 90;                     // 10..100
  JpegSubsampling jpegSubsampling = JpegSubsampling::kNone;
  bool jpegGrey = false;                    // a greyscale JPEG
  bool tiffLzw = true;
  bool greyBeforeSave = false;              // the image turns grey first (not for PDF, not undoable)
  PdfPageOptions pdf;                       // the one-page PDF's layout
};
AutoSaveOptions ReadAutoSaveOptions(const TProgramSettings& settings, bool supportBmp);

// The two groups of PDF page settings: `AutoPDF_*` for auto-save, `PDF_Tavik_*` for the save
// dialog, e-mail attachments and the conversion window. Whenever a PDF is written, the options it
// used are stored in the `PDF_Tavik_*` group.
enum class PdfSettingsGroup { kAutoSave, kPages };
PdfPageOptions ReadPdfPageOptions(const TProgramSettings& settings, PdfSettingsGroup group);
void StorePdfPageOptions(TProgramSettings& settings, PdfSettingsGroup group, const PdfPageOptions& options);

// The file types the save-as dialog knows, in the order its extension list names them.
enum class SaveAsType { kJpeg, kBmp, kGif, kTiff, kPng, kPcx, kTga, kPdf };

struct SaveAsTypeInfo {
  SaveAsType type;
  std::u16string_view filterCaption;  // the file-type list's text
  std::u16string_view patterns;       // "*.jpg;*.jpe;*.jpeg"
  std::u16string_view extension;      // the one added to a name typed without one
};
std::span<const SaveAsTypeInfo> SaveAsTypes();
const SaveAsTypeInfo& SaveAsTypeDetails(SaveAsType type);

// By the extension of a path or an extension alone (".JPG", ".JPE", ".JPEG", ".BMP", ".GIF", ".TIF",
// ".TIFF", ".PNG", ".PCX", ".TGA", ".PDF", any letter case).
std::optional<SaveAsType> SaveAsTypeFromExtension(std::u16string_view pathOrExtension);
// The extension of the file name part, with its dot; empty when there is none.
std::u16string_view ExtensionOf(std::u16string_view path);

// The save dialog's filter: caption, NUL, patterns, NUL, ... and a final NUL.
std::u16string SaveAsFilterString();
// 1-based position in that filter; the JPEG entry when the type is not given.
int SaveAsFilterIndex(std::optional<SaveAsType> type);
std::optional<SaveAsType> SaveAsTypeFromFilterIndex(int index);

// The extension proposed for a new image: `NewImageSaveFormat` when the list knows it (".jpg"
// otherwise), and PNG instead of BMP when the "SupportBMP" switch is off.
std::u16string ProposedSaveAsExtension(std::u16string_view newImageSaveFormat, bool supportBmp);
// What `NewImageSaveFormat` becomes after saving a new image as `savedPath`.
std::u16string NewImageSaveFormatAfterSave(std::u16string_view savedPath);

// Where the save-as dialog starts: `lastSaveAsPath` when that folder exists, else the desktop on
// Windows XP and later and "c:\" before.
std::u16string SaveAsStartFolder(std::u16string_view lastSaveAsPath, bool lastFolderExists,
                                 std::u16string_view desktop, int osGeneration);

// The options the save-as dialog starts with and remembers afterwards.
struct SaveAsOptions {
  int jpegQuality = 90;  // 1..100
  JpegSubsampling jpegSubsampling = JpegSubsampling::kNone;
  bool png24Bit = true;
  int pngCompression = 9;  // 0..9
  int pngFilter = 0;       // the image library's filter choice, kept as it is
  int gifColourIndex = 6;  // 0..6, colours GifColoursForIndex()
  ColourDepth tiffDepth = ColourDepth::k24Bit;
  ColourDepth bmpDepth = ColourDepth::k24Bit;
  bool tiffLzw = true;
};
// A JPEG quality estimated from the page's own file is offered when it lies in 1..100.
std::optional<int> UsableJpegQuality(std::optional<int> estimate);
SaveAsOptions SaveAsPresets(const TProgramSettings& settings, std::optional<int> estimatedJpegQuality);
// After a successful save (not from the e-mail window's save button). The JPEG quality is kept only
// when the user chose another than the one estimated from the file.
void RememberSaveAsOptions(TProgramSettings& settings, const SaveAsOptions& chosen,
                           std::optional<int> estimatedJpegQuality);

// The temporary file a multi-page TIFF is rewritten through before it replaces the target.
std::u16string SaveTemporaryPath(std::u16string_view target);

// "图像已被成功保存为：", two line breaks and the file name in double quotes.
std::u16string SavedMessage(std::u16string_view path);

}  // namespace cv
