// The Effects and Colour menus' pixel commands of the image page: black and white, old photo and
// negative (at once, through the selection), sharpen / blur, oil painting and sketch (one dialog),
// adjust colours and the spotlight.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/ui_text.h"
#include "core/adjust/tone_effects.h"
#include "core/image/resample.h"
#include "core/selection/selection_rules.h"
#include "editor/adjust_colours_dialog.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"
#include "editor/sharpen_blur_dialog.h"
#include "editor/spotlight_dialog.h"

namespace cv::editor {

namespace {

constexpr const char* kCaptionOthers = "CVC_Others";
constexpr const char* kCaptionColours = "EnhanceColor";
constexpr const char* kCaptionSpotlight = "CVC_Spot_SelCVC_Keep_Sel";

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

bool IsColour(PixelFormat f) { return f == PixelFormat::kBgr24 || f == PixelFormat::kBgra32; }

}  // namespace

bool EditorPage::IsAdjustCommand(int id) {
  switch (id) {
    case kEdBlackWhite:
    case kEdOldPhoto:
    case kEdNegative:
    case kEdSharpenBlur:
    case kEdOilPainting:
    case kEdSketch:
    case kEdAdjustColours:
    case kEdSpotlight: return true;
    default: return false;
  }
}

void EditorPage::AdjustCommand(int id) {
  if (view_empty()) return;
  switch (id) {
    case kEdBlackWhite: ToneCommand(adjust::Tone::kBlackWhite); break;
    case kEdOldPhoto: ToneCommand(adjust::Tone::kOldPhoto); break;
    case kEdNegative: ToneCommand(adjust::Tone::kNegative); break;
    case kEdSharpenBlur: SharpenBlurCommand(0); break;
    case kEdOilPainting: SharpenBlurCommand(1); break;
    case kEdSketch: SharpenBlurCommand(2); break;
    case kEdAdjustColours: AdjustColoursCommand(); break;
    case kEdSpotlight: SpotlightCommand(); break;
    default: break;
  }
}

bool EditorPage::SaveUndoForPixels(std::string caption, std::optional<Rect> area) {
  if (IsColour(doc_.image().format())) {
    if (SaveUndoStep(std::move(caption), area)) return true;
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return false;
  }
  // Grey and palette images are made colour first; the step keeps the whole image.
  auto colours = ConvertFormat(doc_.image(), HasTransparency(doc_.image()) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
  if (!colours || !SaveUndoStep(std::move(caption))) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return false;
  }
  doc_.ReplaceImage(std::move(*colours));
  ImageReplaced(true);
  return true;
}

std::string EditorPage::CaptionKeepingSelection(const char* base) {
  std::string caption = base;
  if (selection_) {
    SaveSelectionForUndo();
    caption += sel::kKeepSelection;
  }
  return caption;
}

void EditorPage::ToneCommand(adjust::Tone tone) {
  MergeLayerSelectingIt();
  if (selection_ && selection_->empty()) ClearSelection();
  const std::optional<Rect> area = selection_ ? std::optional<Rect>(selection_->bounds) : std::nullopt;
  if (!SaveUndoForPixels(CaptionKeepingSelection(kCaptionOthers), area)) return;
  {
    WaitCursor wait;
    const ConstImageView mask = selection_ && !selection_->rectangular() ? selection_->mask.view() : ConstImageView{};
    adjust::ApplyTone(doc_.image().view(), tone, area.value_or(Rect{}), mask);
  }
  if (area) {
    view_.ImageChanged(*area);
  } else {
    view_.ImageChanged();
  }
  ShowSelection();
}

void EditorPage::SharpenBlurCommand(int use) {
  MergeLayerSelectingIt();
  if (selection_ && selection_->empty()) ClearSelection();
  auto& s = host_.Settings().program;
  using Use = SharpenBlurDialog::Use;
  const Use kind = static_cast<Use>(use);
  SharpenBlurDialog::Start start;
  start.blur = s.Get(prog::LastSharpFun) == 2;
  if (kind == Use::kSharpenBlur) {
    start.keep = s.Get(prog::SBKeepSettings);
    start.amount = start.keep ? std::clamp(s.Get(prog::LastSharpBlur), 0, 100) : 0;
  } else if (kind == Use::kOil) {
    start.keep = s.Get(prog::OilKeepSettings);
    start.amount = start.keep ? std::clamp(s.Get(prog::LastOilifyAmount), 0, 10) : 4;
  } else {
    start.keep = s.Get(prog::EdgeKeepSettings);
    start.amount = start.keep ? std::clamp(s.Get(prog::LastEdgeAmount), 0, 10) : 4;
  }
  // Sharpen / blur of a selection works on a copy of the selected area; the rest on the image.
  const bool on_selection = kind == Use::kSharpenBlur && selection_.has_value();
  std::optional<Image> copy;
  if (on_selection || !IsColour(doc_.image().format())) {
    auto c = on_selection ? Image::CopyOf(doc_.image().view(selection_->bounds)) : Image::CopyOf(doc_.image());
    if (!c) return;
    if (!IsColour(c->format())) {
      c = ConvertFormat(*c, HasTransparency(*c) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
      if (!c) return;
    }
    copy = std::move(*c);
  }
  const Image& source = copy ? *copy : doc_.image();
  SharpenBlurDialog dialog(kind, source, start);
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  if (kind == Use::kSharpenBlur) {
    s.Set(prog::LastSharpFun, dialog.blur() ? 2 : 0);
    s.Set(prog::SBKeepSettings, dialog.keep());
    s.Set(prog::LastSharpBlur, dialog.keep() ? dialog.amount() : 0);
  } else if (kind == Use::kOil) {
    s.Set(prog::OilKeepSettings, dialog.keep());
    s.Set(prog::LastOilifyAmount, dialog.keep() ? dialog.amount() : 4);
  } else {
    s.Set(prog::EdgeKeepSettings, dialog.keep());
    s.Set(prog::LastEdgeAmount, dialog.keep() ? dialog.amount() : 4);
  }
  if (!ok || !dialog.outcome() || !*dialog.outcome()) return;
  Image result = std::move(**dialog.outcome());
  if (kind == Use::kSharpenBlur) {
    const std::optional<Rect> area = on_selection ? std::optional<Rect>(selection_->bounds) : std::nullopt;
    if (!SaveUndoForPixels(CaptionKeepingSelection(kCaptionOthers), area)) return;
    if (on_selection) {
      if (result.format() != doc_.image().format()) {
        auto same = ConvertFormat(result, doc_.image().format());
        if (!same) return;
        result = std::move(*same);
      }
      const ConstImageView mask = selection_->rectangular() ? ConstImageView{} : selection_->mask.view();
      adjust::BlendBack(doc_.image().view(), result, *area, mask);
      view_.ImageChanged(*area);
      ShowSelection();
    } else {
      result.set_resolution(doc_.image().resolution());
      doc_.ReplaceImage(std::move(result));
      ImageReplaced(true);
    }
  } else {
    if (!SaveUndoStep(kCaptionOthers)) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    result.set_resolution(doc_.image().resolution());
    doc_.ReplaceImage(std::move(result));
    ImageReplaced(true);
  }
  SetForegroundWindow(window_.hwnd());
}

void EditorPage::AdjustColoursCommand() {
  // A floating layer goes down without touching the selection.
  MergeLayer();
  if (selection_ && selection_->empty()) ClearSelection();
  auto& s = host_.Settings().program;
  AdjustColoursDialog::Start start;
  start.keep = !s.Get(prog::BCGKeepSettings);
  start.values.brightness = std::clamp(s.Get(prog::LastBrightness), -100, 100);
  start.values.contrast = std::clamp(s.Get(prog::LastContrast), -100, 100);
  start.values.gamma = std::clamp(s.Get(prog::LastGamma), 0, 10000) / 1000.0;
  start.values.red = std::clamp(s.Get(prog::LastRed), -255, 255);
  start.values.green = std::clamp(s.Get(prog::LastGreen), -255, 255);
  start.values.blue = std::clamp(s.Get(prog::LastBlue), -255, 255);
  start.values.hue = std::clamp(s.Get(prog::LastHue), -180, 180);
  start.values.saturation = std::clamp(s.Get(prog::LastSaturation), -100, 100);
  const int stored_mode = s.Get(prog::LastZoomSize);
  start.mode = stored_mode >= 1 && stored_mode <= 3 ? static_cast<AdjustColoursDialog::Mode>(stored_mode)
                                                    : AdjustColoursDialog::Mode::kBestFit;
  const bool on_selection = selection_.has_value();
  std::optional<Image> copy;
  if (on_selection || !IsColour(doc_.image().format())) {
    auto c = on_selection ? Image::CopyOf(doc_.image().view(selection_->bounds)) : Image::CopyOf(doc_.image());
    if (!c) return;
    if (!IsColour(c->format())) {
      c = ConvertFormat(*c, HasTransparency(*c) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
      if (!c) return;
    }
    copy = std::move(*c);
  }
  AdjustColoursDialog dialog(copy ? *copy : doc_.image(), start);
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  s.Set(prog::LastZoomSize, static_cast<int>(dialog.mode()));
  s.Set(prog::BCGKeepSettings, !dialog.keep());
  const adjust::ColourAdjustment kept = dialog.keep() ? dialog.values() : adjust::ColourAdjustment{};
  s.Set(prog::LastBrightness, kept.brightness);
  s.Set(prog::LastContrast, kept.contrast);
  s.Set(prog::LastGamma, static_cast<int>(std::lround(kept.gamma * 1000)));
  s.Set(prog::LastRed, kept.red);
  s.Set(prog::LastGreen, kept.green);
  s.Set(prog::LastBlue, kept.blue);
  s.Set(prog::LastHue, kept.hue);
  s.Set(prog::LastSaturation, kept.saturation);
  if (!ok || !dialog.outcome() || !*dialog.outcome()) return;
  Image result = std::move(**dialog.outcome());
  const std::optional<Rect> area = on_selection ? std::optional<Rect>(selection_->bounds) : std::nullopt;
  if (!SaveUndoForPixels(kCaptionColours, area)) return;
  if (result.format() != doc_.image().format()) {
    auto same = ConvertFormat(result, doc_.image().format());
    if (!same) return;
    result = std::move(*same);
  }
  if (on_selection) {
    const ConstImageView mask = selection_->rectangular() ? ConstImageView{} : selection_->mask.view();
    adjust::BlendBack(doc_.image().view(), result, *area, mask);
    view_.ImageChanged(*area);
    ShowSelection();
  } else {
    adjust::BlendBack(doc_.image().view(), result, Rect{0, 0, result.width(), result.height()}, {});
    view_.ImageChanged();
  }
}

void EditorPage::SpotlightCommand() {
  MergeLayerSelectingIt();
  if (!selection_ || selection_->empty()) {
    ShowSelectFirst();
    return;
  }
  auto& s = host_.Settings().program;
  SpotlightDialog dialog(SpotlightStart(s.Get(prog::SpotlightEdge), s.Get(prog::SpotlightDark), s.Get(prog::SpotlightBlur),
                                        s.Get(prog::SpotlightGray)));
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  const adjust::SpotlightOptions o = dialog.options();
  s.Set(prog::SpotlightEdge, o.edge);
  s.Set(prog::SpotlightDark, o.brightening);
  s.Set(prog::SpotlightBlur, o.blur);
  s.Set(prog::SpotlightGray, o.grey);
  if (!ok || o.changes_nothing()) return;
  SaveSelectionForUndo();
  if (doc_.image().format() != PixelFormat::kBgr24) {
    auto flat = ConvertFormat(doc_.image(), PixelFormat::kBgr24);
    if (!flat || !SaveUndoStep(kCaptionSpotlight)) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    doc_.ReplaceImage(std::move(*flat));
    ImageReplaced(true);
  } else if (!SaveUndoStep(kCaptionSpotlight)) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  {
    WaitCursor wait;
    const ConstImageView mask = selection_->rectangular() ? ConstImageView{} : selection_->mask.view();
    adjust::ApplySpotlight(doc_.image().view(), selection_->bounds, mask, o);
  }
  view_.ImageChanged();
  ShowSelection();
}

}  // namespace cv::editor
