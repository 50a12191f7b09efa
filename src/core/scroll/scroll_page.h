#pragma once
// The page of a scrolling capture: one stitched column per horizontal position of the target,
// laid side by side. The first column starts at x = 0; a later one at the distance the target was
// scrolled sideways, its first few grab columns left out so that the seam falls inside content the
// two share.
#include <memory>
#include <vector>

#include "core/scroll/stitcher.h"

namespace cv::scroll {

class ScrollPage {
 public:
  struct Column {
    int x = 0;     // page column of the grabs' left edge
    int skip = 0;  // grab columns left out at the left
    std::unique_ptr<PageStitcher> stitcher;
  };

  PageStitcher& AddColumn(int x, int skip, int view_width, int view_height, uint64_t spill_threshold,
                          StripStore::SpillOpener opener);
  bool empty() const { return columns_.empty(); }
  int column_count() const { return static_cast<int>(columns_.size()); }
  PageStitcher& column(int i) { return *columns_[static_cast<size_t>(i)].stitcher; }
  PageStitcher& last() { return *columns_.back().stitcher; }

  int width() const;
  int height() const;  // the first column's
  // Row y of the whole page, width() * 3 bytes (B, G, R).
  Status ReadRow(int y, uint8_t* out) const;
  // The whole page as an image (its top `rows` only, when > 0), freeing the columns as it goes.
  Result<Image> TakeImage(uint64_t max_pixels = kMaxImagePixels, int rows = -1);
  // The most rows of this page's width an image may hold.
  int MaxImageRows(uint64_t max_pixels = kMaxImagePixels) const;
  uint64_t peak_bytes_in_memory() const;

 private:
  std::vector<Column> columns_;
};

}  // namespace cv::scroll
