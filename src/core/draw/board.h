#pragma once
// The Draw board's document: a 24-bit background, the objects over it in z-order, the selection,
// the template for the next object, the board's undo list, and the hand-over with the image page
// (opening from the page's image or from a stored record, writing the result back on OK, giving a
// re-edited record back untouched on Cancel).
//
// Every command saves its undo step first and leaves the document as it was when it fails (out of
// memory, say): changes are made on copies that replace the originals only when complete.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/draw/geometry.h"
#include "core/draw/glyphs.h"
#include "core/draw/object.h"
#include "core/draw/undo_list.h"

namespace cv::draw {

// What the board remembers of its last objects for the next visit (kept by the image page).
struct Record {
  std::vector<uint8_t> objects;      // WriteObjects() form, before flattening
  SharedImage base;                  // the background without the objects, when it had changed
  std::unique_ptr<UndoList> undo;    // the visit's undo steps
  int undo_index = -1;
  bool base_carried_over = false;
  Point offset;                      // moved onto the objects when they are loaded back
  bool forced = false;               // OK writes back even without changes
};

// The image page's records, under their record keys.
struct RecordEntry {
  std::string key;
  std::unique_ptr<Record> record;
};
using RecordList = std::vector<RecordEntry>;
Record* FindRecord(RecordList& list, const std::string& key);

inline constexpr std::string_view kRecordKeyPrefix = "17688_";
std::string RecordKey(uint64_t tick_count);

// Where a view shows its image: the zoom (1 = 100 %) and the scroll position in view pixels.
struct ViewPlace {
  double zoom = 1;
  int x = 0, y = 0;
};

// The board opens showing the same area as the page's view: its scroll position at `board_zoom`.
Point BoardScrollFor(const ViewPlace& source, double board_zoom);
// After OK the page's view goes to 100 % at the board's place; none when the board is zoomed out
// below 100 % (the page's view keeps its own place then).
std::optional<Point> SourceScrollAfterOk(Point board_scroll, double board_zoom);

// What the board needs of the image page it writes into.
class PageSide {
 public:
  virtual ~PageSide() = default;
  virtual Image& image() = 0;
  virtual Status SaveUndoStep(const std::string& caption) = 0;
  virtual std::vector<std::string> undo_captions() const = 0;  // oldest first
  virtual void SetUndoCaption(size_t index, std::string caption) = 0;
  virtual void ClearRedo() = 0;
  // The image the top undo step would restore (the picture before the first visit's OK).
  virtual Result<Image> TopUndoImage() const = 0;
  // Standalone mode: the step just added is taken back when saving failed.
  virtual void DropTopUndoStep() = 0;
  // The page's view: where it is now, and going to 100 % at a scroll position.
  virtual ViewPlace view_place() const { return {}; }
  virtual void ShowAt(Point scroll) { (void)scroll; }
  // Standalone mode: the page's Save command; true when the image was written to a file.
  virtual bool SaveImage() { return false; }
};

class Board {
 public:
  explicit Board(GlyphSource* glyphs = nullptr, UndoBudget budget = {});

  // ---- Opening ----
  // Copies the page's image (converted to 24 bits), or seeds from the record named by the top undo
  // step. Then call Shown() when the window shows and LoadRecordObjects() a moment later.
  Status Open(PageSide& page, RecordList& records);
  Status SetBackground(ConstImageView image);
  void Shown();
  Status LoadRecordObjects();
  bool re_editing() const { return record_ != nullptr; }

  // ---- Closing ----
  // OK: false when nothing was written (no changes). `tick` makes the record key.
  Result<bool> WriteBack(PageSide& page, RecordList& records, uint64_t tick, bool standalone);
  // Cancel (and any close without OK): a re-edited record gets its undo history back.
  void Cancel();

  // ---- The document ----
  const Image& background() const { return *background_; }
  SharedImage shared_background() const { return background_; }
  const ObjectList& objects() const { return *objects_; }
  const std::vector<int>& selection() const { return selection_; }
  bool objects_changed() const { return objects_changed_; }
  bool background_changed() const { return background_changed_; }
  bool changed() const { return objects_changed_ || background_changed_; }
  Object& next_template() { return template_; }
  GlyphSource* glyphs() const { return glyphs_; }

  // ---- Selection ----
  void Select(int index, bool add);
  void SelectAll();
  void ClearSelection() { selection_.clear(); }
  bool IsSelected(int index) const;
  // The selected objects (selection order).
  std::vector<const Object*> Selected() const;

  // ---- Commands (each one undo step) ----
  // A new object on top, selected. Returns its index.
  Result<int> AddObject(Object o);
  Status DeleteSelected();
  // A drag or key press changes objects: the step is saved when it begins (BeginChange) and the
  // objects are replaced as it goes (ReplaceObject), without further steps.
  Status BeginChange(bool touches_background = false);
  Status ReplaceObject(int index, Object o);
  Status MoveSelected(int dx, int dy, bool save_step = true);
  Status ResizeSelected(int dw, int dh);
  Status BringToFront(int index);
  Status SendToBack(int index);
  Status AlignSelected(draw::Align how);
  Status ReverseSelected();
  Status Straighten(int index);
  Status ActualSize(int index);
  // Flattens the given objects (all when empty) into the background.
  Status Flatten(std::vector<int> which);
  Status FloodFill(int x, int y, uint32_t colour);
  // Applies a change to every selected object that `applies` accepts; one step when any changes.
  template <typename Applies, typename Change>
  Status ChangeSelected(Applies applies, Change change);
  Status RenumberSelectedStamps(int value);

  bool can_undo() const { return undo_->can_undo(); }
  bool can_redo() const { return undo_->can_redo(); }
  Status Undo();
  Status Redo();
  UndoList& undo_list() { return *undo_; }

  // The number the stamp tool offers next: highest stamp number + 1, at most 99, at least 0.
  int NextStampNumber() const;

 private:
  Status SaveStep(bool touches_background);
  Status Apply(const UndoStep& step);
  // Copy-on-write access for a command that is about to change the objects or the background.
  Result<std::shared_ptr<ObjectList>> CopyObjects() const;
  void Commit(std::shared_ptr<ObjectList> list);

  GlyphSource* glyphs_;
  SharedImage background_;
  SharedObjects objects_;
  std::vector<int> selection_;
  Object template_;
  std::unique_ptr<UndoList> undo_;
  bool objects_changed_ = false;
  bool background_changed_ = false;

  RecordList* records_ = nullptr;
  Record* record_ = nullptr;            // the record being re-edited
  std::string record_key_;
  int visit_start_index_ = -1;
  std::vector<uint8_t> pending_objects_;  // the record's objects, loaded after the board shows
};

template <typename Applies, typename Change>
Status Board::ChangeSelected(Applies applies, Change change) {
  try {
    auto list = CopyObjects();
    if (!list) return Fail(list.error());
    bool any = false;
    for (int i : selection_) {
      Object& o = (**list)[i];
      if (!applies(o)) continue;
      Object before = o;
      change(o);
      any = true;
      (void)before;
    }
    if (!any) return Status::Ok();
    if (Status s = SaveStep(false); !s) return s;
    Commit(std::move(list.value()));
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

}  // namespace cv::draw
