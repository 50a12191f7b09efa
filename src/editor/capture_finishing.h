#pragma once
// What every capture goes through before it is delivered, and what the editor's "标题" and
// "边缘/水印" commands share with it: the caption prompt, the automatic edge effects and the
// automatic caption band, all steered by the settings.
#include <windows.h>

#include <optional>
#include <string>

#include "common/app_settings.h"
#include "core/effects/caption_layout.h"
#include "core/effects/edge_effects.h"
#include "core/geometry/region.h"
#include "core/image/image.h"

namespace cv::editor {

// The edge effects as the settings describe them (switched-off effects are 0), with the watermark
// loaded into `watermark` when it is on and its file can be read. The seed is left at 0.
effects::EdgeEffectsOptions EdgeOptionsFromSettings(const TProgramSettings& s, std::optional<Image>& watermark);
// Some effect is switched on (the watermark counts).
bool AnyEdgeEffectOn(const TProgramSettings& s);
// A seed for edges that differ on every capture.
uint64_t FreshSeed();

// The automatic effects on a finished capture: nothing unless `force` or UseEffects, and some
// effect is on. `key` is the capture's effects background colour; `shapes` the capture's shapes
// when they belong to this picture. The image becomes 24-bit. True when the image was changed.
bool ApplyAutoEffects(Image& image, const TProgramSettings& s, uint32_t background, uint32_t key, bool force,
                      const geo::Region* shapes);

// The caption's look from the settings.
effects::CaptionStyle CaptionStyleFromSettings(const TProgramSettings& s);
// The header from the settings' choices: computer name, user name, and `now` (or the current time).
std::u16string CaptionHeaderFromSettings(const TProgramSettings& s, const SYSTEMTIME* now = nullptr);

// The pending caption text of a capture: empty for none, "~" for a band without user text.
inline constexpr char16_t kHeaderOnlyCaption[] = u"~";

// The band on a finished capture: nothing unless (`force` or UseCaption) and a caption is pending.
// `record` is cleared and then describes the band, or stays clear when the picture did not grow.
bool DrawAutoCaption(Image& image, const TProgramSettings& s, const std::u16string& pending, bool force,
                     effects::CaptionBand& record);

// The caption prompt. Returns the pending text (empty when none). Shown when `force` or UseCaption;
// without `force`, NotAskForInput answers at once with a header-only caption. `offer` is the text
// the box starts with when the editor is visible or the capture is a repeat (the last caption's);
// `update` makes the OK button read "更新".
struct CaptionPrompt {
  HWND owner = nullptr;
  bool own_taskbar_button = false;
  bool force = false;
  bool editor_visible = false;
  bool from_repeat = false;
  std::u16string offer;
  bool update = false;
};
std::u16string AskCaptionText(AppSettings& settings, const CaptionPrompt& prompt);

}  // namespace cv::editor
