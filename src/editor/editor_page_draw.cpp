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
  BoardPageSide(EditorPage& page, EditorDocument& doc) : page_(page), doc_(doc) {}
  Image& image() override { return doc_.image(); }
  Status SaveUndoStep(const std::string& caption) override { return doc_.SaveUndoStep(caption, std::nullopt); }
  std::vector<std::string> undo_captions() const override { return doc_.undo().undo_captions(); }
  void SetUndoCaption(size_t index, std::string caption) override { doc_.undo().SetUndoCaption(index, std::move(caption)); }
  void ClearRedo() override { doc_.undo().ClearRedo(); }
  Result<Image> TopUndoImage() const override { return doc_.undo().TopUndoImage(doc_.image().view()); }
  void DropTopUndoStep() override {
    // The picture goes back to what the step holds, and the step goes.
    if (auto before = doc_.undo().TopUndoImage(doc_.image().view())) doc_.image() = std::move(before.value());
    doc_.undo().DropTopUndo();
  }
  draw::ViewPlace view_place() const override {
    const POINT at = page_.view().scroll_position();
    return {page_.view().zoom() / 100.0, static_cast<int>(at.x), static_cast<int>(at.y)};
  }
  void ShowAt(Point scroll) override {
    page_.view().SetZoom(100);
    page_.view().ScrollTo(scroll.x, scroll.y);
  }
  bool SaveImage() override { return !page_.SaveAsCommand().empty(); }

 private:
  EditorPage& page_;
  EditorDocument& doc_;
};

}  // namespace

void EditorPage::DrawCommand() {
  if (view_empty()) return;
  if (has_floating_layer()) MergeLayer();
  BoardPageSide side(*this, doc_);
  // A page that works hidden gives the board a window of its own, whose OK saves the picture.
  const bool standalone = !window_.visible();
  draw::DrawBoard board(host_.Settings(), side, doc_.draw_records(), standalone);
  window_.SetDialogOpen(true);
  const bool wrote = board.Run(standalone ? MessageOwner() : window_.hwnd());
  window_.SetDialogOpen(false);
  if (wrote) ImageReplaced(true);
  UpdateCommandStates();
}

}  // namespace cv::editor
