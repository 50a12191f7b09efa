// The image page's hand-over to the Draw board: the board edits a copy of the picture and writes
// its result back here, keeping what it needs for the next visit in the page's records.
#include "draw/draw_board.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"

namespace cv::editor {
namespace {

// The page as the board sees it.
class BoardPageSide final : public draw::PageSide {
 public:
  explicit BoardPageSide(EditorDocument& doc) : doc_(doc) {}
  Image& image() override { return doc_.image(); }
  Status SaveUndoStep(const std::string& caption) override { return doc_.SaveUndoStep(caption, std::nullopt); }
  std::vector<std::string> undo_captions() const override { return doc_.undo().undo_captions(); }
  void SetUndoCaption(size_t index, std::string caption) override { doc_.undo().SetUndoCaption(index, std::move(caption)); }
  void ClearRedo() override { doc_.undo().ClearRedo(); }
  Result<Image> TopUndoImage() const override { return doc_.undo().TopUndoImage(doc_.image().view()); }
  void DropTopUndoStep() override { doc_.undo().DropTopUndo(); }

 private:
  EditorDocument& doc_;
};

}  // namespace

void EditorPage::DrawCommand() {
  if (view_empty()) return;
  if (has_floating_layer()) MergeLayer();
  BoardPageSide side(doc_);
  draw::DrawBoard board(host_.Settings(), side, draw_records_);
  window_.SetDialogOpen(true);
  const bool wrote = board.Run(window_.visible() ? window_.hwnd() : MessageOwner());
  window_.SetDialogOpen(false);
  if (wrote) ImageReplaced(true);
  UpdateCommandStates();
}

}  // namespace cv::editor
