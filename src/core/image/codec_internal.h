#pragma once
// Helpers shared by the codecs; not part of the library's interface.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv::detail {

// Expands one row of any format to B, G, R, A bytes (`out` holds width * 4 bytes).
void RowToBgra(ConstImageView v, int y, uint8_t* out);

// A view ready for an encoder that takes a limited set of formats. Holds a converted copy when the
// caller's pixels had to change (the view then points into `owned`).
struct PreparedView {
  Image owned;
  ConstImageView view;
};

// Formats that cannot store transparency flatten it onto white, the backdrop the program uses for
// every save and copy that loses alpha; an opaque image passes through unchanged. Indexed and grey
// views without transparency pass through; everything else becomes kBgr24.
Result<PreparedView> PrepareOpaque(ConstImageView v, bool keep_indexed, bool keep_gray);
// The format of PrepareOpaque()'s view, without converting anything.
PixelFormat OpaqueFormat(ConstImageView v, bool keep_indexed, bool keep_gray);

// The checks every decoder makes before allocating its image.
inline Status CheckDecodeSize(int64_t width, int64_t height, uint64_t max_pixels) {
  if (width <= 0 || height <= 0) return Fail("image has no pixels");
  if (width > kMaxImageDimension || height > kMaxImageDimension) {
    return Fail("image side exceeds " + std::to_string(kMaxImageDimension) + " pixels");
  }
  if (uint64_t(width) * uint64_t(height) > std::min(max_pixels, kMaxImagePixels)) {
    return Fail("image too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  }
  return {};
}

// Sequential little-endian reading with a buffer, for our own decoders. A read past the end makes
// every later read return zeros and sets failed(): callers check once after a block of reads.
class ByteReader {
 public:
  explicit ByteReader(Stream& s) : s_(s) {}

  bool failed() const { return failed_; }
  uint8_t U8() {
    if (pos_ == len_ && !Refill()) return 0;
    return buf_[pos_++];
  }
  uint16_t U16() {
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (uint32_t{U16()} << 16);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  bool Bytes(void* out, size_t n) {
    auto* d = static_cast<uint8_t*>(out);
    while (n > 0) {
      if (pos_ == len_ && !Refill()) {
        std::memset(d, 0, n);
        return false;
      }
      const size_t k = std::min(n, len_ - pos_);
      std::memcpy(d, buf_ + pos_, k);
      pos_ += k, d += k, n -= k;
    }
    return true;
  }
  bool Skip(uint64_t n) {
    while (n > 0) {
      if (pos_ == len_ && !Refill()) return false;
      const size_t k = static_cast<size_t>(std::min<uint64_t>(n, len_ - pos_));
      pos_ += k, n -= k;
    }
    return true;
  }
  // Absolute position in the stream, relative to where reading started.
  uint64_t consumed() const { return base_ + pos_; }
  // Moves to an absolute offset from where reading started (forward or back).
  bool SeekTo(int64_t start, uint64_t offset) {
    if (!s_.Seek(start + static_cast<int64_t>(offset), SeekFrom::kBegin)) return failed_ = true, false;
    base_ = offset, pos_ = len_ = 0;
    return true;
  }

 private:
  bool Refill() {
    if (failed_) return false;
    base_ += len_;
    pos_ = 0;
    len_ = s_.Read(buf_, sizeof buf_);
    if (len_ == 0) failed_ = true;
    return len_ > 0;
  }
  Stream& s_;
  uint8_t buf_[16384];
  size_t pos_ = 0, len_ = 0;
  uint64_t base_ = 0;
  bool failed_ = false;
};

// Buffered little-endian writing; check ok() once at the end.
class ByteWriter {
 public:
  explicit ByteWriter(Stream& s) : s_(s) {}
  ~ByteWriter() { Flush(); }
  void U8(uint8_t v) {
    if (len_ == sizeof buf_) Flush();
    buf_[len_++] = v;
  }
  void U16(uint16_t v) { U8(static_cast<uint8_t>(v)), U8(static_cast<uint8_t>(v >> 8)); }
  void U32(uint32_t v) { U16(static_cast<uint16_t>(v)), U16(static_cast<uint16_t>(v >> 16)); }
  void Bytes(const void* p, size_t n) {
    auto* s = static_cast<const uint8_t*>(p);
    while (n > 0) {
      if (len_ == sizeof buf_) Flush();
      const size_t k = std::min(n, sizeof buf_ - len_);
      std::memcpy(buf_ + len_, s, k);
      len_ += k, s += k, n -= k;
    }
  }
  bool Flush() {
    if (len_ && ok_) ok_ = s_.Write(buf_, len_);
    len_ = 0;
    return ok_;
  }
  bool ok() { return Flush(); }

 private:
  Stream& s_;
  uint8_t buf_[16384];
  size_t len_ = 0;
  bool ok_ = true;
};

// Dots per metre (PNG, BMP) to dots per inch: rounded, because whole numbers of dots per inch do
// not survive the metre units exactly (96 dpi is stored as 3780).
inline double DpiFromDotsPerMeter(uint32_t dpm) { return dpm ? static_cast<double>(static_cast<int64_t>(dpm * 0.0254 + 0.5)) : 0; }
inline uint32_t DotsPerMeterFromDpi(double dpi) {
  return dpi > 0 && dpi < 1e6 ? static_cast<uint32_t>(dpi / 0.0254 + 0.5) : 0;
}

}  // namespace cv::detail
