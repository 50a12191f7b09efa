#pragma once
// The growing page of a scrolling capture, kept in strips of rows so that it grows in proportion to
// its length: no buffer is ever copied to grow, and a page taller than an image may be is still
// held. Rows are 24-bit (B, G, R), `width * 3` bytes each, no padding. Rows above the seal line are
// final; once the strips in memory pass the spill threshold, final strips move to a temporary file
// and come back only when the page is read out.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::scroll {

class StripStore {
 public:
  static constexpr int kStripRows = 128;
  using SpillOpener = std::function<std::FILE*()>;

  // `spill_threshold`: bytes of strips kept in memory before final ones are spilled (0: never).
  StripStore(int width, uint64_t spill_threshold = 0, SpillOpener open_spill = {});
  ~StripStore();
  StripStore(const StripStore&) = delete;
  StripStore& operator=(const StripStore&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  size_t row_bytes() const { return static_cast<size_t>(width_) * 3; }

  // Grows the page to `height` rows (new rows black). Fails when memory runs out.
  Status Grow(int height);
  // Writes `count` pixels (0x00RRGGBB) into row y from column x. The row must not be sealed.
  void WriteRow(int y, int x, const uint32_t* pixels, int count);
  // Rows above `y` are final.
  void Seal(int y);
  // Reads row y (width * 3 bytes) into `out`.
  Status ReadRow(int y, uint8_t* out) const;

  // The page as an image, strip by strip, each strip freed once copied; with a spill threshold the
  // strips first all go to the temporary file, so the peak stays near the image's own size. The store is empty afterwards. Fails with the largest size an image may
  // have when the page passes it; the store then keeps the page. `rows` > 0 takes only the top rows.
  Result<Image> TakeImage(uint64_t max_pixels = kMaxImagePixels, int rows = -1);
  // The most rows of this width an image may hold.
  int MaxImageRows(uint64_t max_pixels = kMaxImagePixels) const;

  uint64_t bytes_in_memory() const { return bytes_in_memory_; }
  uint64_t peak_bytes_in_memory() const { return peak_bytes_; }
  uint64_t bytes_spilled() const { return spilled_strips_ * strip_bytes(); }

 private:
  struct Strip {
    std::unique_ptr<uint8_t[]> rows;  // null when spilled or not yet touched
    int64_t file_offset = -1;
  };
  uint64_t strip_bytes() const { return row_bytes() * kStripRows; }
  uint8_t* MutableRow(int y);
  void SpillFinalStrips();

  int width_ = 0;
  int height_ = 0;
  int sealed_ = 0;
  std::vector<Strip> strips_;
  uint64_t bytes_in_memory_ = 0;
  uint64_t peak_bytes_ = 0;
  uint64_t spill_threshold_ = 0;
  uint64_t spilled_strips_ = 0;
  SpillOpener open_spill_;
  std::FILE* spill_ = nullptr;
  bool spill_failed_ = false;
};

}  // namespace cv::scroll
