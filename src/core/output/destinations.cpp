#include "core/output/destinations.h"

#include <array>

#include "core/output/text_edit.h"

namespace cv {

namespace {

constexpr std::array<DestinationInfo, kDestinationCount> kDestinations = {{
    {Destination::kEditor, u"到编辑器", u"到编辑器"},
    {Destination::kClipboard, u"到剪贴板", u"到剪贴板"},
    {Destination::kSaveAs, u"到文件", u"到文件"},
    {Destination::kAutoSave, u"到文件（自动保存）", u"到文件 (自动保存)"},
    {Destination::kPrinter, u"到打印机", u"到打印机"},
    {Destination::kEmail, u"到电子邮件", u"到电子邮件"},
    {Destination::kWord, u"到 Word", u"到 Word"},
    {Destination::kPowerPoint, u"到 PowerPoint", u"到 PowerPoint"},
    {Destination::kFtp, u"到网络 (FTP)", u"到网络 (FTP)"},
    {Destination::kDraw, u"到绘图（跳过编辑器）", u"到绘画（跳过编辑器）"},
    {Destination::kExcel, u"到 Excel", u"到 Excel"},
}};

// The panel strings S05 (one second) and S06 (more); this build words them alike.
constexpr std::u16string_view kDelaySuffixOne = u"( %1% 秒钟 )";
constexpr std::u16string_view kDelaySuffixMany = u"( %1% 秒钟 )";

std::u16string Number(int32_t n) { return output_text::ZeroPadded(n, 0); }

}  // namespace

std::span<const DestinationInfo> Destinations() { return kDestinations; }

std::optional<Destination> DestinationFromCode(int32_t code) {
  if (code < 0 || code >= kDestinationCount) return std::nullopt;
  return static_cast<Destination>(code);
}

const DestinationInfo& DestinationDetails(Destination d) {
  return kDestinations[static_cast<size_t>(d)];
}

int DestinationImage(Destination d) { return kDestinationImageBase + static_cast<int>(d); }

std::u16string OutputButtonHint(Destination d) {
  return std::u16string(u"输出 -> ").append(DestinationDetails(d).toolbarCaption);
}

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
  Destination d = DestinationFromCode(settings.Get(prog::CaptureDestination)).value_or(Destination::kEditor);
  if (d == Destination::kFtp && !HasFtpServer(settings)) d = Destination::kEditor;
  settings.Set(prog::CaptureDestination, static_cast<int32_t>(d));
  return d;
}

Destination DestinationAtStart(TProgramSettings& settings) {
  if (settings.Get(prog::CaptureDestination) == static_cast<int32_t>(Destination::kDraw))
    settings.Set(prog::CaptureDestination, static_cast<int32_t>(Destination::kEditor));
  return RefreshDestination(settings);
}

int32_t OutputMenuHeadingColour(int32_t skin) {
  return (skin == 2 || skin == 4 || skin == 5) ? 0xC56A31 : 0x646464;
}

std::u16string DelayItemCaption(int32_t seconds) {
  if (seconds <= 0) return u"无延迟";
  return Number(seconds) + u" 秒钟";
}

std::u16string DelaySubmenuCaption(int32_t seconds) {
  std::u16string caption(kDelayMenuCaption);
  if (seconds <= 0) return caption;
  const std::u16string_view suffix = seconds == 1 ? kDelaySuffixOne : kDelaySuffixMany;
  caption.push_back(u' ');
  caption += output_text::ReplaceAllIgnoreCase(suffix, u"%1%", Number(seconds));
  return caption;
}

OutputMenuState ComputeOutputMenuState(TProgramSettings& settings) {
  OutputMenuState s;
  s.destination = RefreshDestination(settings);
  s.drawItemVisible = settings.Get(prog::SupportToDraw);

  s.delaySeconds = settings.Get(prog::DelayBeforeCapture);
  s.delaySubmenuChecked = s.delaySeconds > 0;
  s.delaySubmenuCaption = DelaySubmenuCaption(s.delaySeconds);

  s.includeMouseChecked = settings.Get(prog::DisplayMouseCursor);
  s.copyToClipboardVisible = s.destination != Destination::kClipboard;
  s.copyToClipboardChecked = settings.Get(prog::AutoCopyToClipboard);
  s.captionChecked = settings.Get(prog::UseCaption);
  s.effectsChecked = settings.Get(prog::UseEffects) &&
                     (settings.Get(prog::UseDropShadow) || settings.Get(prog::UseFrame) ||
                      settings.Get(prog::UseTornEdge) || settings.Get(prog::UseFadeEdge) ||
                      settings.Get(prog::UseWatermark));
  s.previewVisible = s.destination != Destination::kEditor && s.destination != Destination::kDraw;
  s.previewChecked = settings.Get(prog::PreviewInEditor);
  return s;
}

}  // namespace cv
