/*
 * Writes grabs into a StripStore at page rows offset by the running total shift. Start copies the
 * whole first screen from page row 0; each AddStep grows the store, copies its band and seals the
 * page above that band's top; Finish copies the last screen from `rest_top` down.
 */
#include "core/scroll/stitcher.h"

#include <algorithm>

namespace cv::scroll {

PageStitcher::PageStitcher(int view_width, int view_height, uint64_t spill_threshold, StripStore::SpillOpener opener)
    : view_width_(view_width),
      view_height_(view_height),
      bands_(BandRowsFor(view_height)),
      store_(view_width, spill_threshold, std::move(opener)) {}

void PageStitcher::CopyRows(const PixelGrid& grab, int from_row, int to_row, int page_row) {
  // Source rows are clamped to the grab.
  from_row = std::max(0, from_row);
  to_row = std::min(to_row, grab.height);
  for (int r = from_row; r < to_row; ++r) store_.WriteRow(page_row + (r - from_row), 0, grab.row(r), grab.width);
}

Status PageStitcher::Start(const PixelGrid& first) {
  if (Status s = store_.Grow(view_height_); !s) return s;
  CopyRows(first, 0, first.height, 0);
  return {};
}

Status PageStitcher::AddStep(const PixelGrid& grab, int shift) {
  if (shift <= 0) return {};
  const int new_total = total_shift_ + shift;
  // The store grows before `total_shift_` changes, so a failed growth leaves the offset as it was.
  if (Status s = store_.Grow(view_height_ + new_total); !s) return s;
  total_shift_ = new_total;
  largest_shift_ = std::max(largest_shift_, shift);
  const int top = bands_.band_top;
  // Example: band top 40 and a total shift of 96 put grab row 40 on page row 136.
  CopyRows(grab, top, top + 2 * largest_shift_ + bands_.band_extra, total_shift_ + top);
  // Nothing above this band's top is written again.
  store_.Seal(total_shift_ + top);
  return {};
}

void PageStitcher::Finish(const PixelGrid& last) {
  CopyRows(last, bands_.rest_top, last.height, total_shift_ + bands_.rest_top);
}

}  // namespace cv::scroll
