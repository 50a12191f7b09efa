// The editor's caption ("标题") and edge effects ("边缘/水印") commands.
#include <windows.h>

#include "common/wait_cursor.h"
#include "common/ui_text.h"
#include "core/image/transform.h"
#include "editor/capture_finishing.h"
#include "editor/edge_effects_dialog.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"

namespace cv::editor {

namespace {

}  // namespace

// The shapes are kept with the size they were recorded for. The edge effects and the reflection
// use them only while the image still has that size.
void EditorPage::SetCaptureRecords(effects::CaptionBand band, geo::Region shapes, geo::Size shapes_size) {
  caption_band_ = std::move(band);
  capture_shapes_ = std::move(shapes);
  capture_shapes_size_ = shapes_size;
}

void EditorPage::CaptionCommand() {
  if (view_empty()) return;
  AppSettings& app = host_.Settings();
  const geo::Size size{doc_.image().width(), doc_.image().height()};
  // A rectangle that leaves out the band drawn last, when the picture still carries it; otherwise
  // nothing.
  const std::optional<geo::Rect> keep = effects::CaptionReplaceCrop(caption_band_, size);
  CaptionPrompt prompt;
  prompt.owner = MessageOwner();
  prompt.force = true;
  prompt.editor_visible = window_.visible();
  prompt.offer = caption_band_.user_text;
  // `update` tells the prompt that an existing band will be replaced.
  prompt.update = keep.has_value();
  window_.SetDialogOpen(true);
  const std::u16string pending = AskCaptionText(app, prompt);
  window_.SetDialogOpen(false);
  // Empty text means cancel: no undo step, no change.
  if (pending.empty()) return;
  if (!SaveUndoStep("CVC_Caption")) return;
  Image& image = doc_.image();
  // The band drawn last goes first, when the picture still carries it.
  if (keep) {
    if (auto cropped = Crop(image.view(), Rect{keep->left, keep->top, keep->Width(), keep->Height()})) {
      image = std::move(*cropped);
    }
  }
  // A picture with an alpha channel is flattened onto white before the band is drawn.
  if (image.format() == PixelFormat::kBgra32) {
    if (auto flat = Flatten(image.view(), Rgb(255, 255, 255))) image = std::move(*flat);
  }
  effects::CaptionBand band;
  {
    win::WaitCursor busy;
    DrawAutoCaption(image, app.program, pending, true, band);
  }
  // The new band is remembered so that the next caption can replace it.
  caption_band_ = band;
  ImageReplaced(true);
  // The band in sight.
  view_.ScrollTo(0, band.bottom ? image.height() * 100 : 0);
}

bool EditorPage::ApplyEdgeEffectsToPage(bool save_undo) {
  if (view_empty()) return false;
  const auto& s = host_.Settings().program;
  // Returns false, changing nothing, when no edge effect is switched on.
  if (!AnyEdgeEffectOn(s)) return false;
  std::optional<Image> watermark;
  effects::EdgeEffectsOptions o = EdgeOptionsFromSettings(s, watermark);
  // Each run gets a fresh seed and a white background.
  o.seed = FreshSeed();
  o.background = 0xFFFFFF;
  const geo::Size size{doc_.image().width(), doc_.image().height()};
  const bool shapes_fit = !capture_shapes_.IsEmpty() && capture_shapes_size_ == size;
  Result<Image> result = [&] {
    win::WaitCursor busy;
    return effects::ApplyEditorEdgeEffects(doc_.image().view(), o, shapes_fit ? &capture_shapes_ : nullptr);
  }();
  if (!result) return false;
  // The effect is computed before the undo step, so a failure records nothing. Callers passing
  // false record no step at all.
  if (save_undo && !SaveUndoStep("CVC_Edge")) return false;
  result->set_resolution(doc_.image().resolution());
  doc_.ReplaceImage(std::move(*result));
  ImageReplaced(false);
  return true;
}

void EditorPage::EdgeCommand() {
  if (view_empty()) return;
  EdgeEffectsDialog dialog(host_.Settings(), EdgeEffectsDialog::Mode::kEditor);
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  // Effects are applied only after OK with at least one effect on; ApplyEdgeEffectsToPage reads
  // them from the settings the dialog edited.
  if (!ok || !dialog.any_on()) return;
  ApplyEdgeEffectsToPage(true);
}

}  // namespace cv::editor
