#pragma once
// Pixel buffers of the core.
//
// Layout, for every format: rows run top-down; each row takes `stride` bytes (a multiple of 4, as
// Windows DIBs want, so a buffer can be handed to the screen or the clipboard without repacking);
// colour pixels are stored B, G, R(, A). Alpha is straight, not premultiplied: the colour bytes of
// a half-transparent pixel hold the colour it would have if it were opaque. Code that blends in
// premultiplied space (resampling) converts on the way in and out.
//
// Sizes are checked before any allocation: this is a 32-bit process with about 2 GB of address
// space, so a side may not pass kMaxImageDimension and the pixel count may not pass kMaxImagePixels
// (callers may ask for a tighter limit). A buffer that cannot be allocated is an error, not a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/base/result.h"

namespace cv {

enum class PixelFormat : uint8_t {
  kGray8,     // one byte of luminance per pixel; also the form of masks (0 outside, 255 inside)
  kIndexed8,  // one palette index per pixel; the palette holds 1..256 entries, each with its alpha
  kBgr24,
  kBgra32,
};

int BytesPerPixel(PixelFormat format);

// One colour in pixel byte order. Also the palette entry type.
struct Bgra {
  uint8_t b = 0, g = 0, r = 0, a = 255;
  friend bool operator==(const Bgra&, const Bgra&) = default;
};

constexpr Bgra Rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return Bgra{b, g, r, a}; }
// From the program's colour values 0x00BBGGRR.
constexpr Bgra FromColorRef(uint32_t c) {
  return Bgra{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255};
}

using Palette = std::vector<Bgra>;
inline constexpr int kMaxPaletteSize = 256;

// Dots per inch; 0 means the file did not say.
struct Resolution {
  double x = 0;
  double y = 0;
  bool known() const { return x > 0 && y > 0; }
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};
// The part of `r` that lies inside `bounds` (empty when they do not meet).
Rect Intersect(const Rect& r, const Rect& bounds);

inline constexpr int kMaxImageDimension = 32768;
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 27;  // 512 MB as BGRA

struct ImageLayout {
  size_t stride = 0;
  size_t bytes = 0;
};
// Row stride and buffer size of a width x height image, after checking both sides and the pixel
// count against the limits; an error names the limit that was passed.
Result<ImageLayout> ComputeLayout(int width, int height, PixelFormat format,
                                  uint64_t max_pixels = kMaxImagePixels);

// A non-owning window onto pixels: a whole image or a sub-rectangle of one. Views are cheap to copy
// and never outlive the buffer they look at. `Byte` is uint8_t (writable) or const uint8_t.
template <typename Byte>
class BasicImageView {
 public:
  BasicImageView() = default;
  BasicImageView(Byte* pixels, int width, int height, ptrdiff_t stride, PixelFormat format,
                 const Palette* palette = nullptr, Resolution resolution = {})
      : pixels_(pixels), width_(width), height_(height), stride_(stride), format_(format),
        palette_(palette), resolution_(resolution) {}
  // A writable view converts to a read-only one.
  template <typename Other>
    requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
  BasicImageView(const BasicImageView<Other>& o)  // NOLINT(google-explicit-constructor)
      : BasicImageView(o.pixels(), o.width(), o.height(), o.stride(), o.format(), o.palette_ptr(),
                       o.resolution()) {}

  Byte* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  ptrdiff_t stride() const { return stride_; }
  PixelFormat format() const { return format_; }
  bool empty() const { return pixels_ == nullptr || width_ <= 0 || height_ <= 0; }
  Resolution resolution() const { return resolution_; }
  // Palette of an indexed view (never null for kIndexed8 views made from an Image).
  const Palette* palette_ptr() const { return palette_; }
  const Palette& palette() const {
    static const Palette kNone;
    return palette_ ? *palette_ : kNone;
  }
  Byte* row(int y) const { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }
  Rect bounds() const { return Rect{0, 0, width_, height_}; }

  // The part of this view inside `r` (clipped; empty when outside).
  BasicImageView Sub(const Rect& r) const {
    const Rect c = Intersect(r, bounds());
    if (c.empty()) return BasicImageView(nullptr, 0, 0, stride_, format_, palette_, resolution_);
    return BasicImageView(row(c.y) + static_cast<ptrdiff_t>(c.x) * BytesPerPixel(format_), c.width,
                          c.height, stride_, format_, palette_, resolution_);
  }

 private:
  Byte* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  ptrdiff_t stride_ = 0;
  PixelFormat format_ = PixelFormat::kBgr24;
  const Palette* palette_ = nullptr;
  Resolution resolution_;
};

using ImageView = BasicImageView<uint8_t>;
using ConstImageView = BasicImageView<const uint8_t>;

// An owning pixel buffer. Move-only: copies are explicit (Clone, CopyOf) because they can fail.
class Image {
 public:
  Image() = default;
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // A zero-filled image (black, or fully transparent for kBgra32). Indexed images start with a
  // palette of one black entry; set the real one with set_palette.
  static Result<Image> Create(int width, int height, PixelFormat format,
                              uint64_t max_pixels = kMaxImagePixels);
  // A deep copy of a view (of any stride), with its palette and resolution.
  static Result<Image> CopyOf(ConstImageView view);
  Result<Image> Clone() const { return CopyOf(view()); }

  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return stride_; }
  PixelFormat format() const { return format_; }
  bool empty() const { return !data_; }
  size_t size_bytes() const { return stride_ * static_cast<size_t>(height_); }

  uint8_t* pixels() { return data_.get(); }
  const uint8_t* pixels() const { return data_.get(); }
  uint8_t* row(int y) { return data_.get() + stride_ * static_cast<size_t>(y); }
  const uint8_t* row(int y) const { return data_.get() + stride_ * static_cast<size_t>(y); }

  const Palette& palette() const { return palette_; }
  // Keeps at most kMaxPaletteSize entries.
  void set_palette(Palette palette);

  Resolution resolution() const { return resolution_; }
  void set_resolution(Resolution r) { resolution_ = r; }

  ImageView view() {
    return ImageView(data_.get(), width_, height_, static_cast<ptrdiff_t>(stride_), format_,
                     &palette_, resolution_);
  }
  ConstImageView view() const {
    return ConstImageView(data_.get(), width_, height_, static_cast<ptrdiff_t>(stride_), format_,
                          &palette_, resolution_);
  }
  ImageView view(const Rect& r) { return view().Sub(r); }
  ConstImageView view(const Rect& r) const { return view().Sub(r); }
  operator ConstImageView() const { return view(); }  // NOLINT(google-explicit-constructor)
  operator ImageView() { return view(); }             // NOLINT(google-explicit-constructor)

 private:
  std::unique_ptr<uint8_t[]> data_;
  int width_ = 0;
  int height_ = 0;
  size_t stride_ = 0;
  PixelFormat format_ = PixelFormat::kBgr24;
  Palette palette_;
  Resolution resolution_;
};

// The colour of one pixel whatever the format (grey becomes B = G = R; palette entries carry their
// alpha). The coordinates must lie inside the view.
Bgra PixelAt(ConstImageView view, int x, int y);

// True when some pixel is not fully opaque (kBgra32 alpha or a palette entry's alpha).
bool HasTransparency(ConstImageView view);

// The same pixels in another format. To kIndexed8 the colours are reduced to 256 (see quantize.h);
// to kGray8 the luminance is kept; alpha is dropped when the target has none (flatten first to
// choose a background, see transform.h).
Result<Image> ConvertFormat(ConstImageView view, PixelFormat to);

// Luminance (ITU-R BT.601 weights) of one colour, 0..255.
inline uint8_t Luma(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16);
}

// Palettes used by several formats.
Palette GrayPalette(int entries);      // black to white in `entries` even steps (2..256)
bool IsGrayPalette(const Palette& p);  // entry i is grey (i * 255 / (n - 1)), opaque
// True for a two-entry palette of opaque black and white in either order: a 1-bit image.
bool IsBlackWhitePalette(const Palette& p);

}  // namespace cv
