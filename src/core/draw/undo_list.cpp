/*
 * Keeps the Draw board's undo history as a vector of steps with a cursor index_: the cursor is -1
 * when the list is empty or cleared and equals the size right after a Save. Save drops everything
 * from the cursor on, but parks steps from an earlier visit so RestoreEarlierVisit can bring them
 * back. Undo from the end first appends the current state, so Redo can return to it. Steps share
 * object lists and backgrounds through shared pointers; memory_bytes counts each shared block
 * once, and Trim uses it to drop the oldest steps.
 */
#include "core/draw/undo_list.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace cv::draw {

// An estimate made from capacities, not sizes: names and run texts count two bytes per code unit.
// Images are left out here; memory_bytes adds them once each.
size_t ObjectListBytes(const ObjectList& list) {
  size_t n = list.capacity() * sizeof(Object);
  for (const Object& o : list) {
    n += o.points.capacity() * sizeof(Point) + o.name.capacity() * 2;
    for (const TextRun& r : o.text) n += sizeof(TextRun) + r.text.capacity() * 2 + r.font.face.capacity() * 2;
  }
  return n;
}

Status UndoList::Save(SharedObjects objects, SharedImage background, bool touches_background,
                      bool had_selection) {
  try {
    UndoStep step;
    step.objects = std::move(objects);
    // When the step just before the cursor holds a changed background, the new step keeps the
    // background as well, so undoing across it restores the right one.
    const bool previous_changed = !steps_.empty() && index_ > 0 &&
                                  index_ <= static_cast<int>(steps_.size()) &&
                                  steps_[index_ - 1].changed_background;
    if (touches_background || previous_changed) {
      step.background = std::move(background);
      step.changed_background = true;
    }
    step.had_selection = had_selection;
    // Reserve first so that nothing is lost when memory runs out.
    steps_.reserve(steps_.size() + 1);
    parked_.reserve(parked_.size() + steps_.size());
    // A cursor of -1 drops nothing. Example: with 5 steps and index 3, steps 3 and 4 are dropped
    // or parked, the new step becomes step 3, and the index becomes 4.
    const size_t from = index_ < 0 ? steps_.size() : std::min<size_t>(index_, steps_.size());
    for (size_t i = from; i < steps_.size(); ++i)
      if (steps_[i].earlier_visit) parked_.push_back(std::move(steps_[i]));
    steps_.erase(steps_.begin() + static_cast<ptrdiff_t>(from), steps_.end());
    steps_.push_back(std::move(step));
    index_ = static_cast<int>(steps_.size());
    Trim();
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for an undo step");
  }
}

const UndoStep* UndoList::Undo(SharedObjects objects, SharedImage background) {
  if (index_ <= 0) return nullptr;
  // At the end of the list, the current state is appended first so Redo can come back to it. On
  // allocation failure this returns null with the index unchanged.
  if (index_ == static_cast<int>(steps_.size())) {
    try {
      UndoStep now;
      now.objects = std::move(objects);
      if (steps_.back().changed_background) {
        now.background = std::move(background);
        now.changed_background = true;
      }
      steps_.push_back(std::move(now));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  // Example: with 3 steps and index 3, the list grows to 4 steps, the index becomes 2, and step 2
  // is returned.
  --index_;
  return &steps_[index_];
}

const UndoStep* UndoList::Redo() {
  if (!can_redo()) return nullptr;
  ++index_;
  return &steps_[index_];
}

void UndoList::MarkEarlierVisit() {
  for (UndoStep& s : steps_) s.earlier_visit = true, s.last_of_visit = false;
  if (!steps_.empty()) steps_.back().last_of_visit = true;
}

void UndoList::RestoreEarlierVisit(int start_index) {
  // If the marker is still in steps_, only the steps after it, which this visit added, are
  // dropped. Otherwise a Save has moved the marked step into parked_, so the non-visit steps are
  // removed and the parked ones are appended back in their order.
  auto last = std::find_if(steps_.begin(), steps_.end(), [](const UndoStep& s) { return s.last_of_visit; });
  if (last != steps_.end()) {
    steps_.erase(last + 1, steps_.end());
    index_ = start_index;
  } else {
    steps_.erase(std::remove_if(steps_.begin(), steps_.end(), [](const UndoStep& s) { return !s.earlier_visit; }),
                 steps_.end());
    for (UndoStep& s : parked_) steps_.push_back(std::move(s));
    index_ = steps_.empty() ? -1 : std::min(static_cast<int>(steps_.size()), start_index);
  }
  parked_.clear();
}

bool UndoList::any_changed_background_up_to_index() const {
  // The end is clamped to the last step; an index of -1 checks nothing.
  const int end = std::min(index_, static_cast<int>(steps_.size()) - 1);
  for (int i = 0; i <= end; ++i)
    if (steps_[i].changed_background) return true;
  return false;
}

size_t UndoList::memory_bytes() const {
  // Pointers already counted are skipped, so lists, images and backgrounds shared between steps
  // add their bytes once.
  std::unordered_set<const void*> seen;
  size_t n = 0;
  auto count = [&](const UndoStep& s) {
    if (s.objects && seen.insert(s.objects.get()).second) {
      n += ObjectListBytes(*s.objects);
      for (const Object& o : *s.objects)
        if (o.image && seen.insert(o.image.get()).second) n += o.image->size_bytes();
    }
    if (s.background && seen.insert(s.background.get()).second) n += s.background->size_bytes();
  };
  for (const UndoStep& s : steps_) count(s);
  for (const UndoStep& s : parked_) count(s);
  return n;
}

void UndoList::Trim() {
  // At least one step is always kept. memory_bytes is recomputed after each drop, and the index
  // moves down with each dropped step, never below 0.
  while (steps_.size() > 1 && (steps_.size() > budget_.max_steps || memory_bytes() > budget_.max_bytes)) {
    steps_.erase(steps_.begin());
    index_ = std::max(index_ - 1, steps_.empty() ? -1 : 0);
  }
}

void UndoList::Clear() {
  steps_.clear();
  parked_.clear();
  index_ = -1;
}

}  // namespace cv::draw
