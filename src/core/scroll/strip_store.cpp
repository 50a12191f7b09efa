/*
 * Keeps the page as 128-row strips of 24-bit rows. Grow appends zeroed strips, WriteRow converts
 * 0x00RRGGBB pixels to B, G, R bytes, and Seal raises the final line. When memory passes the
 * threshold, SpillFinalStrips appends whole sealed strips to a file until memory is at or under
 * half the threshold. ReadRow reads from memory or the strip's file offset; TakeImage copies rows
 * into an Image, freeing strips as it goes, and leaves the store empty.
 */
#include "core/scroll/strip_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace cv::scroll {

StripStore::StripStore(int width, uint64_t spill_threshold, SpillOpener open_spill)
    : width_(std::max(0, width)), spill_threshold_(spill_threshold), open_spill_(std::move(open_spill)) {
  // Without an opener the spill goes to a std::tmpfile.
  if (!open_spill_) open_spill_ = [] { return std::tmpfile(); };
}

StripStore::~StripStore() {
  if (spill_) std::fclose(spill_);
}

Status StripStore::Grow(int height) {
  if (height <= height_) return {};
  // Rounded up to whole strips: 600 rows need 5 strips (640 rows).
  const size_t strips = (static_cast<size_t>(height) + kStripRows - 1) / kStripRows;
  try {
    while (strips_.size() < strips) {
      Strip s;
      // Value-initialised, so new rows are zero (black).
      s.rows.reset(new uint8_t[strip_bytes()]());
      strips_.push_back(std::move(s));
      bytes_in_memory_ += strip_bytes();
      peak_bytes_ = std::max(peak_bytes_, bytes_in_memory_);
    }
  } catch (const std::bad_alloc&) {
    // Strips added before the failure stay; `height_` keeps its old value.
    return Fail("out of memory for the page");
  }
  height_ = height;
  if (spill_threshold_ > 0 && bytes_in_memory_ > spill_threshold_) SpillFinalStrips();
  return {};
}

uint8_t* StripStore::MutableRow(int y) {
  Strip& s = strips_[static_cast<size_t>(y / kStripRows)];
  if (!s.rows) return nullptr;  // sealed and spilled: never written again
  return s.rows.get() + static_cast<size_t>(y % kStripRows) * row_bytes();
}

void StripStore::WriteRow(int y, int x, const uint32_t* pixels, int count) {
  // Rows outside the page and starts past the width are ignored.
  if (y < 0 || y >= height_ || x >= width_) return;
  if (x < 0) {
    // A negative x drops the leading pixels: x −3 with 10 pixels writes 7 from column 0.
    pixels -= x;
    count += x;
    x = 0;
  }
  count = std::min(count, width_ - x);
  uint8_t* row = MutableRow(y);
  if (!row || count <= 0) return;
  // Three bytes per pixel, lowest byte first, giving B, G, R order.
  uint8_t* d = row + static_cast<size_t>(x) * 3;
  for (int i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    d[0] = static_cast<uint8_t>(p);
    d[1] = static_cast<uint8_t>(p >> 8);
    d[2] = static_cast<uint8_t>(p >> 16);
    d += 3;
  }
}

// The seal only moves down, and never past the page's height.
void StripStore::Seal(int y) { sealed_ = std::max(sealed_, std::min(y, height_)); }

void StripStore::SpillFinalStrips() {
  // After one failure spilling stops for good and the strips stay in memory.
  if (spill_failed_) return;
  if (!spill_) {
    spill_ = open_spill_();
    if (!spill_) {
      spill_failed_ = true;
      return;
    }
  }
  // Only whole strips above the seal; sealed_ 300 gives 2 strips (rows 0..255), and a fully sealed
  // page gives all strips.
  const size_t final_strips = sealed_ >= height_ ? strips_.size() : static_cast<size_t>(sealed_ / kStripRows);
  // Stops once memory is at or under half the threshold.
  for (size_t i = 0; i < final_strips && bytes_in_memory_ > spill_threshold_ / 2; ++i) {
    Strip& s = strips_[i];
    if (!s.rows) continue;
    // Strips are appended at the end, since ReadRow moves the file position elsewhere.
    if (std::fseek(spill_, 0, SEEK_END) != 0) break;
    const long at = std::ftell(spill_);
    if (at < 0 || std::fwrite(s.rows.get(), 1, strip_bytes(), spill_) != strip_bytes()) {
      spill_failed_ = true;
      return;
    }
    s.file_offset = at;
    s.rows.reset();
    bytes_in_memory_ -= strip_bytes();
    ++spilled_strips_;
  }
}

Status StripStore::ReadRow(int y, uint8_t* out) const {
  if (y < 0 || y >= height_) return Fail("row outside the page");
  const Strip& s = strips_[static_cast<size_t>(y / kStripRows)];
  const size_t offset = static_cast<size_t>(y % kStripRows) * row_bytes();
  if (s.rows) {
    std::memcpy(out, s.rows.get() + offset, row_bytes());
    return {};
  }
  if (!spill_ || s.file_offset < 0 || std::fseek(spill_, static_cast<long>(s.file_offset + static_cast<int64_t>(offset)), SEEK_SET) != 0 ||
      std::fread(out, 1, row_bytes(), spill_) != row_bytes()) {
    return Fail("the page's temporary file could not be read");
  }
  return {};
}

int StripStore::MaxImageRows(uint64_t max_pixels) const {
  if (width_ <= 0) return 0;
  // Example: width 1000 and 100 million pixels allow 100000 rows, then capped at
  // kMaxImageDimension.
  return static_cast<int>(std::min<uint64_t>(kMaxImageDimension, max_pixels / static_cast<uint64_t>(width_)));
}

Result<Image> StripStore::TakeImage(uint64_t max_pixels, int rows) {
  if (height_ <= 0 || width_ <= 0) return Fail("the page is empty");
  const int height = rows > 0 ? std::min(rows, height_) : height_;
  // Checked before anything is freed, so on failure the store keeps the page.
  if (height > kMaxImageDimension || width_ > kMaxImageDimension ||
      uint64_t{static_cast<uint64_t>(width_)} * static_cast<uint64_t>(height) > max_pixels) {
    return Fail("the page of " + std::to_string(width_) + " x " + std::to_string(height_) +
                " pixels is larger than an image may be (" + std::to_string(kMaxImageDimension) + " pixels each way, " +
                std::to_string(max_pixels / 1000000) + " million pixels)");
  }
  // With a spill file the whole page goes there first: the image then never shares memory with
  // the strips.
  if (spill_threshold_ > 0) {
    // With the threshold set to 0 the loop runs while any bytes remain in memory, so the whole
    // sealed page goes to the file; the threshold is then restored.
    sealed_ = height_;
    const uint64_t keep = spill_threshold_;
    spill_threshold_ = 0;
    SpillFinalStrips();
    spill_threshold_ = keep;
  }
  auto image = Image::Create(width_, height, PixelFormat::kBgr24, max_pixels);
  if (!image) return image;
  for (int y = 0; y < height; ++y) {
    if (Status s = ReadRow(y, image->row(y)); !s) return Fail(s.error());
    // A strip is freed after its last row, or the image's last row, has been copied.
    if ((y + 1) % kStripRows == 0 || y + 1 == height) {
      Strip& strip = strips_[static_cast<size_t>(y / kStripRows)];
      if (strip.rows) bytes_in_memory_ -= strip_bytes();
      strip.rows.reset();
    }
  }
  strips_.clear();
  height_ = sealed_ = 0;
  return image;
}

}  // namespace cv::scroll
