// The Effects and Colour menus' pixel commands of the image page: black and white, old photo and
// negative (at once, through the selection), sharpen / blur, oil painting and sketch (one dialog),
// adjust colours, the spotlight and the reflection.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/wait_cursor.h"
#include "common/ui_text.h"
#include "core/adjust/tone_effects.h"
#include "core/base/utf.h"
#include "core/effects/edge_effects.h"
#include "core/image/resample.h"
#include "core/selection/selection_rules.h"
#include "editor/adjust_colours_dialog.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"
#include "editor/reflection_dialog.h"
#include "editor/sharpen_blur_dialog.h"
#include "editor/spotlight_dialog.h"

namespace cv::editor {

namespace {

// Captions handed to SaveUndoStep for the undo steps these commands record.
constexpr const char* kCaptionOthers = "CVC_Others";
constexpr const char* kCaptionColours = "EnhanceColor";
constexpr const char* kCaptionSpotlight = "CVC_Spot_SelCVC_Keep_Sel";

// Only 24-bit BGR and 32-bit BGRA count as colour; every other format is converted to one of these
// before a command edits or previews it.
bool IsColour(PixelFormat f) { return f == PixelFormat::kBgr24 || f == PixelFormat::kBgra32; }

// What a dialog works on when the image itself will not do: a copy of the selected `area`, or of a
// picture without colours, made colour. False when memory ran out.
bool WorkCopy(const Image& image, const Rect* area, std::optional<Image>& copy) {
  // No area and an image already in colour: `copy` stays empty and the caller works on the
  // document's image itself.
  if (!area && IsColour(image.format())) return true;
  // With an area, only the selected rectangle is copied; either way the copy is a separate Image.
  auto c = area ? Image::CopyOf(image.view(*area)) : Image::CopyOf(image);
  if (!c) return false;
  if (!IsColour(c->format())) {
    // Alpha is kept only when the picture has transparency: BGRA then, BGR otherwise.
    c = ConvertFormat(*c, HasTransparency(*c) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
    if (!c) return false;
  }
  // `copy` is written only on success, so a false return leaves it as it was.
  copy = std::move(*c);
  return true;
}

}  // namespace

// The ids listed here must be the same ones AdjustCommand dispatches.
bool EditorPage::IsAdjustCommand(int id) {
  switch (id) {
    case kEdBlackWhite:
    case kEdOldPhoto:
    case kEdNegative:
    case kEdSharpenBlur:
    case kEdOilPainting:
    case kEdSketch:
    case kEdAdjustColours:
    case kEdSpotlight:
    case kEdReflection: return true;
    default: return false;
  }
}

void EditorPage::AdjustCommand(int id) {
  // With no picture shown, no command does anything.
  if (view_empty()) return;
  switch (id) {
    case kEdBlackWhite: ToneCommand(adjust::Tone::kBlackWhite); break;
    case kEdOldPhoto: ToneCommand(adjust::Tone::kOldPhoto); break;
    case kEdNegative: ToneCommand(adjust::Tone::kNegative); break;
    // The number is cast straight to SharpenBlurDialog::Use, so 0, 1 and 2 must follow that enum's
    // order (sharpen/blur, oil, the rest).
    case kEdSharpenBlur: SharpenBlurCommand(0); break;
    case kEdOilPainting: SharpenBlurCommand(1); break;
    case kEdSketch: SharpenBlurCommand(2); break;
    case kEdAdjustColours: AdjustColoursCommand(); break;
    case kEdSpotlight: SpotlightCommand(); break;
    case kEdReflection: ReflectionCommand(); break;
    default: break;
  }
}

bool EditorPage::RunAdjustDialog(win::OwnedDialog& dialog) {
  // The window is told a dialog is up for exactly as long as the modal loop runs; the result is
  // the dialog's own OK or cancel.
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  return ok;
}

// A colour image gets an undo step limited to `area`. A grey or palette image is converted first
// and then gets a whole-image step, so `area` is ignored there. Either failure shows the too-large
// message and returns false.
bool EditorPage::SaveUndoForPixels(std::string caption, std::optional<Rect> area) {
  if (IsColour(doc_.image().format())) {
    if (SaveUndoStep(std::move(caption), area)) return true;
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return false;
  }
  // Grey and palette images are made colour first; the step keeps the whole image.
  auto colours = ConvertFormat(doc_.image(), HasTransparency(doc_.image()) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
  // The conversion comes before the undo step, so a failed conversion records nothing. The step is
  // saved before ReplaceImage, so it holds the original, unconverted picture.
  if (!colours || !SaveUndoStep(std::move(caption))) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return false;
  }
  doc_.ReplaceImage(std::move(*colours));
  ImageReplaced(true);
  return true;
}

// With a selection, the selection is saved for undo and sel::kKeepSelection is appended to the
// caption; without one, the caption is `base` unchanged.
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
  // An empty selection is dropped, so the tone then covers the whole image.
  if (selection_ && selection_->empty()) ClearSelection();
  const std::optional<Rect> area = selection_ ? std::optional<Rect>(selection_->bounds) : std::nullopt;
  if (!SaveUndoForPixels(CaptionKeepingSelection(kCaptionOthers), area)) return;
  {
    win::WaitCursor wait;
    // A mask is passed only for a non-rectangular selection; an empty view means the whole area
    // rectangle.
    const ConstImageView mask = selection_ && !selection_->rectangular() ? selection_->mask.view() : ConstImageView{};
    // With no selection, an empty Rect{} is passed as the area.
    adjust::ApplyTone(doc_.image().view(), tone, area.value_or(Rect{}), mask);
  }
  // With a selection only its bounds are redrawn; otherwise the whole view is redrawn.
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
  // LastSharpFun is shared by all three kinds: 2 means blur. It is written back only by
  // sharpen/blur.
  start.blur = s.Get(prog::LastSharpFun) == 2;
  if (kind == Use::kSharpenBlur) {
    start.keep = s.Get(prog::SBKeepSettings);
    // With keep off, the dialog starts from the default (0 here, 4 for oil and sketch). With keep
    // on, the stored value is clamped, e.g. a stored 15 for oil becomes 10.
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
  // A copy that cannot be made (no memory) ends the command without a message.
  if (!WorkCopy(doc_.image(), on_selection ? &selection_->bounds : nullptr, copy)) return;
  const Image& source = copy ? *copy : doc_.image();
  SharpenBlurDialog dialog(kind, source, start);
  // The settings below are written whether the dialog ended with OK or cancel.
  const bool ok = RunAdjustDialog(dialog);
  if (kind == Use::kSharpenBlur) {
    s.Set(prog::LastSharpFun, dialog.blur() ? 2 : 0);
    s.Set(prog::SBKeepSettings, dialog.keep());
    // With keep off, the default amount is stored instead of the one used.
    s.Set(prog::LastSharpBlur, dialog.keep() ? dialog.amount() : 0);
  } else if (kind == Use::kOil) {
    s.Set(prog::OilKeepSettings, dialog.keep());
    s.Set(prog::LastOilifyAmount, dialog.keep() ? dialog.amount() : 4);
  } else {
    s.Set(prog::EdgeKeepSettings, dialog.keep());
    s.Set(prog::LastEdgeAmount, dialog.keep() ? dialog.amount() : 4);
  }
  // The outcome is an optional Result: all three of OK, a present outcome and a successful one are
  // needed.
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
      // As in ToneCommand, a mask is passed only for a non-rectangular selection.
      const ConstImageView mask = selection_->rectangular() ? ConstImageView{} : selection_->mask.view();
      // BlendBack writes the dialog's result into the selected bounds of the document, through the
      // mask when there is one.
      adjust::BlendBack(doc_.image().view(), result, *area, mask);
      view_.ImageChanged(*area);
      ShowSelection();
    } else {
      // A whole-image result takes over the document's resolution before it replaces the image.
      result.set_resolution(doc_.image().resolution());
      doc_.ReplaceImage(std::move(result));
      ImageReplaced(true);
    }
  } else {
    // Oil and sketch record a plain whole-image step, with no area and no saved selection.
    if (!SaveUndoStep(kCaptionOthers)) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    result.set_resolution(doc_.image().resolution());
    doc_.ReplaceImage(std::move(result));
    ImageReplaced(true);
  }
  // The editor window is brought back to the foreground after the dialog.
  SetForegroundWindow(window_.hwnd());
}

void EditorPage::AdjustColoursCommand() {
  // A floating layer goes down without touching the selection.
  MergeLayer();
  if (selection_ && selection_->empty()) ClearSelection();
  auto& s = host_.Settings().program;
  AdjustColoursDialog::Start start;
  // BCGKeepSettings is stored inverted: the dialog gets its negation here, and the negation is
  // written back below.
  start.keep = !s.Get(prog::BCGKeepSettings);
  start.values.brightness = std::clamp(s.Get(prog::LastBrightness), -100, 100);
  start.values.contrast = std::clamp(s.Get(prog::LastContrast), -100, 100);
  // Gamma is stored in thousandths, clamped to 0–10000: a stored 1500 starts the dialog at 1.5,
  // and lround(1.5 × 1000) writes 1500 back.
  start.values.gamma = std::clamp(s.Get(prog::LastGamma), 0, 10000) / 1000.0;
  start.values.red = std::clamp(s.Get(prog::LastRed), -255, 255);
  start.values.green = std::clamp(s.Get(prog::LastGreen), -255, 255);
  start.values.blue = std::clamp(s.Get(prog::LastBlue), -255, 255);
  start.values.hue = std::clamp(s.Get(prog::LastHue), -180, 180);
  start.values.saturation = std::clamp(s.Get(prog::LastSaturation), -100, 100);
  // The dialog's view mode lives under LastZoomSize. Only 1 to 3 are taken as stored; anything
  // else starts in kBestFit.
  const int stored_mode = s.Get(prog::LastZoomSize);
  start.mode = stored_mode >= 1 && stored_mode <= 3 ? static_cast<AdjustColoursDialog::Mode>(stored_mode)
                                                    : AdjustColoursDialog::Mode::kBestFit;
  // Unlike sharpen/blur, adjusting colours previews a copy of the selected area whenever there is
  // a selection.
  const bool on_selection = selection_.has_value();
  std::optional<Image> copy;
  if (!WorkCopy(doc_.image(), on_selection ? &selection_->bounds : nullptr, copy)) return;
  AdjustColoursDialog dialog(copy ? *copy : doc_.image(), start);
  const bool ok = RunAdjustDialog(dialog);
  s.Set(prog::LastZoomSize, static_cast<int>(dialog.mode()));
  s.Set(prog::BCGKeepSettings, !dialog.keep());
  // With keep off, a default-constructed adjustment is stored in place of the dialog's values.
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
  // The caption is used as is, so this step saves no selection.
  if (!SaveUndoForPixels(kCaptionColours, area)) return;
  // The result is brought to the document's format, which may have changed to colour in
  // SaveUndoForPixels.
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
    // Without a selection, the result is blended over the full rectangle with no mask, writing
    // into the existing image instead of replacing it.
    adjust::BlendBack(doc_.image().view(), result, Rect{0, 0, result.width(), result.height()}, {});
    view_.ImageChanged();
  }
}

void EditorPage::SpotlightCommand() {
  MergeLayerSelectingIt();
  // The spotlight needs a non-empty selection; otherwise the user is asked to select first and
  // nothing changes.
  if (!selection_ || selection_->empty()) {
    ShowSelectFirst();
    return;
  }
  auto& s = host_.Settings().program;
  SpotlightDialog dialog(SpotlightStart(s.Get(prog::SpotlightEdge), s.Get(prog::SpotlightDark), s.Get(prog::SpotlightBlur),
                                        s.Get(prog::SpotlightGray)));
  const bool ok = RunAdjustDialog(dialog);
  // The options are stored even when the dialog was cancelled.
  const adjust::SpotlightOptions o = dialog.options();
  s.Set(prog::SpotlightEdge, o.edge);
  s.Set(prog::SpotlightDark, o.brightening);
  s.Set(prog::SpotlightBlur, o.blur);
  s.Set(prog::SpotlightGray, o.grey);
  // Options that change nothing record no undo step.
  if (!ok || o.changes_nothing()) return;
  // The selection is saved before the undo step that follows.
  SaveSelectionForUndo();
  // The spotlight works on 24-bit BGR only, so any other format, BGRA included, is converted. In
  // that case the step keeps the whole image and is saved before the replacement.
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
    win::WaitCursor wait;
    const ConstImageView mask = selection_->rectangular() ? ConstImageView{} : selection_->mask.view();
    adjust::ApplySpotlight(doc_.image().view(), selection_->bounds, mask, o);
  }
  // The whole view is redrawn, not just the selection's bounds.
  view_.ImageChanged();
  ShowSelection();
}

// Builds the picture the reflection dialog works from. With `shadow`, it is the edge-effect output
// on `background`. Without it, a BGRA copy is made, and any pixel outside the capture shapes is
// made fully transparent.
Result<Image> EditorPage::ReflectionPicture(bool shadow, COLORREF background) const {
  const Image& image = doc_.image();
  if (shadow) {
    // The editor's edge effect with nothing but a small drop shadow on the chosen background.
    effects::EdgeEffectsOptions o;
    o.shadow_shift = 3;
    o.shadow_blur = 3;
    o.shadow_darkness = 7;
    // Only the RGB bits of the COLORREF are kept.
    o.background = background & 0xFFFFFF;
    const geo::Size size{image.width(), image.height()};
    // The capture shapes are used only when they were recorded for an image of exactly this size.
    const bool shapes_fit = !capture_shapes_.IsEmpty() && capture_shapes_size_ == size;
    win::WaitCursor wait;
    return effects::ApplyEditorEdgeEffects(image.view(), o, shapes_fit ? &capture_shapes_ : nullptr);
  }
  auto picture = ConvertFormat(image, PixelFormat::kBgra32);
  // A failed conversion is returned as it is.
  if (!picture) return picture;
  // A shaped capture (rounded corners, a freehand outline) reflects only what lies inside it.
  if (!capture_shapes_.IsEmpty() && capture_shapes_size_ == geo::Size{image.width(), image.height()}) {
    // One byte per pixel, set to 1 where any shape rectangle covers it; each rectangle is clipped
    // to the image first.
    std::vector<uint8_t> inside(static_cast<size_t>(image.width()) * image.height(), 0);
    for (const geo::Rect& r : capture_shapes_.Rects()) {
      for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y) {
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x) inside[static_cast<size_t>(y) * image.width() + x] = 1;
      }
    }
    for (int y = 0; y < image.height(); ++y) {
      uint8_t* row = picture->row(y);
      for (int x = 0; x < image.width(); ++x) {
        // Byte 3 of a BGRA pixel is its alpha; it is zeroed outside every shape.
        if (!inside[static_cast<size_t>(y) * image.width() + x]) row[x * 4 + 3] = 0;
      }
    }
  }
  return picture;
}

void EditorPage::ReflectionCommand() {
  // A floating layer goes down without touching the selection.
  MergeLayer();
  auto& s = host_.Settings().program;
  ReflectionDialog::Start start;
  start.options.turn = std::clamp(s.Get(prog::ReflectRotate), -80, 80);
  start.options.size = std::clamp(s.Get(prog::ReflectSize), 0, 100);
  start.options.opacity = std::clamp(s.Get(prog::ReflectOpac), 0, 100);
  start.options.distance = std::clamp(s.Get(prog::ReflectDist), 0, 100);
  // ReflectBK holds a COLORREF, which is split into channels here and packed again with RGB when
  // stored.
  const uint32_t bk = static_cast<uint32_t>(s.Get(prog::ReflectBK));
  start.options.background = Rgb(GetRValue(bk), GetGValue(bk), GetBValue(bk));
  start.shadow = s.Get(prog::ReflectSD);
  // The dialog calls back into the page for the picture each time the shadow or background choice
  // needs one; the page outlives the dialog, which is local.
  ReflectionDialog dialog(start, [this](bool shadow, COLORREF background) { return ReflectionPicture(shadow, background); });
  const bool ok = RunAdjustDialog(dialog);
  const adjust::ReflectionOptions o = dialog.options();
  s.Set(prog::ReflectRotate, o.turn);
  s.Set(prog::ReflectSize, o.size);
  s.Set(prog::ReflectOpac, o.opacity);
  s.Set(prog::ReflectDist, o.distance);
  s.Set(prog::ReflectBK, static_cast<int>(RGB(o.background.r, o.background.g, o.background.b)));
  s.Set(prog::ReflectSD, dialog.shadow());
  if (!ok || !dialog.outcome() || !*dialog.outcome()) return;
  Image result = std::move(**dialog.outcome());
  // The undo step is named after the dialog.
  if (!SaveUndoStep(Utf16ToUtf8(Text(TextId::kCommandReflection)))) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  // As in the other whole-image commands, the result takes over the document's resolution.
  result.set_resolution(doc_.image().resolution());
  doc_.ReplaceImage(std::move(result));
  ImageReplaced(true);
  SetForegroundWindow(window_.hwnd());
}

}  // namespace cv::editor
