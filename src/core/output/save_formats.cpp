/*
 * Maps the save settings to the auto-save and save-as choices. It holds fixed tables of formats
 * and extensions, converts between stored codes, list rows and dialog filter indexes, and reads
 * and writes the option groups. The "SupportBMP" switch hides BMP by moving every auto-save list
 * row by one, and AutoSaveFormatList, AutoSaveFormatFromListIndex and AutoSaveFormatListIndex must
 * apply that shift alike. Most readers check stored numbers and fall back to fixed values such as
 * PNG, quality 90 or 256 GIF colours. The PDF options and the PNG filter are passed on as stored.
 */
#include "core/output/save_formats.h"

#include <array>

#include "core/base/utf.h"
#include "core/text/texts.h"

namespace cv {

namespace {

// Rows follow the AutoSaveFormat codes 0 through 5. BMP must stay first, so that hiding it means
// skipping row 0.
constexpr std::array<AutoSaveFormatInfo, 6> kAutoSaveFormats = {{
    {AutoSaveFormat::kBmp, u"BMP", u".bmp"},
    {AutoSaveFormat::kGif, u"GIF", u".gif"},
    {AutoSaveFormat::kJpeg, u"JPG", u".jpg"},
    {AutoSaveFormat::kPng, u"PNG", u".png"},
    {AutoSaveFormat::kTiff, u"TIF", u".tif"},
    {AutoSaveFormat::kPdf, u"PDF", u".pdf"},
}};

// Rows follow the SaveAsType values, and a row's filter index in the dialog is its position plus
// one.
constexpr std::array<SaveAsTypeInfo, 8> kSaveAsTypes = {{
    {SaveAsType::kJpeg, u"JPEG (*.jpg;*.jpe;*.jpeg)", u"*.jpg;*.jpe;*.jpeg", u".jpg"},
    {SaveAsType::kBmp, u"BMP (*.bmp)", u"*.bmp", u".bmp"},
    {SaveAsType::kGif, u"GIF (*.gif)", u"*.gif", u".gif"},
    {SaveAsType::kTiff, u"TIFF (*.tif;*.tiff)", u"*.tif;*.tiff", u".tif"},
    {SaveAsType::kPng, u"PNG (*.png)", u"*.png", u".png"},
    {SaveAsType::kPcx, u"PCX (*.pcx)", u"*.pcx", u".pcx"},
    {SaveAsType::kTga, u"TGA (*.tga)", u"*.tga", u".tga"},
    {SaveAsType::kPdf, u"PDF (*.pdf)", u"*.pdf", u".pdf"},
}};

// Extensions include the dot and are compared ignoring ASCII case. Several extensions may map to
// one type.
constexpr struct {
  std::u16string_view extension;
  SaveAsType type;
} kKnownExtensions[] = {
    {u".jpg", SaveAsType::kJpeg}, {u".jpe", SaveAsType::kJpeg}, {u".jpeg", SaveAsType::kJpeg},
    {u".bmp", SaveAsType::kBmp},  {u".gif", SaveAsType::kGif},  {u".tif", SaveAsType::kTiff},
    {u".tiff", SaveAsType::kTiff}, {u".png", SaveAsType::kPng}, {u".pcx", SaveAsType::kPcx},
    {u".tga", SaveAsType::kTga},  {u".pdf", SaveAsType::kPdf},
};

ColourDepth DepthFromSetting(int32_t value) {
  return (value >= 0 && value <= 2) ? static_cast<ColourDepth>(value) : ColourDepth::k24Bit;
}

JpegSubsampling SubsamplingFromSetting(int32_t value) {
  return (value >= 0 && value <= 2) ? static_cast<JpegSubsampling>(value) : JpegSubsampling::kNone;
}

}  // namespace

std::span<const AutoSaveFormatInfo> AutoSaveFormats() { return kAutoSaveFormats; }

const AutoSaveFormatInfo& AutoSaveFormatDetails(AutoSaveFormat format) {
  return kAutoSaveFormats[static_cast<size_t>(format)];
}

AutoSaveFormat AutoSaveFormatFromCode(int32_t code, bool supportBmp) {
  if (code < 0 || code > 5) return AutoSaveFormat::kPng;
  // With BMP hidden, code 0 would name BMP, so it falls back to PNG like any unknown code.
  if (!supportBmp && code < 1) return AutoSaveFormat::kPng;
  return static_cast<AutoSaveFormat>(code);
}

std::vector<AutoSaveFormatInfo> AutoSaveFormatList(bool supportBmp) {
  return {kAutoSaveFormats.begin() + (supportBmp ? 0 : 1), kAutoSaveFormats.end()};
}

AutoSaveFormat AutoSaveFormatFromListIndex(int index, bool supportBmp) {
  // With BMP hidden the list has five rows and row 0 is GIF, code 1. A row outside the list gives
  // PNG.
  const int count = static_cast<int>(kAutoSaveFormats.size()) - (supportBmp ? 0 : 1);
  if (index < 0 || index >= count) return AutoSaveFormat::kPng;
  return static_cast<AutoSaveFormat>(index + (supportBmp ? 0 : 1));
}

int AutoSaveFormatListIndex(int32_t code, bool supportBmp) {
  // The inverse, using the same fallbacks: with BMP hidden, stored code 0 becomes PNG, code 3, and
  // so row 2.
  return static_cast<int>(AutoSaveFormatFromCode(code, supportBmp)) - (supportBmp ? 0 : 1);
}

int GifColoursForIndex(int32_t index) {
  if (index < 0 || index > 6) index = 6;
  // Index 0 gives 4 colours and 6 gives 256. An index out of range is read as 6.
  return 4 << index;
}

AutoSaveOptions ReadAutoSaveOptions(const TProgramSettings& settings, bool supportBmp) {
  AutoSaveOptions o;
  o.format = AutoSaveFormatFromCode(settings.Get(prog::AutoOutputFormat), supportBmp);
  o.extension = AutoSaveFormatDetails(o.format).extension;
  // BMP and TIFF have their own true-colour switches, and every other format takes the PNG one.
  const bool trueColour = o.format == AutoSaveFormat::kBmp    ? settings.Get(prog::AutoBMP16M)
                          : o.format == AutoSaveFormat::kTiff ? settings.Get(prog::AutoTIFF16M)
                                                              : settings.Get(prog::AutoPNG16M);
  o.depth = trueColour ? ColourDepth::k24Bit : ColourDepth::k256Colours;
  o.gifColours = GifColoursForIndex(settings.Get(prog::AutoGIFColor));
  const int32_t quality = settings.Get(prog::AutoJPEGQuality);
  // A stored quality below 10 or above 100 is replaced by 90.
  o.jpegQuality = (quality >= 10 && quality <= 100) ? quality : 90;
  o.jpegSubsampling = SubsamplingFromSetting(settings.Get(prog::AutoSubSampling));
  const bool grey = settings.Get(prog::AutoGray);
  // Grey has two effects: JPEG also gets the encoder's grey flag, and every format but PDF is
  // converted before saving. PDF reads grey from its own group.
  o.jpegGrey = grey && o.format == AutoSaveFormat::kJpeg;
  o.greyBeforeSave = grey && o.format != AutoSaveFormat::kPdf;

  o.pdf = ReadPdfPageOptions(settings, PdfSettingsGroup::kAutoSave);
  return o;
}

namespace {

// The twelve keys of one group, in the order of PdfPageOptions.
struct PdfKeys {
  // Each member has the type of the matching auto-save key, so the other group's keys must have
  // the same types to be held here.
  decltype(prog::AutoPDF_PageSize) pageSize;
  decltype(prog::AutoPDF_Quality) quality;
  decltype(prog::AutoPDF_Gray) grey;
  decltype(prog::AutoPDF_PageCentered) centred;
  decltype(prog::AutoPDF_Top) top, bottom, left, right;
  decltype(prog::AutoPDF_Landscape) landscape;
  decltype(prog::AutoPDF_ShowPageN) pageNumber;
  decltype(prog::AutoPDF_ShowDate) date;
  decltype(prog::AutoPDF_ShowTime) time;
};

PdfKeys KeysOf(PdfSettingsGroup group) {
  if (group == PdfSettingsGroup::kAutoSave) {
    return {prog::AutoPDF_PageSize, prog::AutoPDF_Quality, prog::AutoPDF_Gray, prog::AutoPDF_PageCentered,
            prog::AutoPDF_Top,      prog::AutoPDF_Bottom,  prog::AutoPDF_Left, prog::AutoPDF_Right,
            prog::AutoPDF_Landscape, prog::AutoPDF_ShowPageN, prog::AutoPDF_ShowDate, prog::AutoPDF_ShowTime};
  }
  return {prog::PDF_Tavik_PageSize, prog::PDF_Tavik_Quality, prog::PDF_Tavik_Gray, prog::PDF_Tavik_PageCentered,
          prog::PDF_Tavik_Top,      prog::PDF_Tavik_Bottom,  prog::PDF_Tavik_Left, prog::PDF_Tavik_Right,
          prog::PDF_Tavik_Landscape, prog::PDF_Tavik_ShowPageN, prog::PDF_Tavik_ShowDate, prog::PDF_Tavik_ShowTime};
}

}  // namespace

PdfPageOptions ReadPdfPageOptions(const TProgramSettings& settings, PdfSettingsGroup group) {
  const PdfKeys k = KeysOf(group);
  PdfPageOptions p;
  p.pageSize = settings.Get(k.pageSize);
  p.quality = settings.Get(k.quality);
  p.grey = settings.Get(k.grey);
  p.centred = settings.Get(k.centred);
  p.top = settings.Get(k.top);
  p.bottom = settings.Get(k.bottom);
  p.left = settings.Get(k.left);
  p.right = settings.Get(k.right);
  p.landscape = settings.Get(k.landscape);
  p.pageNumber = settings.Get(k.pageNumber);
  p.date = settings.Get(k.date);
  p.time = settings.Get(k.time);
  return p;
}

void StorePdfPageOptions(TProgramSettings& settings, PdfSettingsGroup group, const PdfPageOptions& p) {
  const PdfKeys k = KeysOf(group);
  settings.Set(k.pageSize, p.pageSize);
  settings.Set(k.quality, p.quality);
  settings.Set(k.grey, p.grey);
  settings.Set(k.centred, p.centred);
  settings.Set(k.top, p.top);
  settings.Set(k.bottom, p.bottom);
  settings.Set(k.left, p.left);
  settings.Set(k.right, p.right);
  settings.Set(k.landscape, p.landscape);
  settings.Set(k.pageNumber, p.pageNumber);
  settings.Set(k.date, p.date);
  settings.Set(k.time, p.time);
}

std::span<const SaveAsTypeInfo> SaveAsTypes() { return kSaveAsTypes; }

const SaveAsTypeInfo& SaveAsTypeDetails(SaveAsType type) { return kSaveAsTypes[static_cast<size_t>(type)]; }

std::u16string_view ExtensionOf(std::u16string_view path) {
  // The dot counts only after the last backslash, slash or colon: "x.tar.gz" gives ".gz",
  // "dir.v2\file" gives nothing, and a bare ".png" is returned whole.
  const size_t nameStart = path.find_last_of(u"\\/:");
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  if (nameStart != std::u16string_view::npos && dot < nameStart) return {};
  return path.substr(dot);
}

std::optional<SaveAsType> SaveAsTypeFromExtension(std::u16string_view pathOrExtension) {
  // Works on a full path or a bare extension, since ExtensionOf returns a bare extension
  // unchanged. A name without an extension matches no row.
  const std::u16string_view ext = ExtensionOf(pathOrExtension);
  for (const auto& k : kKnownExtensions)
    if (EqualsIgnoreAsciiCase(ext, k.extension)) return k.type;
  return std::nullopt;
}

std::u16string SaveAsFilterString() {
  std::u16string filter;
  for (const auto& t : kSaveAsTypes) {
    // Caption and pattern each end in a NUL, and one more NUL ends the list, which is the form the
    // Windows file dialog's filter takes.
    filter.append(t.filterCaption).push_back(u'\0');
    filter.append(t.patterns).push_back(u'\0');
  }
  filter.push_back(u'\0');
  return filter;
}

int SaveAsFilterIndex(std::optional<SaveAsType> type) {
  // Filter indexes count from 1, and no type selects the JPEG row, index 1.
  return static_cast<int>(type.value_or(SaveAsType::kJpeg)) + 1;
}

std::optional<SaveAsType> SaveAsTypeFromFilterIndex(int index) {
  if (index < 1 || index > static_cast<int>(kSaveAsTypes.size())) return std::nullopt;
  return static_cast<SaveAsType>(index - 1);
}

std::u16string ProposedSaveAsExtension(std::u16string_view newImageSaveFormat, bool supportBmp) {
  const auto type = SaveAsTypeFromExtension(newImageSaveFormat);
  // An unknown stored format proposes ".jpg" and BMP with the switch off proposes ".png". A known
  // format is returned with its letter case as stored.
  if (!type) return u".jpg";
  if (*type == SaveAsType::kBmp && !supportBmp) return u".png";
  return std::u16string(ExtensionOf(newImageSaveFormat));
}

std::u16string NewImageSaveFormatAfterSave(std::u16string_view savedPath) {
  if (!SaveAsTypeFromExtension(savedPath)) return u".jpg";
  return std::u16string(ExtensionOf(savedPath));
}

std::u16string SaveAsStartFolder(std::u16string_view lastSaveAsPath, bool lastFolderExists,
                                 std::u16string_view desktop, int osGeneration) {
  // The last folder is used only when it still exists. Otherwise generation 6 and above start on
  // the desktop, and older ones start at "c:\".
  if (lastFolderExists && !lastSaveAsPath.empty()) return std::u16string(lastSaveAsPath);
  if (osGeneration >= 6) return std::u16string(desktop);
  return u"c:\\";
}

std::optional<int> UsableJpegQuality(std::optional<int> estimate) {
  // Only estimates from 1 to 100 are usable, and no estimate or any other value gives nothing.
  if (estimate && *estimate >= 1 && *estimate <= 100) return estimate;
  return std::nullopt;
}

SaveAsOptions SaveAsPresets(const TProgramSettings& settings, std::optional<int> estimatedJpegQuality) {
  SaveAsOptions o;
  const int32_t quality = settings.Get(prog::JPEGQuality);
  if (quality >= 1 && quality <= 100) o.jpegQuality = quality;
  // A usable estimate of the image's quality overrides the stored quality. Stored values out of
  // range leave the SaveAsOptions defaults in place.
  if (const auto estimate = UsableJpegQuality(estimatedJpegQuality)) o.jpegQuality = *estimate;
  o.jpegSubsampling = SubsamplingFromSetting(settings.Get(prog::JPEGSubsampling));
  o.png24Bit = settings.Get(prog::PNG16M);
  const int32_t compression = settings.Get(prog::PNGCompression);
  if (compression >= 0 && compression <= 9) o.pngCompression = compression;
  o.pngFilter = settings.Get(prog::PNGFilter);
  const int32_t gif = settings.Get(prog::GIFQuality);
  if (gif >= 0 && gif <= 5) o.gifColourIndex = gif;
  o.tiffDepth = DepthFromSetting(settings.Get(prog::TIFF16M));
  o.bmpDepth = DepthFromSetting(settings.Get(prog::BMP16M));
  return o;
}

void RememberSaveAsOptions(TProgramSettings& settings, const SaveAsOptions& chosen,
                           std::optional<int> estimatedJpegQuality) {
  const auto estimate = UsableJpegQuality(estimatedJpegQuality);
  // The quality is stored only when there is no estimate or the choice differs from it. With 75
  // stored and an estimate of 92, keeping 92 leaves 75, while picking 80 stores 80.
  if (!estimate || *estimate != chosen.jpegQuality) settings.Set(prog::JPEGQuality, chosen.jpegQuality);
  settings.Set(prog::JPEGSubsampling, static_cast<int32_t>(chosen.jpegSubsampling));
  settings.Set(prog::PNG16M, chosen.png24Bit);
  settings.Set(prog::PNGCompression, chosen.pngCompression);
  settings.Set(prog::PNGFilter, chosen.pngFilter);
  const int gif = chosen.gifColourIndex;
  // A GIF index outside 0 to 6 is stored as 6.
  settings.Set(prog::GIFQuality, (gif >= 0 && gif <= 6) ? gif : 6);
  settings.Set(prog::TIFF16M, static_cast<int32_t>(chosen.tiffDepth));
  settings.Set(prog::BMP16M, static_cast<int32_t>(chosen.bmpDepth));
}

std::u16string SaveTemporaryPath(std::u16string_view target) {
  // The suffix follows the full name, so "a.png" gives "a.png.tmp".
  return std::u16string(target).append(u".tmp");
}

std::u16string SavedMessage(std::u16string_view path) {
  return FormatText(TextId::kSavedAs, {path});
}

}  // namespace cv
