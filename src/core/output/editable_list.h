#pragma once
// The model behind the small list dialogs (file-name templates, external editors): entries with one
// selection, add at the end, replace, remove, move up and down, and whether anything changed. The
// dialog shows what this holds and enables its buttons by the Can* answers.
#include <utility>
#include <vector>

namespace cv {

template <class T>
class EditableList {
 public:
  // The first entry starts selected.
  explicit EditableList(std::vector<T> items) : items_(std::move(items)), selected_(items_.empty() ? -1 : 0) {}

  const std::vector<T>& items() const { return items_; }
  int selected() const { return selected_; }
  bool changed() const { return changed_; }

  // An index outside the list selects nothing.
  void Select(int index) { selected_ = InRange(index) ? index : -1; }

  void Add(T item) {
    items_.push_back(std::move(item));
    selected_ = static_cast<int>(items_.size()) - 1;
    changed_ = true;
  }

  bool CanEdit() const { return InRange(selected_); }
  bool CanRemove() const { return InRange(selected_); }
  bool CanMoveUp() const { return InRange(selected_) && selected_ > 0; }
  bool CanMoveDown() const { return InRange(selected_) && selected_ + 1 < static_cast<int>(items_.size()); }

  bool ReplaceSelected(T item) {
    if (!CanEdit()) return false;
    items_[static_cast<size_t>(selected_)] = std::move(item);
    changed_ = true;
    return true;
  }

  // The next entry takes the selection, or the previous one when the last was removed.
  bool RemoveSelected() {
    if (!CanRemove()) return false;
    items_.erase(items_.begin() + selected_);
    if (selected_ >= static_cast<int>(items_.size())) selected_ = static_cast<int>(items_.size()) - 1;
    changed_ = true;
    return true;
  }

  // The selection moves with the entry.
  bool MoveUp() { return CanMoveUp() && SwapWith(selected_ - 1); }
  bool MoveDown() { return CanMoveDown() && SwapWith(selected_ + 1); }

 private:
  bool InRange(int i) const { return i >= 0 && i < static_cast<int>(items_.size()); }
  bool SwapWith(int other) {
    std::swap(items_[static_cast<size_t>(selected_)], items_[static_cast<size_t>(other)]);
    selected_ = other;
    changed_ = true;
    return true;
  }

  std::vector<T> items_;
  int selected_;
  bool changed_ = false;
};

}  // namespace cv
