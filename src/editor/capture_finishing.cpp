/*
 * Finishes a capture from the program settings, in three steps. The edge effects are built from
 * the settings and applied with a fresh seed. The caption text is asked for. The caption band is
 * then drawn, and its geometry is recorded. AskCaptionText feeds DrawAutoCaption: an empty result
 * means no caption, and kHeaderOnlyCaption means a header without user text. The style and header
 * helpers are also used by the caption options preview.
 */
#include "editor/capture_finishing.h"

#include <chrono>
#include <random>

#include "core/image/codec.h"
#include "editor/caption_input_dialog.h"
#include "output/gdi_caption_text.h"

namespace cv::editor {

namespace {

std::u16string U16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }

// Returns empty if the name cannot be read, and keeps at most 15 characters.
std::u16string ComputerName() {
  wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(buffer, &size)) return {};
  return U16(std::wstring(buffer, std::min<DWORD>(size, 15)));
}

std::u16string UserName() {
  wchar_t buffer[257] = {};
  DWORD size = 257;
  // Returns empty if the user name cannot be read.
  if (!GetUserNameW(buffer, &size)) return {};
  return U16(buffer);
}

// The user's short date and time format, joined by a space; the buffers are zeroed, so a failed
// format leaves that part empty.
std::u16string DateTimeText(const SYSTEMTIME& t) {
  wchar_t date[128] = {}, time[128] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 128);
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, 128);
  return U16(std::wstring(date) + L" " + time);
}

// Clicks and keys pressed while the capture was being taken must not reach the prompt.
void FlushInput() {
  MSG msg;
  // Drains all pending mouse messages and then all keyboard messages from this thread's queue.
  while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

}  // namespace

bool AnyEdgeEffectOn(const TProgramSettings& s) {
  return s.Get(prog::UseDropShadow) || s.Get(prog::UseFrame) || s.Get(prog::UseTornEdge) || s.Get(prog::UseFadeEdge) ||
         s.Get(prog::UseWatermark);
}

// Each effect's sizes are read only when that effect is on; otherwise the option defaults stay,
// except that shadow darkness becomes 8. o.watermark points into `watermark`, so the caller must
// keep that object alive while using o. The watermark is reset first, so a missing file or a
// failed load leaves no image.
effects::EdgeEffectsOptions EdgeOptionsFromSettings(const TProgramSettings& s, std::optional<Image>& watermark) {
  effects::EdgeEffectsOptions o;
  if (s.Get(prog::UseDropShadow)) {
    o.shadow_shift = std::clamp<int>(s.Get(prog::DropShadowSize), 1, 10);
    o.shadow_blur = std::clamp<int>(s.Get(prog::DropShadowBlur), 1, 10);
    o.shadow_darkness = std::clamp<int>(s.Get(prog::DropShadowDark), 1, 10);
  } else {
    o.shadow_darkness = 8;
  }
  if (s.Get(prog::UseFrame)) o.frame_width = std::clamp<int>(s.Get(prog::FrameWidth), 1, 15);
  o.frame_colour = static_cast<uint32_t>(s.Get(prog::FrameColor)) & 0xFFFFFF;
  if (s.Get(prog::UseTornEdge)) {
    o.torn_size = std::clamp<int>(s.Get(prog::TornEdgeSize), 1, 30);
    o.torn_sides = std::clamp<int>(s.Get(prog::TornEdgeBorder), 0, 15);
  }
  if (s.Get(prog::UseFadeEdge)) {
    o.fade_size = std::clamp<int>(s.Get(prog::FadeEdgeSize), 1, 10);
    o.fade_sides = std::clamp<int>(s.Get(prog::FadeEdgeBorder), 0, 15);
  }
  watermark.reset();
  if (s.Get(prog::UseWatermark)) {
    const std::u16string file = s.Get(prog::WatermarkFile);
    if (!file.empty()) {
      if (auto mark = LoadImageFile(file)) watermark = std::move(*mark);
    }
  }
  if (watermark) o.watermark = &*watermark;
  o.watermark_shadow = s.Get(prog::WaterShadow);
  o.watermark_opacity = std::clamp<int>(s.Get(prog::WatermarkTrans), 1, 10);
  // Anchors are clamped to 0 to 6 and offsets to plus or minus 1000 before use.
  o.watermark_anchor = static_cast<effects::WatermarkAnchor>(std::clamp<int>(s.Get(prog::WatermarkPos), 0, 6));
  o.watermark_x = std::clamp<int>(s.Get(prog::WatermarkX), -1000, 1000);
  o.watermark_y = std::clamp<int>(s.Get(prog::WatermarkY), -1000, 1000);
  return o;
}

// Two 32-bit random_device draws form 64 bits, and the steady clock's tick count is XORed in.
uint64_t FreshSeed() {
  std::random_device device;
  return (uint64_t{device()} << 32) ^ device() ^
         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool ApplyAutoEffects(Image& image, const TProgramSettings& s, uint32_t background, uint32_t key, bool force,
                      const geo::Region* shapes) {
  // force runs the effects even with UseEffects off, but never with every effect off or on an
  // empty image.
  if (!force && !s.Get(prog::UseEffects)) return false;
  if (!AnyEdgeEffectOn(s) || image.empty()) return false;
  std::optional<Image> watermark;
  effects::EdgeEffectsOptions o = EdgeOptionsFromSettings(s, watermark);
  // A new seed for each capture, so random parts of the effects differ each time.
  o.seed = FreshSeed();
  o.background = background;
  o.key_colour = key;
  auto out = effects::ApplyEdgeEffects(image.view(), o, shapes);
  if (!out) return false;  // the capture goes on without its effects
  // The result keeps the source resolution.
  out->set_resolution(image.resolution());
  image = std::move(*out);
  return true;
}

// Every value is clamped or masked to a usable range; an empty font name becomes Arial, and the
// size stays between 4 and 200.
effects::CaptionStyle CaptionStyleFromSettings(const TProgramSettings& s) {
  effects::CaptionStyle style;
  style.border = std::clamp<int>(s.Get(prog::CaptionBorderSize), 0, 10);
  style.border_colour = static_cast<uint32_t>(s.Get(prog::CaptionBorderColor)) & 0xFFFFFF;
  style.background = static_cast<uint32_t>(s.Get(prog::CaptionBKColor)) & 0xFFFFFF;
  style.gap = std::clamp<int>(s.Get(prog::CaptionSp), 0, 100);
  style.bottom = s.Get(prog::CaptionBottom);
  const int bits = s.Get(prog::CaptionFontStyle);
  style.font.face = s.Get(prog::CaptionFontName);
  if (style.font.face.empty()) style.font.face = u"Arial";
  style.font.size = std::clamp<int>(s.Get(prog::CaptionFontSize), 4, 200);
  style.font.bold = bits & kFsBold;
  style.font.italic = bits & kFsItalic;
  style.font.underline = bits & kFsUnderline;
  style.font.strike_out = bits & kFsStrikeOut;
  style.text_colour = static_cast<uint32_t>(s.Get(prog::CaptionFontColor)) & 0xFFFFFF;
  style.align = static_cast<effects::CaptionAlign>(std::clamp<int>(s.Get(prog::CaptionAlign), 0, 2));
  return style;
}

std::u16string CaptionHeaderFromSettings(const TProgramSettings& s, const SYSTEMTIME* now) {
  SYSTEMTIME t;
  // A null `now` uses the current local time.
  if (now) t = *now;
  else GetLocalTime(&t);
  return effects::CaptionHeader(s.Get(prog::CaptionComputerName) ? ComputerName() : u"",
                                s.Get(prog::CaptionUsername) ? UserName() : u"",
                                s.Get(prog::CaptionDateTime) ? DateTimeText(t) : u"");
}

bool DrawAutoCaption(Image& image, const TProgramSettings& s, const std::u16string& pending, bool force,
                     effects::CaptionBand& record) {
  if ((!force && !s.Get(prog::UseCaption)) || pending.empty() || image.empty()) return false;
  // kHeaderOnlyCaption stands for an empty user text with the header still drawn.
  const std::u16string text = pending == kHeaderOnlyCaption ? u"" : pending;
  const effects::CaptionStyle style = CaptionStyleFromSettings(s);
  // The record is cleared before it is filled, so a failure never leaves stale band data.
  record.Clear();
  record.user_text = text;
  record.bottom = style.bottom;
  record.height_before = image.height();
  output::GdiCaptionText engine;
  auto out = effects::DrawCaption(image.view(), CaptionHeaderFromSettings(s), text, style, engine);
  // A band that adds no height is treated as a failure, and the image stays as it was.
  if (!out || out->height() <= record.height_before) {
    record.Clear();
    return false;
  }
  out->set_resolution(image.resolution());
  image = std::move(*out);
  record.height_after = image.height();
  record.width_after = image.width();
  return true;
}

// Returns empty when captions are off (without force) or the prompt is cancelled. Returns
// kHeaderOnlyCaption when prompting is off or the typed text is empty. The box starts with the
// offer when the editor is visible or on a repeat; otherwise it starts with the kept text, if
// keeping is on and that text has a non-blank character.
std::u16string AskCaptionText(AppSettings& settings, const CaptionPrompt& prompt) {
  auto& s = settings.program;
  // The capture's screen state settles first.
  Sleep(prompt.editor_visible ? 50 : 150);
  if (!prompt.force && !s.Get(prog::UseCaption)) return {};
  // Flushing after the sleep also drops input that arrives during the wait, and it happens even
  // when no prompt follows.
  FlushInput();
  if (!prompt.force && s.Get(prog::NotAskForInput)) return kHeaderOnlyCaption;
  CaptionInputDialog dialog(settings);
  dialog.own_taskbar_button = prompt.own_taskbar_button;
  dialog.update = prompt.update;
  std::u16string start;
  if (prompt.editor_visible || prompt.from_repeat) {
    start = prompt.offer;
  } else if (s.Get(prog::CaptionKeepIt)) {
    const std::u16string kept = s.Get(prog::CaptionText);
    if (kept.find_first_not_of(u" \t\r\n") != std::u16string::npos) start = kept;
  }
  dialog.text = start;
  if (!dialog.ShowModal(prompt.owner)) return {};
  return dialog.text.empty() ? std::u16string(kHeaderOnlyCaption) : dialog.text;
}

}  // namespace cv::editor
