#pragma once
// Puts the grabs of a scrolling capture together into one page. The first screen gives the top of
// the page (a fixed header with it); each step then adds the band of its grab just below the
// header, 2 M + E rows high (M the largest shift so far), at the page's new offset; the end adds
// the rest of the last screen, down to its bottom (a fixed footer with it). So the header and the
// footer show once, and the content between them is continuous as long as no step moves further
// than the bands reach.
#include "core/scroll/pixel_grid.h"
#include "core/scroll/scroll_rules.h"
#include "core/scroll/strip_store.h"

namespace cv::scroll {

class PageStitcher {
 public:
  // `view_width` x `view_height`: the size of every grab of the target.
  PageStitcher(int view_width, int view_height, uint64_t spill_threshold = 0, StripStore::SpillOpener opener = {});

  // The first screen of the first column.
  Status Start(const PixelGrid& first);
  // A step that moved the content by `shift` rows, with its grab.
  Status AddStep(const PixelGrid& grab, int shift);
  // The rest of the last screen (the grab of the last successful step, or the first screen).
  void Finish(const PixelGrid& last);

  int page_height() const { return view_height_ + total_shift_; }
  int total_shift() const { return total_shift_; }
  int largest_shift() const { return largest_shift_; }
  StripStore& store() { return store_; }

 private:
  void CopyRows(const PixelGrid& grab, int from_row, int to_row, int page_row);

  int view_width_ = 0;
  int view_height_ = 0;
  BandRows bands_;
  StripStore store_;
  int total_shift_ = 0;
  int largest_shift_ = 0;
};

}  // namespace cv::scroll
