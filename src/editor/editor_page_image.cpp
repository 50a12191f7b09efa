// The Image menu's commands of the image page: resize, canvas size and expand canvas, rotation by
// any angle, colour reduction and the colour count. Each works out its result first and saves the
// undo step only when there is one to show, so a failure (an image too large for the memory left)
// leaves the image and the undo steps as they were.
#include <windows.h>

#include <string>

#include "common/wait_cursor.h"
#include "common/message_box.h"
#include "core/base/utf.h"
#include "common/ui_text.h"
#include "core/image/canvas.h"
#include "core/image/quantize.h"
#include "core/image/resample.h"
#include "core/image/rotate.h"
#include "editor/canvas_dialog.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"
#include "editor/resize_dialog.h"
#include "editor/rotate_dialog.h"

namespace cv::editor {

namespace {

// Settings colours are 0x00BBGGRR; anything above (system colour codes) counts as white.
COLORREF SettingColour(int32_t value) { return (value & ~0xFFFFFF) ? 0xFFFFFF : static_cast<COLORREF>(value); }

// The wait cursor while a command works.
}  // namespace

bool EditorPage::ApplyResult(Result<Image> result, std::string caption) {
  if (!result || !SaveUndoStep(std::move(caption))) {
    window_.SetDialogOpen(true);
    win::ShowMessage(MessageOwner(), win::UiText(TextId::kImageTooLargeMessage), win::MessageIcon::kError);
    window_.SetDialogOpen(false);
    return false;
  }
  doc_.ReplaceImage(std::move(result.value()));
  ImageReplaced(false);
  return true;
}

void EditorPage::ResizeCommand() {
  if (view_empty()) return;
  ResizeDialog dialog({doc_.image().width(), doc_.image().height()});
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  if (!ok) return;
  Result<Image> resized = [&] {
    win::WaitCursor wait;
    return Resample(doc_.image(), dialog.result().width, dialog.result().height, ResampleFilter::kLanczos3);
  }();
  if (ApplyResult(std::move(resized), "")) view_.SetZoom(100);
}

void EditorPage::CanvasCommand(bool expand) {
  if (view_empty()) return;
  auto& s = host_.Settings().program;
  const PixelSize image{doc_.image().width(), doc_.image().height()};
  CanvasDialog::Choice start;
  start.fields = expand ? PixelSize{std::max(0, s.Get(prog::ExpandCanvasW)), std::max(0, s.Get(prog::ExpandCanvasH))}
                        : image;
  start.anchor = IsValidAnchor(s.Get(prog::ExpandCanvasPos)) ? s.Get(prog::ExpandCanvasPos) : kCentreAnchor;
  start.colour = SettingColour(s.Get(prog::ExpandCanvasColor));
  start.edge_effects = s.Get(prog::ExpandCanvasUseEdgeEffects);
  CanvasDialog dialog(expand ? CanvasDialog::Mode::kExpand : CanvasDialog::Mode::kCanvasSize, image, start);
  dialog.edge_settings = &host_.Settings();
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  if (!ok || !dialog.changes()) return;
  const CanvasDialog::Choice& c = dialog.choice();
  if (expand) {
    s.Set(prog::ExpandCanvasW, c.fields.width);
    s.Set(prog::ExpandCanvasH, c.fields.height);
  }
  s.Set(prog::ExpandCanvasColor, static_cast<int32_t>(c.colour));
  s.Set(prog::ExpandCanvasUseEdgeEffects, c.edge_effects);
  s.Set(prog::ExpandCanvasPos, c.anchor);
  // The canvas-size mode needs both sides; expanding needs something to add.
  if (!expand && (c.fields.width <= 0 || c.fields.height <= 0)) return;
  // The edge effects first, as a step of their own; the canvas then grows around the result.
  if (expand && c.edge_effects) ApplyEdgeEffectsToPage(true);
  if (expand && c.fields.width == 0 && c.fields.height == 0) return;
  Result<Image> placed = [&]() -> Result<Image> {
    win::WaitCursor wait;
    // Measured on the picture as it is now: the edge effects may have grown it.
    auto canvas = expand ? ExpandedCanvasSize({doc_.image().width(), doc_.image().height()}, c.fields) : dialog.canvas();
    if (!canvas) return Error{canvas.error()};
    return ResizeCanvas(doc_.image(), *canvas, c.anchor, FromColorRef(c.colour));
  }();
  ApplyResult(std::move(placed), Utf16ToUtf8(Text(TextId::kCanvasUndoCaption)));
}

void EditorPage::RotateAngleCommand() {
  if (view_empty()) return;
  auto& s = host_.Settings().program;
  RotateDialog::Choice start;
  start.fill = SettingColour(s.Get(prog::RotateBKColor));
  start.auto_crop = s.Get(prog::RotateCrop);
  start.keep_aspect = s.Get(prog::RotateAspect);
  RotateDialog dialog(doc_.image(), start, SettingColour(s.Get(prog::EditorBackgroundColor)));
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  s.Set(prog::RotateBKColor, static_cast<int32_t>(dialog.choice().fill));
  s.Set(prog::RotateCrop, dialog.choice().auto_crop);
  s.Set(prog::RotateAspect, dialog.choice().keep_aspect);
  if (!ok || !dialog.outcome()) return;
  if (ApplyResult(std::move(*dialog.outcome()), "")) ZoomCommand(kEdFitValue, false);
}

void EditorPage::ReduceColoursCommand(int colors) {
  if (view_empty()) return;
  Result<Image> reduced = [&] {
    win::WaitCursor wait;
    return ReduceColors(doc_.image(), colors);
  }();
  ApplyResult(std::move(reduced), "");
}

void EditorPage::ColourCountCommand() {
  if (view_empty()) return;
  Result<uint32_t> count = [&] {
    win::WaitCursor wait;
    return CountColors(doc_.image());
  }();
  if (!count) return;
  window_.SetDialogOpen(true);
  win::ShowMessage(MessageOwner(), std::wstring(win::UiText(TextId::kColourCountMessage)) + std::to_wstring(*count),
                   win::MessageIcon::kInformation);
  window_.SetDialogOpen(false);
}

}  // namespace cv::editor
