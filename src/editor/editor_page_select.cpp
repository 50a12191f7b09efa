// Selections of the image page: the selection modes and their mouse handling, select all / none /
// invert, crop, copy, cut, paste and delete, the floating layer that holds pasted or dragged
// pixels, the transparent background, and undo / redo with the keep-selection rule. The shapes and
// the pixel work are the core's (core/selection); this file wires them to the view and commands.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/cursors.h"
#include "common/message_box.h"
#include "common/ui_text.h"
#include "core/image/resample.h"
#include "core/image/transform.h"
#include "core/image/canvas.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"
#include "editor/selection_clipboard.h"
#include "editor/selection_size_dialog.h"

namespace cv::editor {

namespace {

// Fill colour for areas that are emptied (deleted pixels, the hole left by a pixel drag) and the
// background that copies are flattened onto before they go to the clipboard.
constexpr Bgra kWhite = Rgb(255, 255, 255);
// A press this far (screen pixels) outside the floating layer merges it.
constexpr int kMergeDistance = 10;
// The floating layer's resize grip at its bottom-right corner.
constexpr int kGripSize = 8;
// A polygon closes on a click this near its first vertex (screen pixels).
constexpr int kCloseDistance = 5;

// Copies shape, bounds and vertices directly and the mask through its fallible Clone. If the mask
// copy fails, the whole result is empty, so a caller gets either a complete copy or none. An empty
// mask stays empty and never fails.
std::optional<sel::Selection> CloneSelection(const sel::Selection& s) {
  sel::Selection c;
  c.shape = s.shape;
  c.bounds = s.bounds;
  c.vertices = s.vertices;
  if (!s.mask.empty()) {
    auto m = s.mask.Clone();
    if (!m) return std::nullopt;
    c.mask = std::move(*m);
  }
  return c;
}

// Turns width and height into exclusive right and bottom edges, e.g. {2, 3, 4, 5} becomes left 2,
// top 3, right 6, bottom 8.
view::IntRect ToIntRect(const Rect& r) { return view::IntRect{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Bounding box of both rectangles, where an empty side yields the other unchanged. For example,
// {0,0,10,10} and {5,5,10,10} give {0,0,15,15}.
Rect Union(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// GetKeyState sets the high bit, which makes the value negative, while the key is down at the time
// of the current message.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// Settings colours are 0x00BBGGRR; system colour codes count as white.
COLORREF SettingColour(int32_t value) { return (value & ~0xFFFFFF) ? 0xFFFFFF : static_cast<COLORREF>(value); }

}  // namespace

// ---- Mode and display ----

EditorPage::SelectMode EditorPage::EffectiveMode() const {
  // In pan mode Ctrl or Shift lends the rectangle tool while it is held.
  if (select_mode_ == SelectMode::kPan && (KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT))) return SelectMode::kRectangle;
  return select_mode_;
}

// The floating layer is merged and any polygon in progress is abandoned before the mode changes.
// Switching to pan also drops the selection. The mode is stored as an int in the settings.
void EditorPage::SetSelectMode(SelectMode mode) {
  MergeLayer();
  if (track_ == Track::kPolygon) track_ = Track::kNone;
  if (mode == SelectMode::kPan) ClearSelection();
  select_mode_ = mode;
  host_.Settings().program.Set(prog::SelectMode, static_cast<int>(mode));
  if (ToolItem* t = FindTool(kEdSelectMode)) {
    // The caption and image are looked up as command kEdModePan + mode, so the SelectMode values
    // must follow the mode command ids in the same order.
    if (const EditorCommandInfo* info = FindEditorCommand(kEdModePan + static_cast<int>(mode))) {
      t->button->SetCaption(std::wstring(info->caption));
      t->button->SetImage(info->image);
    }
    // LayOut runs after the button's caption and image change.
    LayOut();
  }
  ShowSelection();
}

// Lists the mode commands kEdModePan through kEdModeRounded and ticks the one matching
// select_mode_. A picked id is passed to HandleCommand like any toolbar command, and 0 means the
// menu was dismissed.
void EditorPage::ModeMenuCommand() {
  HMENU menu = CreatePopupMenu();
  for (int id = kEdModePan; id <= kEdModeRounded; ++id) {
    const EditorCommandInfo* info = FindEditorCommand(id);
    // Same mapping as in SetSelectMode: the mode number is the id's offset from kEdModePan.
    const bool current = id - kEdModePan == static_cast<int>(select_mode_);
    AppendMenuW(menu, MF_STRING | (current ? MF_CHECKED : 0), static_cast<UINT_PTR>(id), std::wstring(info->caption).c_str());
  }
  RECT r{};
  if (ToolItem* t = FindTool(kEdSelectMode)) GetWindowRect(t->button->hwnd(), &r);
  const UINT chosen = TrackDropDown(menu, r, window_.hwnd());
  DestroyMenu(menu);
  if (chosen) HandleCommand(static_cast<int>(chosen), 0);
}

// The view outlines the selection only while no floating layer exists. The mask is passed only
// when the selection has one, and the outline animates in every mode except pan. The status bar,
// command states and edge handles are refreshed afterwards because all of them depend on
// selection_ and layer_.
void EditorPage::ShowSelection() {
  if (selection_ && !layer_) {
    view_.SetSelection(ToIntRect(selection_->bounds), selection_->mask.empty() ? nullptr : &selection_->mask);
  } else {
    view_.SetSelection(std::nullopt);
  }
  view_.SetDimSelection(host_.Settings().program.Get(prog::DimSelection));
  view_.SetOutlineAnimated(select_mode_ != SelectMode::kPan && selection_.has_value());
  UpdateStatusBar();
  UpdateCommandStates();
  RefreshHandles();
}

void EditorPage::SetSelection(std::optional<sel::Selection> selection) {
  selection_ = std::move(selection);
  ShowSelection();
}

void EditorPage::ClearSelection() {
  // Nothing to clear means no redraw at all.
  if (!selection_) return;
  selection_.reset();
  ShowSelection();
}

// Clears first, so a failed clone leaves no stale copy behind. The image size is stored with the
// copy because UndoCommand restores the selection only onto an image of that same size.
void EditorPage::SaveSelectionForUndo() {
  saved_selection_.reset();
  if (!selection_) return;
  if (auto copy = CloneSelection(*selection_)) {
    saved_selection_ = SavedSelection{std::move(*copy), doc_.image().width(), doc_.image().height()};
  }
}

void EditorPage::ResetSelectionState() {
  // Capture is released only if the view actually holds it, so a capture taken by another window
  // is left alone.
  if (track_ != Track::kNone && GetCapture() == view_.hwnd()) {
    track_ = Track::kNone;
    ReleaseCapture();
  }
  track_ = Track::kNone;
  // The view must not keep showing the picture with the layer once it goes.
  if (layer_) view_.SetImage(&doc_.image());
  // Released only after the view has been pointed back at the document image.
  layer_.reset();
  shown_ = Image();
  layer_shown_ = Image();
  selection_.reset();
  saved_selection_.reset();
  selection_restored_ = false;
  path_.clear();
  track_selection_.reset();
  view_.SetSelection(std::nullopt);
}

// The window is flagged as having a dialog open for exactly as long as the message box is up.
void EditorPage::ShowMessageBox(TextId text, bool error) {
  window_.SetDialogOpen(true);
  win::ShowMessage(MessageOwner(), win::UiText(text), error ? win::MessageIcon::kError : win::MessageIcon::kInformation);
  window_.SetDialogOpen(false);
}

// After the hint, pan mode switches to the rectangle tool so the next drag selects something.
void EditorPage::ShowSelectFirst() {
  ShowMessageBox(TextId::kSelectAreaFirst, false);
  if (select_mode_ == SelectMode::kPan) SetSelectMode(SelectMode::kRectangle);
}

std::optional<Rect> EditorPage::floating_layer_place() const {
  if (!layer_) return std::nullopt;
  return layer_->place;
}

// Maps the whole client area to image coordinates. If that maps to an empty rectangle, the full
// image is used instead.
Rect EditorPage::VisibleImageRect() const {
  const view::IntRect r = view_.mapping().ViewRectToImage(
      view::IntRect{0, 0, view_.mapping().client_width(), view_.mapping().client_height()});
  if (r.empty()) return Rect{0, 0, doc_.image().width(), doc_.image().height()};
  return Rect{r.left, r.top, r.width(), r.height()};
}

// ---- Commands ----

void EditorPage::SelectionCommand(int id) {
  // Mode commands are handled before the empty-view check, so the mode can change even when no
  // image is shown.
  if (id >= kEdModePan && id <= kEdModeRounded) {
    SetSelectMode(static_cast<SelectMode>(id - kEdModePan));
    return;
  }
  // Every other command needs an image.
  if (view_empty()) return;
  switch (id) {
    case kEdSelectMode: ModeMenuCommand(); break;
    case kEdSelectAll:
      MergeLayer();
      SetSelection(sel::SelectAll(Rect{0, 0, doc_.image().width(), doc_.image().height()}));
      break;
    case kEdSelectNone:
      MergeLayer();
      ClearSelection();
      break;
    case kEdInvertSelection: InvertCommand(); break;
    case kEdSelectionSize: SelectionSizeCommand(); break;
    case kEdBlurSelection: BlurSelectionCommand(); break;
    case kEdSaveSelectionAs: SaveSelectionAsCommand(); break;
    case kEdCrop: CropCommand(); break;
    case kEdCopy: CopyCommand(); break;
    case kEdCut: CutCommand(); break;
    case kEdPaste: PasteCommand(); break;
    case kEdDelete: DeleteCommand(); break;
    case kEdTransparent: TransparentCommand(); break;
    case kEdUndo: UndoCommand(); break;
    case kEdRedo: RedoCommand(); break;
    default: break;
  }
}

// The layer is merged first, so the inversion works on the composed image. A failed Invert is
// reported as the image being too large.
void EditorPage::InvertCommand() {
  MergeLayer();
  if (!selection_) return;
  auto inverted = sel::Invert(*selection_, Rect{0, 0, doc_.image().width(), doc_.image().height()});
  if (!inverted) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  SetSelection(std::move(*inverted));
}

// Merges the layer and selects what it covered, using the alpha of the displayed layer pixels at
// its place, clipped to the image. The pixels and the position are taken before MergeLayer,
// because a successful merge destroys layer_.
void EditorPage::MergeLayerSelectingIt() {
  if (!layer_) return;
  auto covered = layer_shown_.Clone();
  const Point at{layer_->place.x, layer_->place.y};
  MergeLayer();
  // A layer that still exists means the merge failed. A failed clone leaves nothing to build a
  // selection from.
  if (layer_ || !covered) return;
  auto made = sel::FromAlpha(*covered, at, Rect{0, 0, doc_.image().width(), doc_.image().height()});
  if (made) SetSelection(std::move(*made));
}

// Needs a selection, and a floating layer turns into one first. The selection is saved for undo
// before any change.
void EditorPage::BlurSelectionCommand() {
  MergeLayerSelectingIt();
  if (!selection_) {
    ShowSelectFirst();
    return;
  }
  SaveSelectionForUndo();
  // A palette image is first turned into a 24- or 32-bit image (32 if it has transparency).
  // Because the format changes, the undo step covers the whole image. Other formats record only
  // the selection bounds.
  if (doc_.image().format() == PixelFormat::kIndexed8) {
    auto colours = ConvertFormat(doc_.image(), HasTransparency(doc_.image()) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
    if (!colours || !SaveUndoStep(std::string(sel::kCaptionBlur))) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    doc_.ReplaceImage(std::move(*colours));
    ImageReplaced(true);
  } else if (!SaveUndoStep(std::string(sel::kCaptionBlur), selection_->bounds)) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  // The blur radius passed to the core is 3.5.
  if (!sel::BlurSelection(doc_.image(), *selection_, 3.5)) {
    // Nothing changed after all: the step comes off again.
    doc_.undo().Undo(doc_.image());
    doc_.undo().ClearRedo();
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  view_.ImageChanged(selection_->bounds);
  ShowSelection();
}

// The dialog is seeded with the current selection size (0 x 0 without one), the image size and the
// last size entered. The entered size is remembered even when no rectangle results from it.
void EditorPage::SelectionSizeCommand() {
  MergeLayer();
  auto& s = host_.Settings().program;
  const int iw = doc_.image().width(), ih = doc_.image().height();
  const PixelSize current = selection_ ? PixelSize{selection_->bounds.width, selection_->bounds.height} : PixelSize{0, 0};
  SelectionSizeDialog dialog(current, PixelSize{iw, ih}, PixelSize{s.Get(prog::LastSelectionW), s.Get(prog::LastSelectionH)});
  window_.SetDialogOpen(true);
  const bool ok = dialog.ShowModal(MessageOwner());
  window_.SetDialogOpen(false);
  if (!ok) return;
  const PixelSize size = dialog.result();
  // Without a selection the new one is centred on the image point in the middle of the view.
  const POINT centre = view_.ImagePointAt(POINT{view_.mapping().client_width() / 2, view_.mapping().client_height() / 2});
  // An existing selection is passed along so SelectionSizeRect can keep its position. Otherwise
  // the view-centre point is used.
  const std::optional<Rect> kept = selection_ ? std::optional<Rect>(selection_->bounds) : std::nullopt;
  const Rect chosen = sel::SelectionSizeRect(size.width, size.height, kept, Point{centre.x, centre.y}, iw, ih);
  // The rectangle result must succeed and hold a non-empty selection; otherwise the old selection
  // stays.
  if (auto made = sel::MakeRectangle(chosen, Rect{0, 0, iw, ih}); made && made->has_value()) SetSelection(std::move(*made));
  s.Set(prog::LastSelectionW, size.width);
  s.Set(prog::LastSelectionH, size.height);
}

// With a floating layer, its picture at the displayed size becomes the whole image. The layer is
// dropped, not merged, so a drag hole is never filled into the document.
void EditorPage::CropCommand() {
  if (layer_) {
    // The image becomes the layer; dragged pixels count as put back where they came from.
    auto picture = LayerAtDisplayedSize();
    if (!picture) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    DropLayer();
    ClearSelection();
    ApplyResult(std::move(picture), std::string(sel::kCaptionCropLayer));
    return;
  }
  // An empty selection is treated as none.
  if (selection_ && selection_->empty()) ClearSelection();
  if (!selection_) {
    ShowSelectFirst();
    return;
  }
  // The selection is saved so an undo of the crop can bring it back. The selection is cleared only
  // when ApplyResult reports success.
  SaveSelectionForUndo();
  auto cut = sel::CropToSelection(doc_.image(), *selection_);
  if (ApplyResult(std::move(cut), std::string(sel::kCaptionCropSelection))) ClearSelection();
}

// Builds two pictures. flat is flattened on white and goes on the clipboard. own keeps the alpha
// so that PasteCommand can restore it when the same bitmap comes back. A shaped selection always
// keeps own. A rectangular or whole copy keeps own only if the image has transparency and the copy
// is partial or keep_transparency is set.
bool EditorPage::CopyPicture(ConstImageView image, const std::optional<sel::Selection>& selection, Rect source,
                             bool keep_transparency) {
  const bool alpha = HasTransparency(image);
  // Counts as whole when there is no selection or the selection bounds equal the image bounds.
  const bool whole = !selection || selection->bounds == image.bounds();
  // Both results start failed, so a branch that never fills one leaves it reading as absent.
  Result<Image> own = Fail("none");
  Result<Image> flat = Fail("none");
  bool keep_own = false;
  if (selection && !selection->rectangular()) {
    own = sel::CopyWithShapeAlpha(image, *selection);
    if (own) flat = Flatten(*own, kWhite);
    keep_own = true;
  } else {
    Result<Image> cut = selection ? Crop(image, selection->bounds) : Image::CopyOf(image);
    if (cut && alpha) {
      own = ConvertFormat(*cut, PixelFormat::kBgra32);
      keep_own = own.ok() && (!whole || keep_transparency);
    }
    if (cut) flat = Flatten(*cut, kWhite);
  }
  // flat is always needed. own is only needed when it is going to be kept.
  if (!flat || (keep_own && !own)) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return false;
  }
  const bool reduce = host_.Settings().program.Get(prog::ConvertTo256);
  if (!PutCopyOnClipboard(window_.hwnd(), *flat, reduce)) return false;
  // last_copy_ is updated only after the clipboard accepted the picture. Paste positioning reads
  // it later.
  last_copy_ = source;
  if (keep_own) {
    own_copy_ = std::move(*own);
    // A reduced bitmap is no longer 24-bit: its checksum is none, which never matches.
    own_checksum_ = reduce ? std::nullopt : sel::CopyChecksum(*flat);
  } else {
    own_copy_ = Image();
    own_checksum_.reset();
  }
  return true;
}

// Merging first makes the copy include any floating pixels. Without a selection, the whole image
// rectangle is recorded as the source.
void EditorPage::CopyCommand() {
  MergeLayer();
  const Rect whole{0, 0, doc_.image().width(), doc_.image().height()};
  CopyPicture(doc_.image(), selection_, selection_ ? selection_->bounds : whole);
}

// A floating layer is cut by taking its displayed picture, discarding the layer without merging,
// and putting the picture on the clipboard with its transparency kept. last_copy_ becomes the
// layer's place.
void EditorPage::CutCommand() {
  if (layer_) {
    auto picture = LayerAtDisplayedSize();
    if (!picture) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    const Rect place = layer_->place;
    DropLayer();
    SaveUndoStep(std::string(sel::kCaptionCutLayer));
    CopyPicture(*picture, std::nullopt, place, /*keep_transparency=*/true);
    last_copy_ = place;
    UpdateCommandStates();
    return;
  }
  if (!selection_) {
    ShowSelectFirst();
    return;
  }
  // A selection is cut as a copy followed by a delete. The copy's merge has nothing to do here,
  // because no layer exists on this path.
  CopyCommand();
  DeleteCommand();
}

// A floating layer is deleted by discarding it, so pasted pixels simply vanish. Dragged pixels
// additionally leave their origin filled, recorded as an undo step over the hole bounds. The hole
// is moved out before DropLayer destroys layer_.
void EditorPage::DeleteCommand() {
  if (layer_) {
    if (layer_->drag_hole) {
      // Dragged pixels deleted: the place they came from stays empty.
      auto hole = std::move(*layer_->drag_hole);
      DropLayer();
      if (SaveUndoStep(std::string(sel::kCaptionDelete), hole.bounds)) {
        sel::FillSelection(doc_.image(), hole, kWhite, HasTransparency(doc_.image()));
        view_.ImageChanged(hole.bounds);
      }
    } else {
      DropLayer();
    }
    ShowSelection();
    return;
  }
  if (!selection_) return;
  SaveSelectionForUndo();
  // Same palette handling as in the blur: a palette image becomes 24- or 32-bit with a whole-image
  // undo step, while other formats record only the selection bounds.
  if (doc_.image().format() == PixelFormat::kIndexed8) {
    auto colours = ConvertFormat(doc_.image(), HasTransparency(doc_.image()) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
    if (!colours || !SaveUndoStep(std::string(sel::kCaptionDelete))) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    doc_.ReplaceImage(std::move(*colours));
    ImageReplaced(true);
  } else if (!SaveUndoStep(std::string(sel::kCaptionDelete), selection_->bounds)) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  // The fill is told whether the image has transparency, together with the white fill colour.
  sel::FillSelection(doc_.image(), *selection_, kWhite, HasTransparency(doc_.image()));
  view_.ImageChanged(selection_->bounds);
  ShowSelection();
}

// Reads the clipboard picture. A picture that can replace the whole image (as decided by
// PasteReplacesImage for these sizes) becomes the new image. Anything else becomes a 32-bit
// floating layer placed by PastePosition.
void EditorPage::PasteCommand() {
  if (!ClipboardOffersPicture()) {
    ShowMessageBox(TextId::kNothingToPaste, false);
    return;
  }
  Result<Image> picture = ReadPastePicture(window_.hwnd());
  if (!picture) {
    ShowMessageBox(TextId::kClipboardPictureDamaged, true);
    return;
  }
  // Our own copy comes back with its transparency when the clipboard still holds its bitmap.
  if (!own_copy_.empty() && sel::IsOwnCopy(*picture, own_copy_.width(), own_copy_.height(), own_checksum_)) {
    if (auto own = own_copy_.Clone()) picture = std::move(*own);
  }
  const int iw = doc_.image().width(), ih = doc_.image().height();
  if (sel::PasteReplacesImage(picture->width(), picture->height(), iw, ih)) {
    MergeLayer();
    ClearSelection();
    // After the image is replaced, a saved selection no longer belongs to it.
    saved_selection_.reset();
    ApplyResult(std::move(picture), std::string(sel::kCaptionPaste));
    return;
  }
  auto layer_bitmap = ConvertFormat(*picture, PixelFormat::kBgra32);
  if (!layer_bitmap) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  sel::PasteContext c;
  c.pasted_width = layer_bitmap->width();
  c.pasted_height = layer_bitmap->height();
  c.last_copy = last_copy_;
  // The reference width is read before MergeLayer, because the merge removes the layer whose width
  // may be needed: the selection width first, then the layer width, then the image width.
  c.reference_width = selection_ ? selection_->bounds.width : layer_ ? layer_->place.width : iw;
  MergeLayer();
  saved_selection_.reset();
  // The visible area is read after the merge.
  c.visible = VisibleImageRect();
  const Point at = sel::PastePosition(c);
  FloatingLayer layer;
  layer.place = Rect{at.x, at.y, layer_bitmap->width(), layer_bitmap->height()};
  layer.bitmap = std::move(*layer_bitmap);
  StartLayer(std::move(layer));
}

// The top-left pixel's colour is the key passed to MakeColourTransparent. Any layer is merged
// first.
void EditorPage::TransparentCommand() {
  MergeLayer();
  const Bgra key = PixelAt(doc_.image(), 0, 0);
  ApplyResult(sel::MakeColourTransparent(doc_.image(), key), std::string(sel::kCaptionCanvas));
}

// MergeLayer saves an undo step before blending, so with a layer present the step undone here is
// the merge itself.
void EditorPage::UndoCommand() {
  MergeLayer();
  auto& undo = doc_.undo();
  // If the selection is not going to be restored, the saved copy is discarded, so it cannot
  // resurface on a later undo.
  const bool restore = sel::UndoRestoresSelection(!undo.can_redo(), undo.top_undo_caption(), saved_selection_.has_value());
  if (!restore) saved_selection_.reset();
  if (!undo.Undo(doc_.image())) return;
  // After a successful undo the selection is dropped. The saved selection returns only if its
  // image size matches the restored image, e.g. it was saved on an 800 x 600 image and the undo
  // restores 800 x 600.
  selection_.reset();
  selection_restored_ = false;
  ImageReplaced(true);
  if (restore && saved_selection_ && saved_selection_->image_width == doc_.image().width() &&
      saved_selection_->image_height == doc_.image().height()) {
    selection_ = CloneSelection(saved_selection_->selection);
    // The flag marks a selection that came back through undo, so that redo removes it again.
    selection_restored_ = selection_.has_value();
  }
  ShowSelection();
}

void EditorPage::RedoCommand() {
  // Redo is refused while a layer floats.
  if (layer_) return;
  if (!doc_.undo().Redo(doc_.image())) return;
  ImageReplaced(true);
  if (selection_restored_) selection_.reset();
  selection_restored_ = false;
  // A selection reaching past the redone image is dropped. For example, bounds x 700, width 200
  // against an image 800 wide give 900 > 800.
  if (selection_ && (selection_->bounds.x + selection_->bounds.width > doc_.image().width() ||
                     selection_->bounds.y + selection_->bounds.height > doc_.image().height())) {
    selection_.reset();
  }
  ShowSelection();
}

// ---- The floating layer ----

Result<Image> EditorPage::LayerAtDisplayedSize() const {
  // Same size means a plain clone. Otherwise the bitmap is resampled: Lanczos3 only when both
  // sides shrink (e.g. 400 x 300 shown at 200 x 150), and Lanczos1 for anything else (e.g. 400 x
  // 300 shown at 200 x 400).
  if (!layer_) return Fail("no layer");
  const Image& b = layer_->bitmap;
  const Rect& p = layer_->place;
  if (p.width == b.width() && p.height == b.height()) return b.Clone();
  // Reductions in both directions stay sharp with three lobes; anything else is softened.
  const ResampleFilter filter = p.width < b.width() && p.height < b.height() ? ResampleFilter::kLanczos3 : ResampleFilter::kLanczos1;
  return Resample(b, p.width, p.height, filter);
}

// A palette image becomes a 24- or 32-bit image first, because the layer is blended into it.
// layer_shown_ starts as a copy of the bitmap and is later replaced by resized versions. shown_ is
// emptied so that ComposeShown builds it from scratch.
void EditorPage::StartLayer(FloatingLayer layer) {
  if (doc_.image().format() == PixelFormat::kIndexed8) {
    // The layer blends colours in: the palette image becomes a colour image (same pixels).
    auto colours = ConvertFormat(doc_.image(), HasTransparency(doc_.image()) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
    if (!colours) {
      ShowMessageBox(TextId::kImageTooLargeMessage, true);
      return;
    }
    doc_.ReplaceImage(std::move(*colours));
  }
  auto shown = layer.bitmap.Clone();
  if (!shown) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  layer_ = std::move(layer);
  layer_shown_ = std::move(*shown);
  shown_ = Image();
  ComposeShown(std::nullopt);
  ShowSelection();
}

// shown_ is the document image with the drag hole filled and the layer blended on top, and it is
// what the view displays while a layer floats. It is rebuilt completely when it is missing, its
// size or format differs from the document, or no old place is given. Otherwise only the union of
// the old and new place is copied back from the document.
void EditorPage::ComposeShown(std::optional<Rect> old_place) {
  if (!layer_) return;
  const Image& image = doc_.image();
  const Rect whole{0, 0, image.width(), image.height()};
  const bool rebuild = shown_.empty() || shown_.width() != image.width() || shown_.height() != image.height() ||
                       shown_.format() != image.format() || !old_place;
  Rect area = whole;
  if (rebuild) {
    auto copy = image.Clone();
    if (!copy) {
      // No memory for a second picture: the layer goes in at once.
      MergeLayer();
      return;
    }
    shown_ = std::move(*copy);
  } else {
    // For example, an old place {10,10,50,50} and a new place {20,10,50,50} refresh {10,10,60,50},
    // clipped to the image.
    area = Intersect(Union(*old_place, layer_->place), whole);
    // Each row segment is copied as raw bytes: bytes per pixel times the x offset and the width.
    const int bpp = BytesPerPixel(image.format());
    for (int y = area.y; y < area.y + area.height; ++y) {
      std::copy_n(image.row(y) + area.x * bpp, static_cast<size_t>(area.width) * bpp, shown_.row(y) + area.x * bpp);
    }
  }
  // The hole fill and the blend touch only pixels in or near the places, and those lie inside the
  // refreshed area.
  if (layer_->drag_hole) sel::FillSelection(shown_, *layer_->drag_hole, kWhite, HasTransparency(image));
  sel::BlendLayer(shown_, layer_shown_, Point{layer_->place.x, layer_->place.y});
  if (rebuild) {
    // The scroll position is read before the view switches pictures and set again afterwards, so
    // the picture stays where it was.
    const POINT scroll = view_.scroll_position();
    view_.SetImage(&shown_);
    view_.ScrollTo(scroll.x, scroll.y);
  } else {
    view_.ImageChanged(area);
  }
}

// Discards the layer without touching the document. The view is pointed back at the document with
// its scroll position kept, and only then is shown_ freed.
void EditorPage::DropLayer() {
  if (!layer_) return;
  layer_.reset();
  layer_shown_ = Image();
  const POINT scroll = view_.scroll_position();
  view_.SetImage(&doc_.image());
  view_.ScrollTo(scroll.x, scroll.y);
  shown_ = Image();
  UpdateCommandStates();
}

// Merges the picture at the displayed size, so the filtered resample is used rather than a
// nearest-neighbour preview. The undo caption tells a drag from a paste. On failure the layer
// stays, which is why callers check layer_ afterwards. The drag hole is filled before the blend,
// so pixels dragged over their own origin remain visible.
void EditorPage::MergeLayer() {
  if (!layer_) return;
  auto picture = LayerAtDisplayedSize();
  const std::string caption(layer_->from_drag ? sel::kCaptionDragMerge : sel::kCaptionPaste);
  if (!picture || !SaveUndoStep(caption)) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  if (layer_->drag_hole) sel::FillSelection(doc_.image(), *layer_->drag_hole, kWhite, HasTransparency(doc_.image()));
  sel::BlendLayer(doc_.image(), *picture, Point{layer_->place.x, layer_->place.y});
  DropLayer();
  ShowSelection();
}

// The layer's place in view coordinates; an empty RECT when no layer exists.
RECT EditorPage::LayerClientRect() const {
  if (!layer_) return RECT{};
  const view::IntRect r = view_.mapping().ImageRectToView(ToIntRect(layer_->place));
  return RECT{r.left, r.top, r.right, r.bottom};
}

// ---- Mouse ----

bool EditorPage::PixelDragAllowed(WPARAM keys) const {
  // Dragging pixels needs the setting enabled and a selection that does not cover the whole image
  // in both directions. Shift never drags pixels. Shift and Ctrl come from the message's key
  // flags, while Alt has no mouse flag and is read with GetKeyState. With AltDragMode set, Alt or
  // Ctrl is required. Otherwise any press without Alt qualifies.
  const auto& s = host_.Settings().program;
  if (!s.Get(prog::AllowSelDragDrop) || !selection_) return false;
  if (selection_->bounds.width >= doc_.image().width() && selection_->bounds.height >= doc_.image().height()) return false;
  if (keys & MK_SHIFT) return false;
  const bool alt = KeyDown(VK_MENU), ctrl = (keys & MK_CONTROL) != 0;
  return s.Get(prog::AltDragMode) ? (alt || ctrl) : !alt;
}

// Expects selection_ to be set. The selected pixels, with the shape as alpha, become a layer at
// the selection bounds. Without duplicate, the selection moves into drag_hole, which is filled
// when shown and when merged. With duplicate, the origin keeps its pixels. A failed copy returns
// before the selection changes.
void EditorPage::StartPixelDrag(bool duplicate) {
  SaveSelectionForUndo();
  auto bitmap = sel::CopyWithShapeAlpha(doc_.image(), *selection_);
  if (!bitmap) {
    ShowMessageBox(TextId::kImageTooLargeMessage, true);
    return;
  }
  FloatingLayer layer;
  layer.place = selection_->bounds;
  layer.bitmap = std::move(*bitmap);
  layer.from_drag = true;
  if (!duplicate) layer.drag_hole = std::move(selection_);
  selection_.reset();
  StartLayer(std::move(layer));
}

// Button up ends any drag except a polygon, which continues across clicks. A double click finishes
// a polygon or crops to the layer or selection. A press is tested in this order: edge handles, the
// floating layer, a polygon in progress, then the selection tools. Pan returns false.
bool EditorPage::OnViewLeftButton(UINT msg, POINT client, WPARAM keys) {
  if (view_empty()) return false;
  if (msg == WM_LBUTTONUP) {
    if (track_ != Track::kNone && track_ != Track::kPolygon) TrackEnd(client);
    return true;
  }
  if (msg == WM_LBUTTONDBLCLK) {
    if (track_ == Track::kPolygon) {
      FinishPolygon();
    } else if (layer_ || (selection_ && select_mode_ != SelectMode::kPolygon)) {
      CropCommand();
    }
    return true;
  }
  if (msg != WM_LBUTTONDOWN) return false;
  track_moved_ = false;
  track_start_ = client;
  if (HandlesShown()) {
    if (auto edge = sel::EdgeHandleAt(ImageAreaInView(), view_.mapping().client_width(), view_.mapping().client_height(),
                                      Point{client.x, client.y}, false)) {
      track_ = Track::kEdge;
      drag_edge_ = *edge;
      SetCapture(view_.hwnd());
      EdgeDragMove(client, false);
      return true;
    }
  }
  const POINT ip = view_.ImagePointAt(client);
  track_image_start_ = Point{ip.x, ip.y};
  if (layer_) {
    const RECT r = LayerClientRect();
    // The grip reaches kGripSize pixels inside the layer's bottom-right corner and 2 pixels beyond
    // it. For right 100 and bottom 80 the grip is {92, 72, 102, 82}.
    const RECT grip{r.right - kGripSize, r.bottom - kGripSize, r.right + 2, r.bottom + 2};
    if (PtInRect(&grip, client)) {
      track_ = Track::kResizeLayer;
    } else if (PtInRect(&r, client)) {
      track_ = Track::kMoveLayer;
    } else {
      // The largest amount by which the press lies outside any side. A press 6 pixels left of the
      // layer gives 6, which is within kMergeDistance, so the press is swallowed without merging.
      const int away = std::max({r.left - client.x, client.x - r.right, r.top - client.y, client.y - r.bottom});
      if (away <= kMergeDistance) return true;
      MergeLayer();
      // After a merge, only the polygon tool uses the same press to start something.
      if (select_mode_ != SelectMode::kPolygon) return true;
      return PressInSelectionMode(client, keys);
    }
    track_place_start_ = layer_->place;
    SetCapture(view_.hwnd());
    return true;
  }
  if (track_ == Track::kPolygon) {
    // path_.back() is the rubber-band point that follows the mouse. A click fixes it at the
    // pressed pixel. A click within kCloseDistance screen pixels of the first vertex, once the
    // path has at least three points, drops the rubber-band point and closes the polygon. Any
    // other click appends a new rubber-band point.
    const POINT first = POINT{view_.mapping().ImageToViewX(path_.front().x), view_.mapping().ImageToViewY(path_.front().y)};
    path_.back() = track_image_start_;
    if (path_.size() >= 3 && std::abs(client.x - first.x) <= kCloseDistance && std::abs(client.y - first.y) <= kCloseDistance) {
      path_.pop_back();
      FinishPolygon();
    } else {
      path_.push_back(track_image_start_);
    }
    return true;
  }
  // Returns false so the press is not treated as handled here.
  if (EffectiveMode() == SelectMode::kPan) return false;
  return PressInSelectionMode(client, keys);
}

// In polygon mode, a press outside the selection starts a polygon whose first vertex and
// rubber-band point are both the pressed pixel, without taking capture. A press inside the
// selection either may start a pixel drag or moves the outline, starting from a copy of the
// selection made now. Freehand starts a lasso path, and the other modes start a shape. Capture
// keeps mouse messages arriving when the drag leaves the view.
bool EditorPage::PressInSelectionMode(POINT client, WPARAM keys) {
  const Point ip = track_image_start_;
  const SelectMode mode = EffectiveMode();
  if (mode == SelectMode::kPolygon && !(selection_ && selection_->Contains(ip.x, ip.y))) {
    ClearSelection();
    track_ = Track::kPolygon;
    path_ = {ip, ip};
    return true;
  }
  if (selection_ && selection_->Contains(ip.x, ip.y)) {
    track_ = PixelDragAllowed(keys) ? Track::kMaybePixelDrag : Track::kMoveOutline;
    track_selection_ = CloneSelection(*selection_);
  } else if (mode == SelectMode::kFreehand) {
    ClearSelection();
    track_ = Track::kLasso;
    path_ = {ip};
  } else {
    ClearSelection();
    track_ = Track::kShape;
  }
  track_start_ = client;
  SetCapture(view_.hwnd());
  return true;
}

void EditorPage::UpdateShapeFromDrag(POINT client) {
  const POINT b = view_.ImagePointAt(client);
  const Point a = track_image_start_;
  // Both end pixels are included. A start at (10,10) and an end at (4,15) give {4, 10, 7, 6}.
  const Rect dragged{std::min<int>(a.x, b.x), std::min<int>(a.y, b.y), std::abs(static_cast<int>(b.x) - a.x) + 1,
                     std::abs(static_cast<int>(b.y) - a.y) + 1};
  const Rect image{0, 0, doc_.image().width(), doc_.image().height()};
  // Starts as success with no selection. Only a successful shape result replaces the selection, so
  // a failed one keeps the last outline shown.
  Result<std::optional<sel::Selection>> made = std::optional<sel::Selection>();
  switch (EffectiveMode()) {
    case SelectMode::kCircle: made = sel::MakeEllipse(dragged, image); break;
    case SelectMode::kRounded: made = sel::MakeRoundedRectangle(dragged, image); break;
    default: made = sel::MakeRectangle(dragged, image); break;
  }
  if (made) SetSelection(std::move(*made));
}

void EditorPage::OnViewCaptureLost() {
  // A polygon holds no capture between its clicks, so losing capture does not end it.
  if (track_ == Track::kNone || track_ == Track::kPolygon) return;
  track_ = Track::kNone;
  ShowSelection();
}

void EditorPage::TrackMove(POINT client) {
  // Until the mouse has moved at least 2 screen pixels on some axis, a drag does nothing, so a
  // shaky click is not a drag. The polygon rubber band always follows.
  if (!track_moved_ && std::abs(client.x - track_start_.x) < 2 && std::abs(client.y - track_start_.y) < 2 &&
      track_ != Track::kPolygon) {
    return;
  }
  track_moved_ = true;
  const POINT ip = view_.ImagePointAt(client);
  const Point here{ip.x, ip.y};
  const Rect image{0, 0, doc_.image().width(), doc_.image().height()};
  // Screen distance becomes image pixels at the current zoom. At 200%, the scale is 0.5, so 7
  // screen pixels round to 4.
  const double scale = 100.0 / view_.zoom();
  const int dx = static_cast<int>(std::lround((client.x - track_start_.x) * scale));
  const int dy = static_cast<int>(std::lround((client.y - track_start_.y) * scale));
  switch (track_) {
    case Track::kShape: UpdateShapeFromDrag(client); break;
    case Track::kLasso: {
      // Consecutive repeats of the same image pixel are not added to the lasso path.
      if (here.x != path_.back().x || here.y != path_.back().y) path_.push_back(here);
      auto made = sel::MakePolygon(path_, image);
      if (made) SetSelection(std::move(*made));
      break;
    }
    case Track::kPolygon: {
      path_.back() = here;
      auto made = sel::MakePolygon(path_, image);
      if (made) SetSelection(std::move(*made));
      break;
    }
    case Track::kMoveOutline:
      if (track_selection_) {
        // The offset is applied to the copy taken at the press, so every move starts from the
        // original outline rather than from the last one.
        auto moved = sel::Offset(*track_selection_, here.x - track_image_start_.x, here.y - track_image_start_.y, image);
        if (moved && moved->has_value()) SetSelection(std::move(*moved));
      }
      break;
    case Track::kMaybePixelDrag:
      // The first move onto another image pixel lifts the selection into a layer, and Ctrl held at
      // that moment duplicates it. If lifting fails the drag ends. Otherwise it falls through and
      // moves the new layer at once.
      if (here.x == track_image_start_.x && here.y == track_image_start_.y) break;
      StartPixelDrag(KeyDown(VK_CONTROL));
      if (!layer_) {
        track_ = Track::kNone;
        break;
      }
      track_ = Track::kMoveLayer;
      track_place_start_ = layer_->place;
      [[fallthrough]];
    case Track::kMoveLayer: {
      const Rect old = layer_->place;
      layer_->place.x = track_place_start_.x + dx;
      layer_->place.y = track_place_start_.y + dy;
      if (!(old == layer_->place)) ComposeShown(old);
      break;
    }
    case Track::kResizeLayer: {
      const Rect old = layer_->place;
      // The size is the start size plus the drag, kept between 1 and kMaxImageDimension. If the
      // quick resample fails, the previous preview stays.
      layer_->place.width = std::clamp(track_place_start_.width + dx, 1, kMaxImageDimension);
      layer_->place.height = std::clamp(track_place_start_.height + dy, 1, kMaxImageDimension);
      if (old == layer_->place) break;
      // While the size changes the picture follows roughly; the filtered one comes at release.
      if (auto quick = Resample(layer_->bitmap, layer_->place.width, layer_->place.height, ResampleFilter::kNearest)) {
        layer_shown_ = std::move(*quick);
      }
      ComposeShown(old);
      break;
    }
    case Track::kEdge: EdgeDragMove(client, false); break;
    case Track::kNone: break;
  }
  UpdateStatusBar();
}

void EditorPage::TrackEnd(POINT client) {
  const Track track = track_;
  if (track == Track::kNone) return;
  // A final move includes the release point before the tracking state is cleared and capture is
  // released.
  if (track_moved_) TrackMove(client);
  track_ = Track::kNone;
  track_selection_.reset();
  if (GetCapture() == view_.hwnd()) ReleaseCapture();
  switch (track) {
    case Track::kEdge:
      EdgeDragMove(client, true);
      break;
    case Track::kShape:
      // A shape press released without moving is a click, which leaves no selection.
      if (!track_moved_) ClearSelection();
      break;
    case Track::kLasso: {
      auto made = sel::MakePolygon(path_, Rect{0, 0, doc_.image().width(), doc_.image().height()});
      SetSelection(made ? std::move(*made) : std::nullopt);
      path_.clear();
      break;
    }
    case Track::kResizeLayer:
      if (layer_) {
        const Rect old = layer_->place;
        // The nearest-neighbour preview from the drag is replaced by the filtered picture.
        if (auto filtered = LayerAtDisplayedSize()) layer_shown_ = std::move(*filtered);
        ComposeShown(old);
      }
      break;
    default: break;
  }
  ShowSelection();
}

// A polygon that cannot be built leaves no selection at all.
void EditorPage::FinishPolygon() {
  if (track_ != Track::kPolygon) return;
  track_ = Track::kNone;
  auto made = sel::MakePolygon(path_, Rect{0, 0, doc_.image().width(), doc_.image().height()});
  path_.clear();
  SetSelection(made ? std::move(*made) : std::nullopt);
}

// Follows the same hit order as the button press, so the cursor shows what a press would do.
// nullptr is returned where no special cursor applies.
HCURSOR EditorPage::OnViewCursor(POINT client) {
  if (view_empty()) return nullptr;
  if (HandlesShown()) {
    const auto edge = sel::EdgeHandleAt(ImageAreaInView(), view_.mapping().client_width(),
                                        view_.mapping().client_height(), Point{client.x, client.y}, false);
    if (edge) return LoadCursorW(nullptr, *edge == sel::Edge::kTop || *edge == sel::Edge::kBottom ? IDC_SIZENS : IDC_SIZEWE);
  }
  if (layer_) {
    const RECT r = LayerClientRect();
    const RECT grip{r.right - kGripSize, r.bottom - kGripSize, r.right + 2, r.bottom + 2};
    if (PtInRect(&grip, client)) return LoadCursorW(nullptr, IDC_SIZENWSE);
    if (PtInRect(&r, client)) return LoadCursorW(nullptr, IDC_SIZEALL);
    return LoadCursorW(nullptr, IDC_ARROW);
  }
  const SelectMode mode = EffectiveMode();
  if (mode == SelectMode::kPan) return nullptr;
  const POINT ip = view_.ImagePointAt(client);
  if (selection_ && selection_->Contains(ip.x, ip.y) && mode != SelectMode::kPolygon) return LoadCursorW(nullptr, IDC_SIZEALL);
  if (mode == SelectMode::kFreehand || mode == SelectMode::kPolygon) {
    if (HCURSOR pen = win::GetProgramCursor(win::kCursorPen)) return pen;
  }
  return LoadCursorW(nullptr, IDC_CROSS);
}

// ---- Keys and zoom ----

bool EditorPage::ArrowKeyOnSelection(WPARAM vk, bool shift) {
  // Returns true when the key was used. With a layer, Shift resizes it (Left and Up shrink) and
  // plain arrows move it. A rectangular selection is resized at its right or bottom edge, or
  // moved, always inside the image. A shaped selection can only move. During a drag only the layer
  // responds.
  const int dx = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0;
  const int dy = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
  const Rect image{0, 0, doc_.image().width(), doc_.image().height()};
  if (layer_) {
    const Rect old = layer_->place;
    Rect& p = layer_->place;
    if (shift) {
      // Left / Up shrink, Right / Down grow; never below one pixel.
      p.width = std::clamp(p.width + dx, 1, kMaxImageDimension);
      p.height = std::clamp(p.height + dy, 1, kMaxImageDimension);
      // The resized preview is filtered at once. If that fails, the old preview is kept.
      if (auto scaled = LayerAtDisplayedSize()) layer_shown_ = std::move(*scaled);
    } else {
      // It may not leave the image entirely.
      p.x = std::clamp(p.x + dx, 1 - p.width, image.width - 1);
      p.y = std::clamp(p.y + dy, 1 - p.height, image.height - 1);
    }
    if (!(old == p)) ComposeShown(old);
    UpdateStatusBar();
    return true;
  }
  if (!selection_ || track_ != Track::kNone) return false;
  const Rect b = selection_->bounds;
  if (selection_->rectangular()) {
    Rect moved = b;
    if (shift) {
      // The right or bottom edge follows.
      moved.width = std::clamp(b.width + dx, 1, image.width - b.x);
      moved.height = std::clamp(b.height + dy, 1, image.height - b.y);
    } else {
      moved.x = std::clamp(b.x + dx, 0, image.width - b.width);
      moved.y = std::clamp(b.y + dy, 0, image.height - b.height);
    }
    if (auto made = sel::MakeRectangle(moved, image); made && made->has_value()) SetSelection(std::move(*made));
    return true;
  }
  if (shift) return false;
  if (auto moved = sel::Offset(*selection_, dx, dy, image); moved && moved->has_value()) SetSelection(std::move(*moved));
  return true;
}

void EditorPage::ZoomToSelection() {
  // The layer's place wins over the selection. The zoom fits that rectangle, and then the view
  // scrolls so the rectangle's centre meets the client centre. A centre at 600 in a client 400
  // wide scrolls by 400.
  const std::optional<Rect> r = layer_ ? std::optional<Rect>(layer_->place)
                                       : selection_ ? std::optional<Rect>(selection_->bounds) : std::nullopt;
  if (!r || r->empty()) return;
  view_.SetZoom(view::FitToWindowZoom(r->width, r->height, view_.Box()));
  // The rectangle in the middle of the view.
  const view::IntRect shown = view_.mapping().ImageRectToView(view::IntRect{r->x, r->y, r->x + r->width, r->y + r->height});
  const int cx = (shown.left + shown.right) / 2 - view_.mapping().client_width() / 2;
  const int cy = (shown.top + shown.bottom) / 2 - view_.mapping().client_height() / 2;
  view_.ScrollBy(cx, cy);
}

// ---- Edge handles ----

bool EditorPage::HandlesShown() const {
  // Edge handles appear only with an image shown, no selection, no layer, and the ShowHandles
  // setting on.
  return !view_empty() && !selection_ && !layer_ && host_.Settings().program.Get(prog::ShowHandles);
}

Rect EditorPage::ImageAreaInView() const {
  const view::IntRect r = view_.mapping().ImageRectToView(view::IntRect{0, 0, doc_.image().width(), doc_.image().height()});
  return Rect{r.left, r.top, r.width(), r.height()};
}

void EditorPage::OnViewPaintOverlay(HDC dc) {
  if (!HandlesShown()) return;
  // Both brushes are made for this paint and deleted after it. A system colour code in the setting
  // paints white.
  HBRUSH fill = CreateSolidBrush(SettingColour(host_.Settings().program.Get(prog::HandlesColor)));
  HBRUSH frame = CreateSolidBrush(RGB(30, 30, 30));
  for (const Rect& r : sel::EdgeHandleRects(ImageAreaInView(), view_.mapping().client_width(), view_.mapping().client_height())) {
    const RECT box{r.x, r.y, r.x + r.width, r.y + r.height};
    FillRect(dc, &box, fill);
    FrameRect(dc, &box, frame);
  }
  DeleteObject(fill);
  DeleteObject(frame);
}

// Repaints the old handles at their recorded places and at those places shifted by the scroll
// since they were drawn, plus the new handles. It then records what was drawn. A handle drawn at x
// 100 with scroll 50 and now seen with scroll 80 is also repainted at x 70.
void EditorPage::RefreshHandles() {
  if (!view_.hwnd()) return;
  const bool shown = HandlesShown();
  const POINT scroll = view_.scroll_position();
  std::vector<Rect> redraw;
  if (handles_were_shown_) {
    for (const Rect& r : handles_drawn_) {
      redraw.push_back(r);
      // Scrolling moved the pixels of the old handles along with the picture.
      redraw.push_back(Rect{r.x + handles_scroll_.x - scroll.x, r.y + handles_scroll_.y - scroll.y, r.width, r.height});
    }
  }
  // Hidden handles leave zero rectangles, which the next call ignores because handles_were_shown_
  // is false.
  std::array<Rect, 4> now{};
  if (shown) now = sel::EdgeHandleRects(ImageAreaInView(), view_.mapping().client_width(), view_.mapping().client_height());
  if (shown) redraw.insert(redraw.end(), now.begin(), now.end());
  // A handle that stayed where it was needs one paint, not two.
  std::vector<Rect> unique;
  for (const Rect& r : redraw) {
    if (std::find(unique.begin(), unique.end(), r) == unique.end()) unique.push_back(r);
  }
  redraw.swap(unique);
  // Each small place is painted on its own: together they would make one large dirty rectangle.
  UpdateWindow(view_.hwnd());
  for (const Rect& r : redraw) {
    const RECT box{r.x - 1, r.y - 1, r.x + r.width + 1, r.y + r.height + 1};
    RedrawWindow(view_.hwnd(), &box, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  handles_drawn_ = now;
  handles_were_shown_ = shown;
  handles_scroll_ = scroll;
}

// DrawFocusRect draws with XOR, so drawing the same rectangle again erases it. edge_xor_ holds the
// rectangle that is currently on screen.
void EditorPage::EdgeDragXor() {
  HDC dc = GetDC(view_.hwnd());
  if (edge_xor_) DrawFocusRect(dc, &*edge_xor_);
  ReleaseDC(view_.hwnd(), dc);
}

// Converts the screen distance along the dragged edge into image pixels at the current zoom, and
// lets EdgeDrag work out the new canvas size and offset. While dragging, it redraws the XOR
// outline and the status readout. On the final call it enlarges or cuts the canvas, filling new
// area with the HandlesBKColor setting, and then scrolls to the edge that moved.
void EditorPage::EdgeDragMove(POINT client, bool final) {
  const bool vertical = drag_edge_ == sel::Edge::kTop || drag_edge_ == sel::Edge::kBottom;
  const int start = vertical ? track_start_.y : track_start_.x;
  const int end = vertical ? client.y : client.x;
  const int d = sel::EdgeDragDistance(start, end, view_.zoom());
  const int iw = doc_.image().width(), ih = doc_.image().height();
  const auto change = sel::EdgeDrag(drag_edge_, d, iw, ih);
  // Off with the old outline (drawing it again with XOR takes it away).
  EdgeDragXor();
  edge_xor_.reset();
  if (final) {
    edge_readout_[0].clear();
    edge_readout_[1].clear();
    UpdateStatusBar();
    if (!change) return;
    auto& s = host_.Settings().program;
    const Bgra fill = FromColorRef(SettingColour(s.Get(prog::HandlesBKColor)));
    auto placed = PlaceOnCanvas(doc_.image(), change->width, change->height, change->image_offset, fill);
    // The scroll position is read before ApplyResult replaces the image.
    const POINT scroll = view_.scroll_position();
    if (!ApplyResult(std::move(placed), std::string(sel::kCaptionCanvas))) return;
    // The view goes to the edge that changed.
    switch (drag_edge_) {
      case sel::Edge::kTop: view_.ScrollTo(scroll.x, 0); break;
      case sel::Edge::kLeft: view_.ScrollTo(0, scroll.y); break;
      case sel::Edge::kBottom: view_.ScrollTo(scroll.x, INT32_MAX / 2); break;
      case sel::Edge::kRight: view_.ScrollTo(INT32_MAX / 2, scroll.y); break;
    }
    RefreshHandles();
    return;
  }
  // When EdgeDrag yields no change, the outline keeps the current image size.
  const int nw = change ? change->width : iw, nh = change ? change->height : ih;
  const Rect a = ImageAreaInView();
  const double z = view_.zoom() / 100.0;
  RECT o{a.x, a.y, a.x + a.width, a.y + a.height};
  switch (drag_edge_) {
    // The outline is anchored at the opposite edge. For a top edge, a new height of 500 at 150%
    // puts the top 750 pixels above the bottom.
    case sel::Edge::kTop: o.top = o.bottom - static_cast<LONG>(std::lround(nh * z)); break;
    case sel::Edge::kBottom: o.bottom = o.top + static_cast<LONG>(std::lround(nh * z)); break;
    case sel::Edge::kLeft: o.left = o.right - static_cast<LONG>(std::lround(nw * z)); break;
    case sel::Edge::kRight: o.right = o.left + static_cast<LONG>(std::lround(nw * z)); break;
  }
  edge_xor_ = o;
  EdgeDragXor();
  const std::string readout = sel::EdgeDragReadout(drag_edge_, d);
  // The readout is widened byte by byte, with each char becoming one wide character.
  edge_readout_[1] = std::wstring(readout.begin(), readout.end());
  edge_readout_[0] = std::wstring(win::UiText(TextId::kStatusNewSize)) + std::to_wstring(nw) + L" x " + std::to_wstring(nh);
  UpdateStatusBar();
}

}  // namespace cv::editor
