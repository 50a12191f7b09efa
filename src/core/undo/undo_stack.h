#pragma once
// Undo and redo of an image page: stacks of captioned image snapshots.
//
// A step is saved before an operation changes the image. Its snapshot holds the whole image, or
// only the rectangle the operation is about to change when the caller knows it. Snapshots are
// kept deflated (each row as differences to the pixel on its left, which turns the flat areas of
// screenshots into runs of zeros), so 50 steps on a 3840 x 2160 capture fit easily into this
// 32-bit process. On top of the step limit a byte budget holds: when it is passed the oldest undo
// steps go first, the newest step always stays.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::undo {

// A compressed copy of an image, or of one rectangle of it.
class Snapshot {
 public:
  // The whole image, or only `area` (clipped to the image) when given.
  static Result<Snapshot> Take(ConstImageView image, std::optional<Rect> area = std::nullopt);

  bool is_region() const { return region_; }
  Rect area() const { return area_; }
  int image_width() const { return width_; }
  int image_height() const { return height_; }
  PixelFormat format() const { return format_; }
  size_t bytes() const { return data_.capacity() + palette_.capacity() * sizeof(Bgra); }

  // A whole-image snapshot as a new image.
  Result<Image> Decode() const;
  // A region snapshot written back into `image`, which must have the size and format it was taken
  // from; a whole-image snapshot replaces `image`.
  Status RestoreInto(Image& image) const;

 private:
  Status Inflate(ImageView target) const;

  std::vector<uint8_t> data_;
  bool region_ = false;
  Rect area_;
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::kBgr24;
  Palette palette_;
  Resolution resolution_;
};

struct UndoLimits {
  size_t max_steps = 50;
  size_t max_bytes = size_t{384} << 20;  // snapshots of both stacks together
};

class UndoStack {
 public:
  explicit UndoStack(UndoLimits limits = {}) : limits_(limits) {}

  // Saves the image as it is now under `caption`, before it is changed. A new step empties the
  // redo stack. On failure (no memory) nothing is saved and the stacks are unchanged.
  Status SaveStep(std::string caption, ConstImageView current);
  // The same, keeping only the rectangle the coming operation changes (the image keeps its size).
  Status SaveRegionStep(std::string caption, ConstImageView current, Rect changed);

  bool can_undo() const { return !undo_.empty(); }
  bool can_redo() const { return !redo_.empty(); }
  size_t undo_count() const { return undo_.size(); }
  size_t redo_count() const { return redo_.size(); }
  const std::string* top_undo_caption() const { return undo_.empty() ? nullptr : &undo_.back().caption; }
  const std::string* top_redo_caption() const { return redo_.empty() ? nullptr : &redo_.back().caption; }
  std::vector<std::string> undo_captions() const;  // oldest first

  // Puts the image back as the top undo step saved it; the image as it was goes onto the redo stack
  // with the same caption. Fails without changing anything when the step cannot be applied.
  Status Undo(Image& image);
  Status Redo(Image& image);

  // Renames undo step `index` (0 = oldest). The Draw board keys its records by captions.
  void SetUndoCaption(size_t index, std::string caption);
  // The image the top undo step would restore (a region step is laid over `current`).
  Result<Image> TopUndoImage(ConstImageView current) const;
  // Forgets the top undo step without applying it.
  void DropTopUndo();

  void ClearUndo();
  void ClearRedo();
  void Clear();

  size_t memory_bytes() const { return bytes_; }
  const UndoLimits& limits() const { return limits_; }

 private:
  struct Step {
    std::string caption;
    Snapshot snapshot;
  };
  Status Push(std::string caption, ConstImageView current, std::optional<Rect> area);
  Status Move(std::deque<Step>& from, std::deque<Step>& to, Image& image);
  void Trim();

  UndoLimits limits_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  size_t bytes_ = 0;
};

}  // namespace cv::undo
