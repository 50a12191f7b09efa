/*
 * Describes the eleven capture destinations in one compile-time table indexed by their stored
 * code. From that table and the program settings it works out what the output menus show.
 * DestinationFromCode rejects unknown numbers, while DestinationDetails and DestinationImage index
 * by code directly. RefreshDestination normalises the stored destination and writes it back, so
 * its callers, DestinationAtStart and ComputeOutputMenuState included, may change the settings.
 */
#include "core/output/destinations.h"

#include <array>

#include "core/output/text_edit.h"
#include "core/text/texts.h"
#include "core/view/editor_pictures.h"

namespace cv {

namespace {

using R = DeliveryRoute;
constexpr OfficeApp kNoApp = OfficeApp::kWord;  // read only for the Office route
// Fields follow DestinationInfo's order. Only the AutoSave and Draw rows have different toolbar
// and tray captions, and the editor and Draw rows have no done caption. Printer, Email and FTP are
// the only rows marked not built.
constexpr std::array<DestinationInfo, kDestinationCount> kDestinations = {{
    {Destination::kEditor, Text(TextId::kToEditor), Text(TextId::kToEditor), R::kEditor, kNoApp, {}, kImgDone, true},
    {Destination::kClipboard, Text(TextId::kToClipboard), Text(TextId::kToClipboard), R::kClipboard, kNoApp,
     Text(TextId::kDoneClipboard), kImgClipboard, true},
    {Destination::kSaveAs, Text(TextId::kToFile), Text(TextId::kToFile), R::kSaveAs, kNoApp, Text(TextId::kDoneFile),
     kImgSaveAs, true},
    {Destination::kAutoSave, Text(TextId::kToAutoSave), Text(TextId::kToAutoSaveTray), R::kAutoSave, kNoApp,
     Text(TextId::kDoneAutoSave), kImgAutoSave, true},
    {Destination::kPrinter, Text(TextId::kToPrinter), Text(TextId::kToPrinter), R::kPrinter, kNoApp,
     Text(TextId::kDonePrinter), kImgPrint, false},
    {Destination::kEmail, Text(TextId::kToEmail), Text(TextId::kToEmail), R::kEmail, kNoApp, Text(TextId::kDoneEmail),
     kImgEmail, false},
    {Destination::kWord, Text(TextId::kToWord), Text(TextId::kToWord), R::kOffice, OfficeApp::kWord,
     Text(TextId::kDoneWord), kImgWord, true},
    {Destination::kPowerPoint, Text(TextId::kToPowerPoint), Text(TextId::kToPowerPoint), R::kOffice,
     OfficeApp::kPowerPoint, Text(TextId::kDonePowerPoint), kImgPowerPoint, true},
    {Destination::kFtp, Text(TextId::kToFtp), Text(TextId::kToFtp), R::kFtp, kNoApp, Text(TextId::kDoneFtp), kImgFtp,
     false},
    {Destination::kDraw, Text(TextId::kToDraw), Text(TextId::kToDrawTray), R::kDraw, kNoApp, {}, kImgDone, true},
    {Destination::kExcel, Text(TextId::kToExcel), Text(TextId::kToExcel), R::kOffice, OfficeApp::kExcel,
     Text(TextId::kDoneExcel), kImgExcel, true},
}};
// This is checked at compile time: row i must carry code i. A row placed out of order stops the
// build rather than making DestinationDetails return another destination's row.
constexpr bool RowsInCodeOrder() {
  for (size_t i = 0; i < kDestinations.size(); ++i) {
    if (static_cast<size_t>(kDestinations[i].code) != i) return false;
  }
  return true;
}
static_assert(RowsInCodeOrder(), "a destination's row is found by its code");


std::u16string Number(int32_t n) { return output_text::ZeroPadded(n, 0); }

}  // namespace

std::span<const DestinationInfo> Destinations() { return kDestinations; }

// The enum's values run without gaps from 0 to kDestinationCount - 1, so every code in range casts
// to a real destination.
std::optional<Destination> DestinationFromCode(int32_t code) {
  if (code < 0 || code >= kDestinationCount) return std::nullopt;
  return static_cast<Destination>(code);
}

// Indexes the table by code, so d must be one of the eleven enum values, as DestinationFromCode
// guarantees for codes read from settings.
const DestinationInfo& DestinationDetails(Destination d) {
  return kDestinations[static_cast<size_t>(d)];
}

// Example: kFtp, code 8, shows image 18.
int DestinationImage(Destination d) { return kDestinationImageBase + static_cast<int>(d); }

std::u16string OutputButtonHint(Destination d) {
  return std::u16string(Text(TextId::kOutputHintPrefix)).append(DestinationDetails(d).toolbarCaption);
}

// Only automatic saving and FTP need a check before they are chosen.
DestinationPrecondition PreconditionOf(Destination d) {
  switch (d) {
    case Destination::kAutoSave: return DestinationPrecondition::kAutoSaveFolder;
    case Destination::kFtp: return DestinationPrecondition::kFtpServer;
    default: return DestinationPrecondition::kNone;
  }
}

bool HasFtpServer(const TProgramSettings& settings) {
  return !output_text::TrimBlanks(settings.Get(prog::FTPServer)).empty();
}

Destination RefreshDestination(TProgramSettings& settings) {
  // Example: a stored 42 reads as the editor, and a stored 8 with a blank FTPServer also falls
  // back to the editor.
  Destination d = DestinationFromCode(settings.Get(prog::CaptureDestination)).value_or(Destination::kEditor);
  if (d == Destination::kFtp && !HasFtpServer(settings)) d = Destination::kEditor;
  // The code is written back every time, even when unchanged, so the stored code always matches
  // what the menus show.
  settings.Set(prog::CaptureDestination, static_cast<int32_t>(d));
  return d;
}

Destination DestinationAtStart(TProgramSettings& settings) {
  // This runs before the refresh, so a stored 9 ends up as 0, while the FTP check still applies to
  // every other code.
  if (settings.Get(prog::CaptureDestination) == static_cast<int32_t>(Destination::kDraw))
    settings.Set(prog::CaptureDestination, static_cast<int32_t>(Destination::kEditor));
  return RefreshDestination(settings);
}

int32_t OutputMenuHeadingColour(int32_t skin) {
  // Skins 2, 4 and 5 share one heading colour; every other value, unknown ones included, gets
  // 0x646464.
  return (skin == 2 || skin == 4 || skin == 5) ? 0xC56A31 : 0x646464;
}

std::u16string DelayItemCaption(int32_t seconds) {
  // Zero and negative delays read as no delay; any other value gives the number followed by the
  // seconds suffix.
  if (seconds <= 0) return std::u16string(Text(TextId::kNoDelay));
  return Number(seconds).append(Text(TextId::kSecondsSuffix));
}

std::u16string DelaySubmenuCaption(int32_t seconds) {
  std::u16string caption(Text(TextId::kDelayMenuCaption));
  if (seconds <= 0) return caption;
  const std::u16string_view suffix = Text(TextId::kDelaySuffix);  // one second and more are worded alike
  caption.push_back(u' ');
  // %1% is matched case-insensitively, and every occurrence is replaced by the number of seconds.
  caption += output_text::ReplaceAllIgnoreCase(suffix, u"%1%", Number(seconds));
  return caption;
}

OutputMenuState ComputeOutputMenuState(TProgramSettings& settings) {
  OutputMenuState s;
  // This is called first, so computing the menu state may rewrite CaptureDestination in the
  // settings.
  s.destination = RefreshDestination(settings);
  s.drawItemVisible = settings.Get(prog::SupportToDraw);

  s.delaySeconds = settings.Get(prog::DelayBeforeCapture);
  s.delaySubmenuChecked = s.delaySeconds > 0;
  s.delaySubmenuCaption = DelaySubmenuCaption(s.delaySeconds);

  s.includeMouseChecked = settings.Get(prog::DisplayMouseCursor);
  // The copy-to-clipboard option is hidden when the clipboard is already the destination.
  s.copyToClipboardVisible = s.destination != Destination::kClipboard;
  s.copyToClipboardChecked = settings.Get(prog::AutoCopyToClipboard);
  s.captionChecked = settings.Get(prog::UseCaption);
  // Effects show as checked only when the master switch is on and at least one of the five effects
  // is enabled.
  s.effectsChecked = settings.Get(prog::UseEffects) &&
                     (settings.Get(prog::UseDropShadow) || settings.Get(prog::UseFrame) ||
                      settings.Get(prog::UseTornEdge) || settings.Get(prog::UseFadeEdge) ||
                      settings.Get(prog::UseWatermark));
  // Preview is offered only for destinations other than the editor and the Draw board.
  s.previewVisible = s.destination != Destination::kEditor && s.destination != Destination::kDraw;
  s.previewChecked = settings.Get(prog::PreviewInEditor);
  return s;
}

}  // namespace cv
