#pragma once
// The Draw board's own undo list. A step keeps the object list and, when the background matters,
// the background. Both are shared, never copied: a step holds the same immutable object list or
// background as the document and as its neighbours until one of them changes (the document copies
// before it writes). So after one flood fill every later step costs a pointer, not a background.
// The list keeps to a memory budget by dropping its oldest steps first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/result.h"
#include "core/draw/object.h"

namespace cv::draw {

using ObjectList = std::vector<Object>;
using SharedObjects = std::shared_ptr<const ObjectList>;
using SharedImage = std::shared_ptr<const Image>;

struct UndoStep {
  SharedObjects objects;
  SharedImage background;            // null: the step leaves the background alone
  bool changed_background = false;   // the step holds a background changed during a visit
  bool earlier_visit = false;        // saved during an earlier visit of the board
  bool last_of_visit = false;        // the last step of that earlier visit
  int selection_stamp[2] = {0, 0};
  bool had_selection = false;
};

struct UndoBudget {
  size_t max_steps = 200;
  size_t max_bytes = size_t{256} << 20;
};

class UndoList {
 public:
  explicit UndoList(UndoBudget budget = {}) : budget_(budget) {}

  // Before a change: drops the steps from the index on (earlier-visit steps are parked, not freed)
  // and appends the state now. `background` is given when the change touches it; it is kept too
  // when the last step holds a changed background.
  Status Save(SharedObjects objects, SharedImage background, bool touches_background,
              bool had_selection = false);
  // Undo from the end first appends the state now (`objects`, `background`).
  bool can_undo() const { return index_ > 0; }
  bool can_redo() const { return index_ >= 0 && index_ + 1 < static_cast<int>(steps_.size()); }
  // The step to apply, or null when there is none (or memory ran out appending the state now).
  const UndoStep* Undo(SharedObjects objects, SharedImage background);
  const UndoStep* Redo();

  // When the board shows: every step so far belongs to an earlier visit, the last one ends it.
  void MarkEarlierVisit();
  // Cancel of a re-edit: back to how the list was when the visit began at `start_index`.
  void RestoreEarlierVisit(int start_index);

  int index() const { return index_; }
  void set_index(int i) { index_ = i; }
  size_t size() const { return steps_.size(); }
  size_t parked() const { return parked_.size(); }
  const UndoStep& step(size_t i) const { return steps_[i]; }
  bool any_changed_background_up_to_index() const;
  // Shared lists and backgrounds counted once.
  size_t memory_bytes() const;
  void Clear();

 private:
  void Trim();

  UndoBudget budget_;
  std::vector<UndoStep> steps_;
  std::vector<UndoStep> parked_;
  int index_ = -1;
};

size_t ObjectListBytes(const ObjectList& list);

}  // namespace cv::draw
