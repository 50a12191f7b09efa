/*
 * Delivers a finished capture. DispatchCaptureResult picks the destination and falls back to the
 * editor when the auto-save folder is missing. It may copy the image to the clipboard first, then
 * either hands the capture to the editor or runs the destination's route. CopyImageToClipboard
 * packs a DIB straight into a clipboard block, and ConvertClipboardTo256 reads that block back and
 * replaces it with a 256-colour version. AutoSaveImage names, writes and follows up a file; names
 * come from NewOutputFilePath, fed by a local-time clock and an attribute-based existence probe.
 * The name counter is snapshotted before saving and put back when saving fails.
 */
#include "output/dispatch.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

#include "common/message_box.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "core/capture/capture_records.h"
#include "core/image/bmp_codec.h"
#include "core/image/codec.h"
#include "core/image/quantize.h"
#include "core/image/transform.h"
#include "core/output/destinations.h"
#include "core/output/file_naming.h"
#include "core/output/save_formats.h"
#include "core/pdf/from_image.h"
#include "output/image_writer.h"
#include "output/office_automation.h"
#include "output/save_as.h"
#include "common/ui_text.h"

namespace cv::output {

namespace {

class SystemClock final : public Clock {
 public:
  // Local time, not UTC, so the date and time in file names match the user's clock.
  LocalDateTime Now() const override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  }
};

class SystemFiles final : public FileProbe {
 public:
  // Any attributes count as existing, so a folder with the proposed name also blocks that name.
  bool FileExists(const std::u16string& path) const override {
    const DWORD a = GetFileAttributesW(win::W(path.c_str()));
    return a != INVALID_FILE_ATTRIBUTES;
  }
};

// The trailing separator is kept: "C:\a\b.png" gives "C:\a\", and a bare name with no separator
// gives an empty string.
std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

EncodeOptions EncodeOptionsFor(const AutoSaveOptions& o) {
  EncodeOptions e;
  e.jpeg.quality = o.jpegQuality;
  e.jpeg.grayscale = o.jpegGrey;
  // Any subsampling setting other than high or medium maps to no subsampling.
  e.jpeg.subsampling = o.jpegSubsampling == JpegSubsampling::kHigh     ? ChromaSubsampling::kHigh
                       : o.jpegSubsampling == JpegSubsampling::kMedium ? ChromaSubsampling::kMedium
                                                                        : ChromaSubsampling::kNone;
  e.gif.colors = o.gifColours;
  e.tiff.compression = o.tiffLzw ? TiffCompression::kLzw : TiffCompression::kNone;
  return e;
}

}  // namespace

namespace {

// Empties the clipboard and hands it the packed bitmap; frees the block when that fails.
bool PutDibOnClipboard(HWND owner, HGLOBAL memory) {
  // The block was never handed over, so it is freed here. After a successful SetClipboardData the
  // system owns it, so it is freed only when that call fails.
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  // The clipboard must be emptied before it accepts this window's data.
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_DIB, memory) != nullptr;
  CloseClipboard();
  if (!ok) GlobalFree(memory);
  return ok;
}

}  // namespace

std::optional<std::u16string> ProposeOutputFile(TProgramSettings& settings, const std::u16string& folder,
                                                std::u16string_view extension) {
  SystemClock clock;
  SystemFiles files;
  auto path = NewOutputFilePath(settings, clock, win::CurrentUserIdentity(), files, folder, extension);
  if (!path) return std::nullopt;
  return std::move(*path);
}

bool CopyImageToClipboard(HWND owner, ConstImageView image) {
  if (image.empty()) return false;
  // Palette and grey pictures (a GIF or an 8-bit PNG read back after saving) go as their colours,
  // which every program that pastes reads; transparency is laid on white.
  std::optional<Image> converted;
  if (image.format() != PixelFormat::kBgr24 && image.format() != PixelFormat::kBgra32) {
    // Example: a palette picture with a transparent entry becomes kBgra32, and one without becomes
    // kBgr24.
    auto colours = ConvertFormat(image, HasTransparency(image) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
    if (!colours) return false;
    converted = std::move(*colours);
    // From here image views converted, which stays alive until the function returns.
    image = converted->view();
  }
  // The block is sized first and the codec writes straight into it: a large capture is not held
  // twice while it is copied.
  const auto size = DibSize(image);
  // The size check keeps the cast to size_t below from truncating where size_t is 32 bits.
  if (!size || *size > SIZE_MAX) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(*size));
  if (!memory) return false;
  auto* block = static_cast<uint8_t*>(GlobalLock(memory));
  BufferStream out(std::span<uint8_t>(block, static_cast<size_t>(*size)));
  // A failed lock leaves written false without calling the encoder; GlobalUnlock still runs, and
  // the block is then freed.
  const bool written = block && EncodeDib(image, out).ok();
  GlobalUnlock(memory);
  if (!written) {
    GlobalFree(memory);
    return false;
  }
  return PutDibOnClipboard(owner, memory);
}

bool ConvertClipboardTo256(HWND owner) {
  // When the clipboard holds no DIB, it is not opened at all.
  if (!IsClipboardFormatAvailable(CF_DIB) || !OpenClipboard(owner)) return false;
  std::vector<uint8_t> dib;
  if (HANDLE data = GetClipboardData(CF_DIB)) {
    if (const void* p = GlobalLock(data)) {
      // The bytes are copied out so the clipboard can be closed before the slower decode and
      // quantize. GlobalSize can exceed the DIB's own length, so the copy may carry trailing
      // bytes.
      dib.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  SpanStream in(dib);
  auto picture = DecodeDib(in);
  if (!picture) return false;
  QuantizeOptions q;
  q.colors = 256;
  auto reduced = Quantize(picture->view(), q);
  if (!reduced) return false;
  MemoryStream out;
  if (!EncodeDib(reduced->view(), out, /*eight_bit_palette=*/true)) return false;
  const std::vector<uint8_t>& bytes = out.bytes();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return false;
  void* block = GlobalLock(memory);
  if (!block) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(block, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  return PutDibOnClipboard(owner, memory);
}

bool CopyForDelivery(HWND owner, ConstImageView image, const TProgramSettings& settings, bool for_office) {
  if (!CopyImageToClipboard(owner, image)) return false;
  // The 256-colour step's result is ignored: the function returns true once the 24-bit copy has
  // succeeded.
  if (for_office && settings.Get(prog::ConvertTo256)) ConvertClipboardTo256(owner);
  return true;
}

bool ClipboardDelivery(HWND owner, ConstImageView image, const TProgramSettings& settings) {
  return CopyForDelivery(owner, image, settings, /*for_office=*/true);
}

bool PasteIntoOffice(ConstImageView image, OfficeApp app, bool activate, OutputHost& host, HWND* office_window) {
  // Cleared first, so a caller whose copy fails never reads a stale window.
  if (office_window) *office_window = nullptr;
  // Without the picture on the clipboard the application would paste whatever was there before.
  if (!CopyForDelivery(host.OwnerWindow(), image, host.Settings().program, /*for_office=*/true)) return false;
  return SendToOffice(app, host.OwnerWindow(), activate, office_window, host.Office());
}

std::u16string AutoSaveImage(const Image& image, OutputHost& host, DeliveryOutcome& outcome) {
  auto& settings = host.Settings().program;
  const HWND owner = host.OwnerWindow();
  // Taken before any name is drawn, so a failed path or write can give the counter back and no
  // number is used up.
  const CounterSnapshot counter = TakeCounterSnapshot(settings);
  if (image.view().empty()) {
    win::ShowMessage(owner, win::UiText(TextId::kEmptyImageMessage), win::MessageIcon::kError);
    return {};
  }
  const UserIdentity who = win::CurrentUserIdentity();
  const std::u16string folder =
      ExpandFolderMacros(settings.Get(prog::AutoOutputFolder), win::CurrentKnownFolders(), who);
  if (folder.empty() || !win::MakeFolderPath(win::ToWide(folder))) {
    win::ShowMessage(owner, win::UiText(TextId::kAutoSaveFolderInvalidMessage), win::MessageIcon::kError);
    host.ShowSettings();
    return {};
  }
  const AutoSaveOptions options = ReadAutoSaveOptions(settings, host.Settings().ini.supportBmp);
  // The extension is recorded as the new-image save format even when the save that follows fails.
  settings.Set(prog::NewImageSaveFormat, std::u16string(options.extension));
  SystemClock clock;
  SystemFiles files;
  const auto path = NewOutputFilePath(settings, clock, who, files, folder, options.extension);
  if (!path) {
    RestoreCounter(settings, counter);
    win::ShowMessage(owner, win::UiText(TextId::kSaveFailedMessage), win::MessageIcon::kError);
    return {};
  }

  ImageWriteRequest what;
  what.encode = EncodeOptionsFor(options);
  what.grey = options.greyBeforeSave;  // on a copy: the editor's image keeps its colours
  // Palette depth applies only to PNG, BMP and TIFF. Example: 16-colour depth gives a PNG 16
  // colours and leaves a JPEG at 24 bits.
  if (options.depth != ColourDepth::k24Bit &&
      (options.format == AutoSaveFormat::kPng || options.format == AutoSaveFormat::kBmp ||
       options.format == AutoSaveFormat::kTiff)) {
    what.paletteColours = options.depth == ColourDepth::k16Colours ? 16 : 256;
  }
  what.pdf = options.pdf;
  // Points into the host's settings, which the synchronous write below only uses while they exist.
  what.pdfSettings = &settings;
  const Status saved = WriteImageFile(image.view(), *path, what);
  if (!saved) {
    RestoreCounter(settings, counter);
    win::ShowMessage(owner, win::UiText(TextId::kSaveFailedMessage), win::MessageIcon::kError);
    return {};
  }
  host.AddRecentFile(*path);
  settings.Set(prog::lastSaveAsPath, FolderOf(*path));

  if (settings.Get(prog::AutoToClipboard) && !settings.Get(prog::AutoCopyToClipboard)) {
    // The clipboard gets what was saved (the reduced colours of a GIF, JPEG's losses).
    std::optional<Image> saved_back;
    // A PDF is not read back, and a file that fails to load falls back to the in-memory image.
    if (options.format != AutoSaveFormat::kPdf) {
      if (auto f = LoadImageFile(*path)) saved_back = std::move(*f);
    }
    if (!ClipboardDelivery(owner, saved_back ? saved_back->view() : image.view(), settings)) {
      win::ShowMessage(owner, win::UiText(TextId::kSavedButNotCopied), win::MessageIcon::kError);
    }
  }
  // The message is shown only if the file is actually there after writing.
  if (settings.Get(prog::AutoDisplayMessage) && files.FileExists(*path)) {
    win::ShowMessage(owner, win::ToWide(SavedMessage(*path)), win::MessageIcon::kInformation);
  }
  if (settings.Get(prog::AutoOutputOpen)) {
    // explorer's /select opens the folder with the new file selected; the quotes keep a path with
    // blanks whole.
    const std::wstring args = L"/select,\"" + win::ToWide(*path) + L"\"";
    ShellExecuteW(nullptr, L"open", L"explorer.exe", args.c_str(), nullptr, SW_SHOWNORMAL);
    outcome.opened_something = true;
  }
  if (settings.Get(prog::AutoToExE)) {
    const std::u16string program = settings.Get(prog::AutoExeFile);
    // An empty or missing program is skipped silently, and opened_something stays as it was.
    if (!program.empty() && files.FileExists(program)) {
      // The saved file is the program's only parameter, quoted so its blanks stay inside it.
      const std::wstring parameter = L"\"" + win::ToWide(*path) + L"\"";
      ShellExecuteW(nullptr, L"open", win::W(program.c_str()), parameter.c_str(), nullptr, SW_SHOWNORMAL);
      outcome.opened_something = true;
    }
  }
  return *path;
}

DeliveryOutcome DispatchCaptureResult(CaptureResult& result, DeliveryHost& host) {
  DeliveryOutcome outcome;
  auto& settings = host.Settings().program;
  Destination destination = RefreshDestination(settings);
  if (destination == Destination::kAutoSave) {
    const std::u16string folder = ExpandFolderMacros(settings.Get(prog::AutoOutputFolder),
                                                     win::CurrentKnownFolders(), win::CurrentUserIdentity());
    // A folder that is missing, or that names a file, cannot take the capture: the editor does.
    if (!win::FolderExists(win::ToWide(folder))) {
      destination = Destination::kEditor;
    }
  }
  cv::CaptureResult facts;
  facts.destination = static_cast<int>(destination);
  facts.preview_in_editor = settings.Get(prog::PreviewInEditor);
  facts.auto_copy_to_clipboard = settings.Get(prog::AutoCopyToClipboard);
  // This copy is made before any routing, so it also happens when the editor takes the capture
  // over.
  if (facts.AlsoCopiesToClipboard()) CopyImageToClipboard(host.OwnerWindow(), result.image.view());
  // Example: auto-save with PreviewInEditor on previews in the editor; the editor and draw
  // destinations are never previews.
  const bool preview = settings.Get(prog::PreviewInEditor) && destination != Destination::kEditor &&
                       destination != Destination::kDraw;
  if (preview || destination == Destination::kEditor || destination == Destination::kDraw) {
    // The user finishes the delivery in the editor, with the destination's done button.
    outcome.succeeded = host.ShowInEditor(result, preview ? destination : Destination::kEditor, outcome);
    return outcome;
  }
  const DestinationInfo& d = DestinationDetails(destination);
  // A destination that is not built shows a message and returns with succeeded false.
  if (!d.built) {
    win::ShowMessage(host.OwnerWindow(), win::UiText(TextId::kNotAvailableYet), win::MessageIcon::kInformation);
    return outcome;
  }
  switch (d.route) {
    case DeliveryRoute::kClipboard:
      outcome.succeeded = ClipboardDelivery(host.OwnerWindow(), result.image.view(), settings);
      break;
    case DeliveryRoute::kAutoSave: outcome.succeeded = !AutoSaveImage(result.image, host, outcome).empty(); break;
    case DeliveryRoute::kSaveAs: outcome.succeeded = !SaveCaptureAs(result.image.view(), host).empty(); break;
    case DeliveryRoute::kOffice:
      outcome.succeeded = PasteIntoOffice(result.image.view(), d.office, false, host, &outcome.office_window);
      break;
    // Any other route leaves succeeded false.
    default: break;
  }
  return outcome;
}

}  // namespace cv::output
