/*
 * Holds one PageStitcher per sideways position and assembles the page from them row by row. Width
 * is the farthest right end of any column and height is the first column's. Each page row starts
 * black, then the columns are laid over it in order, each from its skip offset. TakeImage copies
 * every row into one BGR image and only then drops the columns.
 */
#include "core/scroll/scroll_page.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace cv::scroll {

PageStitcher& ScrollPage::AddColumn(int x, int skip, int view_width, int view_height, uint64_t spill_threshold,
                                    StripStore::SpillOpener opener) {
  Column c;
  c.x = x;
  c.skip = skip;
  c.stitcher = std::make_unique<PageStitcher>(view_width, view_height, spill_threshold, std::move(opener));
  columns_.push_back(std::move(c));
  // The returned reference stays valid as more columns are added, because each stitcher lives
  // behind its own unique_ptr.
  return *columns_.back().stitcher;
}

int ScrollPage::width() const {
  int w = 0;
  for (const Column& c : columns_) w = std::max(w, c.x + c.stitcher->store().width());
  return w;
}

int ScrollPage::height() const { return columns_.empty() ? 0 : columns_.front().stitcher->store().height(); }

Status ScrollPage::ReadRow(int y, uint8_t* out) const {
  if (columns_.size() == 1) return columns_.front().stitcher->store().ReadRow(y, out);
  std::vector<uint8_t> row;
  // Parts of the row that no column covers, including columns shorter than y, stay black.
  std::memset(out, 0, static_cast<size_t>(width()) * 3);
  for (const Column& c : columns_) {
    const StripStore& store = c.stitcher->store();
    if (y >= store.height()) continue;
    row.resize(store.row_bytes());
    if (Status s = store.ReadRow(y, row.data()); !s) return s;
    // The copy starts at grab column skip and lands at page column x + skip, so a later column
    // overwrites everything to its right but leaves the earlier column's pixels in its skipped
    // left part.
    std::memcpy(out + static_cast<size_t>(c.x + c.skip) * 3, row.data() + static_cast<size_t>(c.skip) * 3,
                row.size() - static_cast<size_t>(c.skip) * 3);
  }
  return {};
}

int ScrollPage::MaxImageRows(uint64_t max_pixels) const {
  const int w = width();
  if (w <= 0) return 0;
  // With width 2000 and max_pixels 100,000,000 this gives 50,000 rows, capped at
  // kMaxImageDimension.
  return static_cast<int>(std::min<uint64_t>(kMaxImageDimension, max_pixels / static_cast<uint64_t>(w)));
}

Result<Image> ScrollPage::TakeImage(uint64_t max_pixels, int rows) {
  if (columns_.size() == 1) return columns_.front().stitcher->store().TakeImage(max_pixels, rows);
  const int w = width();
  const int h = rows > 0 ? std::min(rows, height()) : height();
  if (h <= 0 || w <= 0) return Fail("the page is empty");
  if (h > kMaxImageDimension || w > kMaxImageDimension || uint64_t{static_cast<uint64_t>(w)} * static_cast<uint64_t>(h) > max_pixels) {
    return Fail("the page of " + std::to_string(w) + " x " + std::to_string(height()) +
                " pixels is larger than an image may be (" + std::to_string(kMaxImageDimension) + " pixels each way)");
  }
  auto image = Image::Create(w, h, PixelFormat::kBgr24, max_pixels);
  if (!image) return image;
  for (int y = 0; y < h; ++y)
    if (Status s = ReadRow(y, image->row(y)); !s) return Fail(s.error());
  // The columns are cleared only after every row was read; a read error returns with them intact.
  columns_.clear();
  return image;
}

uint64_t ScrollPage::peak_bytes_in_memory() const {
  uint64_t total = 0;
  for (const Column& c : columns_) total += c.stitcher->store().peak_bytes_in_memory();
  return total;
}

}  // namespace cv::scroll
