/*
 * Keeps undo snapshots as deflated pixel rows and moves them between an undo and a redo deque.
 * Snapshot::Take stores each row as byte differences to the same channel of the pixel on its left
 * and feeds all rows into one zlib stream; Inflate reverses both steps row by row straight into a
 * target view. UndoStack::Push snapshots, appends, empties redo and trims, while Move restores the
 * top step and pushes the image as it was onto the opposite deque. bytes_ must stay the sum of
 * Snapshot::bytes() over both deques, so every push, pop and clear adjusts it.
 */
#include "core/undo/undo_stack.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace cv::undo {

namespace {

// The compressed buffer starts at 64 KiB and doubles whenever deflate fills it.
constexpr size_t kChunk = 1 << 16;

// Deflates rows one at a time; each row is stored as differences to the pixel on its left.
class RowDeflater {
 public:
  RowDeflater() {
    // Fastest level with a 15-bit window; if setup fails, ok_ stays false and every later AddRow
    // or Finish returns false.
    ok_ = deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~RowDeflater() { deflateEnd(&z_); }
  RowDeflater(const RowDeflater&) = delete;
  RowDeflater& operator=(const RowDeflater&) = delete;

  bool ok() const { return ok_; }

  bool AddRow(const uint8_t* row, size_t bytes, int bpp) {
    filtered_.resize(bytes);
    const size_t step = static_cast<size_t>(bpp);
    uint8_t* f = filtered_.data();
    // The first pixel's bytes are copied unchanged because they have no left neighbour; a row
    // shorter than one pixel is copied whole.
    const size_t head = std::min(step, bytes);
    for (size_t i = 0; i < head; ++i) f[i] = row[i];
    const uint8_t* left = row;
    // Each byte minus the byte one pixel earlier, wrapping modulo 256: with 3 bytes per pixel, 10
    // 20 30 12 22 32 becomes 10 20 30 2 2 2.
    for (size_t i = head; i < bytes; ++i) f[i] = static_cast<uint8_t>(row[i] - *left++);
    return Feed(f, bytes, Z_NO_FLUSH);
  }

  // Ends the stream and hands over the compressed bytes.
  bool Finish(std::vector<uint8_t>& out) {
    // Z_FINISH is repeated until Z_STREAM_END; trimming and shrinking the buffer makes its
    // capacity, which Snapshot::bytes() counts, equal the compressed size.
    if (!Feed(nullptr, 0, Z_FINISH)) return false;
    out_.resize(used_);
    out_.shrink_to_fit();
    out = std::move(out_);
    return true;
  }

 private:
  // The output grows whenever it is full; without a flush, the call ends once deflate has taken
  // all the input and still left room in the output.
  bool Feed(const uint8_t* data, size_t bytes, int flush) {
    if (!ok_) return false;
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(bytes);
    while (true) {
      if (used_ == out_.size()) out_.resize(std::max(kChunk, out_.size() * 2));
      z_.next_out = out_.data() + used_;
      z_.avail_out = static_cast<uInt>(out_.size() - used_);
      const int r = deflate(&z_, flush);
      // used_ is recomputed from what deflate left unfilled, so it counts everything written so
      // far.
      used_ = out_.size() - z_.avail_out;
      // A stream error disables the deflater for good.
      if (r == Z_STREAM_ERROR) return ok_ = false;
      if (flush == Z_FINISH) {
        if (r == Z_STREAM_END) return true;
      } else if (z_.avail_in == 0 && z_.avail_out > 0) {
        return true;
      }
    }
  }

  z_stream z_{};
  bool ok_ = false;
  std::vector<uint8_t> filtered_;
  std::vector<uint8_t> out_;
  size_t used_ = 0;
};

}  // namespace

Result<Snapshot> Snapshot::Take(ConstImageView image, std::optional<Rect> area) {
  if (image.empty()) return Fail("empty image");
  Snapshot s;
  s.width_ = image.width();
  s.height_ = image.height();
  s.format_ = image.format();
  s.resolution_ = image.resolution();
  s.area_ = image.bounds();
  if (area) {
    s.region_ = true;
    // An area reaching past the image is clipped; one with no overlap fails, and a given area
    // keeps region_ set even when it covers the whole image.
    s.area_ = Intersect(*area, image.bounds());
    if (s.area_.empty()) return Fail("the changed area lies outside the image");
  }
  // bad_alloc from copying the palette or growing the buffers becomes an ordinary failure.
  try {
    s.palette_ = image.palette();
    const ConstImageView part = image.Sub(s.area_);
    const int bpp = BytesPerPixel(part.format());
    // Rows are read through row(y) and only width times bytes per pixel is stored, so any padding
    // at the end of a stored row is left out.
    const size_t row_bytes = static_cast<size_t>(part.width()) * static_cast<size_t>(bpp);
    RowDeflater z;
    if (!z.ok()) return Fail("compressor unavailable");
    for (int y = 0; y < part.height(); ++y) {
      if (!z.AddRow(part.row(y), row_bytes, bpp)) return Fail("compression failed");
    }
    if (!z.Finish(s.data_)) return Fail("compression failed");
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for an undo step");
  }
  return s;
}

// `target` must have the width, height and format the data was taken with: each row takes exactly
// row_bytes from the stream, and Z_STREAM_END is accepted only when it fills the last bytes of a
// row.
Status Snapshot::Inflate(ImageView target) const {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Fail("decompressor unavailable");
  z.next_in = const_cast<Bytef*>(data_.data());
  z.avail_in = static_cast<uInt>(data_.size());
  const int bpp = BytesPerPixel(target.format());
  const size_t row_bytes = static_cast<size_t>(target.width()) * static_cast<size_t>(bpp);
  bool ok = true;
  for (int y = 0; y < target.height() && ok; ++y) {
    uint8_t* row = target.row(y);
    z.next_out = row;
    z.avail_out = static_cast<uInt>(row_bytes);
    while (z.avail_out > 0) {
      const int r = inflate(&z, Z_SYNC_FLUSH);
      if (r != Z_OK && !(r == Z_STREAM_END && z.avail_out == 0)) {
        ok = false;
        break;
      }
    }
    if (ok) {
      const uint8_t* left = row;
      // Adding runs from left to right over bytes already restored, so 10 20 30 2 2 2 becomes 10
      // 20 30 12 22 32 again.
      for (size_t i = static_cast<size_t>(bpp); i < row_bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + *left++);
    }
  }
  // Reached on success and on failure alike, so the inflate state is always released once set up.
  inflateEnd(&z);
  return ok ? Status::Ok() : Status(Fail("undo data is damaged"));
}

Result<Image> Snapshot::Decode() const {
  // Region data covers only area_, so it cannot make a whole image.
  if (region_) return Fail("a region snapshot is not a whole image");
  auto img = Image::Create(width_, height_, format_);
  if (!img) return Fail(img.error());
  img->set_palette(palette_);
  img->set_resolution(resolution_);
  if (Status s = Inflate(img->view()); !s) return Fail(s.error());
  return std::move(img.value());
}

Status Snapshot::RestoreInto(Image& image) const {
  if (!region_) {
    auto img = Decode();
    if (!img) return Fail(img.error());
    image = std::move(img.value());
    return Status::Ok();
  }
  if (image.width() != width_ || image.height() != height_ || image.format() != format_) {
    return Fail("the image no longer has the size this step was saved for");
  }
  // Only the saved rectangle is rewritten; the pixels outside it stay as they are.
  return Inflate(image.view(area_));
}

// ---- UndoStack ----

Status UndoStack::Push(std::string caption, ConstImageView current, std::optional<Rect> area) {
  auto snap = Snapshot::Take(current, area);
  if (!snap) return Fail(snap.error());
  try {
    // If appending fails, both deques and bytes_ are still as they were.
    undo_.push_back(Step{std::move(caption), std::move(snap.value())});
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for an undo step");
  }
  bytes_ += undo_.back().snapshot.bytes();
  ClearRedo();
  // Trimming after the push may drop the oldest undo steps, but never the one just added.
  Trim();
  return Status::Ok();
}

Status UndoStack::SaveStep(std::string caption, ConstImageView current) {
  return Push(std::move(caption), current, std::nullopt);
}

Status UndoStack::SaveRegionStep(std::string caption, ConstImageView current, Rect changed) {
  return Push(std::move(caption), current, changed);
}

std::vector<std::string> UndoStack::undo_captions() const {
  std::vector<std::string> out;
  for (const Step& s : undo_) out.push_back(s.caption);
  return out;
}

Status UndoStack::Move(std::deque<Step>& from, std::deque<Step>& to, Image& image) {
  if (from.empty()) return Fail("nothing to take back");
  const Step& top = from.back();
  // The image as it is now goes to the other stack in the same shape as the step.
  std::optional<Rect> area;
  // The size check happens before anything is taken or restored, so a mismatch leaves the image
  // and both deques untouched.
  if (top.snapshot.is_region()) {
    if (image.width() != top.snapshot.image_width() || image.height() != top.snapshot.image_height() ||
        image.format() != top.snapshot.format()) {
      return Fail("the image no longer has the size this step was saved for");
    }
    area = top.snapshot.area();
  }
  if (image.empty()) return Fail("empty image");
  // The current image is snapshotted with the step's own area, so redoing a region step again
  // restores only that rectangle.
  auto now = Snapshot::Take(image.view(), area);
  if (!now) return Fail(now.error());
  if (top.snapshot.is_region()) {
    if (Status s = top.snapshot.RestoreInto(image); !s) return s;
  } else {
    auto restored = top.snapshot.Decode();
    if (!restored) return Fail(restored.error());
    image = std::move(restored.value());
  }
  try {
    // The caption is copied, because `top` still refers to the step inside `from`, which is popped
    // only afterwards.
    to.push_back(Step{top.caption, std::move(now.value())});
  } catch (const std::bad_alloc&) {
    // The image is already restored; losing the way back is better than a crash.
    bytes_ -= from.back().snapshot.bytes();
    from.pop_back();
    return Status::Ok();
  }
  bytes_ += to.back().snapshot.bytes();
  // from.back() is still the applied step here; it is subtracted before it is popped.
  bytes_ -= from.back().snapshot.bytes();
  from.pop_back();
  Trim();
  return Status::Ok();
}

Status UndoStack::Undo(Image& image) { return Move(undo_, redo_, image); }
Status UndoStack::Redo(Image& image) { return Move(redo_, undo_, image); }

void UndoStack::Trim() {
  // A max_steps of zero is treated as one; only undo steps are dropped, oldest first.
  while (undo_.size() > std::max<size_t>(1, limits_.max_steps)) {
    bytes_ -= undo_.front().snapshot.bytes();
    undo_.pop_front();
  }
  // Redo steps count toward the byte budget but are never dropped here, and the newest undo step
  // stays even when it alone exceeds the budget.
  while (bytes_ > limits_.max_bytes && undo_.size() > 1) {
    bytes_ -= undo_.front().snapshot.bytes();
    undo_.pop_front();
  }
}

void UndoStack::SetUndoCaption(size_t index, std::string caption) {
  // An index past the end is ignored.
  if (index < undo_.size()) undo_[index].caption = std::move(caption);
}

Result<Image> UndoStack::TopUndoImage(ConstImageView current) const {
  if (undo_.empty()) return Fail("no undo step");
  const Snapshot& s = undo_.back().snapshot;
  if (!s.is_region()) return s.Decode();
  // A region step is laid over a copy of `current`, which must match the saved size and format;
  // the deques are not changed.
  auto copy = Image::CopyOf(current);
  if (!copy) return Fail(copy.error());
  if (Status st = s.RestoreInto(copy.value()); !st) return Fail(st.error());
  return std::move(copy.value());
}

void UndoStack::DropTopUndo() {
  if (undo_.empty()) return;
  bytes_ -= undo_.back().snapshot.bytes();
  // The redo deque is left as it is.
  undo_.pop_back();
}

void UndoStack::ClearUndo() {
  // Each removed step's size is subtracted so bytes_ keeps matching what remains.
  for (const Step& s : undo_) bytes_ -= s.snapshot.bytes();
  undo_.clear();
}

void UndoStack::ClearRedo() {
  for (const Step& s : redo_) bytes_ -= s.snapshot.bytes();
  redo_.clear();
}

void UndoStack::Clear() {
  ClearUndo();
  ClearRedo();
}

}  // namespace cv::undo
