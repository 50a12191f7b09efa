/*
 * Holds the core pixel buffer and its helpers. ComputeLayout validates the size and derives a row
 * stride aligned to 4 bytes, and Image::Create allocates a zeroed buffer from that layout. The
 * view-based functions read pixels of any of the four formats. Format conversion goes through
 * detail::RowToBgra, expanding each row to BGRA before writing the target layout.
 */
#include "core/image/image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/image/codec_internal.h"
#include "core/image/quantize.h"

namespace cv {

int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::kGray8:
    case PixelFormat::kIndexed8:
      return 1;
    case PixelFormat::kBgr24:
      return 3;
    case PixelFormat::kBgra32:
      return 4;
  }
  // Not reached for the four formats; 4 is the widest pixel.
  return 4;
}

Rect Intersect(const Rect& r, const Rect& bounds) {
  // 64-bit so that huge rectangles near INT_MAX cannot overflow.
  const int64_t left = std::max<int64_t>(r.x, bounds.x);
  const int64_t top = std::max<int64_t>(r.y, bounds.y);
  const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width, int64_t{bounds.x} + bounds.width);
  const int64_t bottom =
      std::min<int64_t>(int64_t{r.y} + r.height, int64_t{bounds.y} + bounds.height);
  // Empty when either rectangle is empty or the two only touch or miss. {0,0,10,10} with
  // {5,5,10,10} gives {5,5,5,5}, while with {10,0,5,5} it gives nothing.
  if (r.empty() || bounds.empty() || right <= left || bottom <= top) return Rect{};
  return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
              static_cast<int>(bottom - top)};
}

Result<ImageLayout> ComputeLayout(int width, int height, PixelFormat format, uint64_t max_pixels) {
  if (width <= 0 || height <= 0) return Fail("image has no pixels");
  if (width > kMaxImageDimension || height > kMaxImageDimension) {
    return Fail("image side exceeds " + std::to_string(kMaxImageDimension) + " pixels (" +
                std::to_string(width) + " x " + std::to_string(height) + ")");
  }
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  if (pixels > std::min(max_pixels, kMaxImagePixels)) {
    return Fail("image too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  }
  // Rows round up to a multiple of 4 bytes: width 5 in kBgr24 is 15 bytes, stored as 16.
  const uint64_t stride = (uint64_t(width) * BytesPerPixel(format) + 3) & ~uint64_t{3};
  const uint64_t bytes = stride * uint64_t(height);
  if (bytes > SIZE_MAX / 2) return Fail("image too large for this process");
  return ImageLayout{static_cast<size_t>(stride), static_cast<size_t>(bytes)};
}

Result<Image> Image::Create(int width, int height, PixelFormat format, uint64_t max_pixels) {
  auto layout = ComputeLayout(width, height, format, max_pixels);
  if (!layout) return Error{layout.error()};
  Image img;
  // The () zero-fills the buffer, and nothrow turns a failed allocation into the error below
  // instead of an exception.
  img.data_.reset(new (std::nothrow) uint8_t[layout->bytes]());
  if (!img.data_) {
    return Fail("out of memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                " image");
  }
  img.width_ = width;
  img.height_ = height;
  img.stride_ = layout->stride;
  img.format_ = format;
  // A zeroed indexed image has every pixel at index 0, so the palette starts with that one entry,
  // opaque black.
  if (format == PixelFormat::kIndexed8) img.palette_.assign(1, Bgra{0, 0, 0, 255});
  return img;
}

Result<Image> Image::CopyOf(ConstImageView view) {
  if (view.empty()) return Fail("nothing to copy");
  auto img = Create(view.width(), view.height(), view.format());
  if (!img) return img;
  // Only the pixel bytes of each row are copied, since the two strides may differ; the new image's
  // padding stays zero.
  const size_t row_bytes = size_t(view.width()) * BytesPerPixel(view.format());
  for (int y = 0; y < view.height(); ++y) std::memcpy(img->row(y), view.row(y), row_bytes);
  if (view.format() == PixelFormat::kIndexed8) img->set_palette(view.palette());
  img->set_resolution(view.resolution());
  return img;
}

void Image::set_palette(Palette palette) {
  // Entries past kMaxPaletteSize are dropped.
  if (palette.size() > kMaxPaletteSize) palette.resize(kMaxPaletteSize);
  palette_ = std::move(palette);
}

Bgra PixelAt(ConstImageView view, int x, int y) {
  const uint8_t* p = view.row(y);
  switch (view.format()) {
    case PixelFormat::kGray8:
      return Bgra{p[x], p[x], p[x], 255};
    case PixelFormat::kIndexed8: {
      const Palette& pal = view.palette();
      // An index past the palette reads as opaque black.
      return p[x] < pal.size() ? pal[p[x]] : Bgra{0, 0, 0, 255};
    }
    case PixelFormat::kBgr24:
      p += x * 3;
      return Bgra{p[0], p[1], p[2], 255};
    case PixelFormat::kBgra32:
      p += x * 4;
      return Bgra{p[0], p[1], p[2], p[3]};
  }
  return {};
}

bool HasTransparency(ConstImageView view) {
  if (view.empty()) return false;
  if (view.format() == PixelFormat::kIndexed8) {
    const Palette& pal = view.palette();
    // Only entries that some pixel uses count, so a transparent palette entry that no pixel refers
    // to leaves the image opaque.
    bool used[256] = {};
    for (int y = 0; y < view.height(); ++y) {
      const uint8_t* p = view.row(y);
      for (int x = 0; x < view.width(); ++x) used[p[x]] = true;
    }
    for (size_t i = 0; i < pal.size(); ++i) {
      if (used[i] && pal[i].a != 255) return true;
    }
    return false;
  }
  // Grey and BGR have no alpha.
  if (view.format() != PixelFormat::kBgra32) return false;
  for (int y = 0; y < view.height(); ++y) {
    const uint8_t* p = view.row(y);
    for (int x = 0; x < view.width(); ++x) {
      if (p[x * 4 + 3] != 255) return true;
    }
  }
  return false;
}

namespace detail {

void RowToBgra(ConstImageView v, int y, uint8_t* out) {
  const uint8_t* p = v.row(y);
  const int w = v.width();
  switch (v.format()) {
    case PixelFormat::kGray8:
      for (int x = 0; x < w; ++x, out += 4) out[0] = out[1] = out[2] = p[x], out[3] = 255;
      break;
    case PixelFormat::kIndexed8: {
      Bgra lut[256];
      const Palette& pal = v.palette();
      for (size_t i = 0; i < pal.size() && i < 256; ++i) lut[i] = pal[i];
      for (int x = 0; x < w; ++x, out += 4) std::memcpy(out, &lut[p[x]], 4);
      break;
    }
    case PixelFormat::kBgr24:
      for (int x = 0; x < w; ++x, out += 4, p += 3) {
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255;
      }
      break;
    case PixelFormat::kBgra32:
      std::memcpy(out, p, size_t(w) * 4);
      break;
  }
}

}  // namespace detail

Result<Image> ConvertFormat(ConstImageView v, PixelFormat to) {
  if (v.empty()) return Fail("nothing to convert");
  // The same format gives a copy; an indexed target goes through Quantize with default options.
  if (v.format() == to) return Image::CopyOf(v);
  if (to == PixelFormat::kIndexed8) return Quantize(v, QuantizeOptions{});
  auto out = Image::Create(v.width(), v.height(), to);
  if (!out) return out;
  out->set_resolution(v.resolution());
  std::vector<uint8_t> line(size_t(v.width()) * 4);
  for (int y = 0; y < v.height(); ++y) {
    // Every source is first expanded to BGRA, so each target needs only one conversion from that
    // layout.
    detail::RowToBgra(v, y, line.data());
    uint8_t* d = out->row(y);
    const uint8_t* s = line.data();
    switch (to) {
      case PixelFormat::kGray8:
        // The arguments go in red, green, blue order, read from the BGRA bytes.
        for (int x = 0; x < v.width(); ++x, s += 4) d[x] = Luma(s[2], s[1], s[0]);
        break;
      case PixelFormat::kBgr24:
        for (int x = 0; x < v.width(); ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
        break;
      case PixelFormat::kBgra32:
        std::memcpy(d, s, line.size());
        break;
      case PixelFormat::kIndexed8:
        break;
    }
  }
  return out;
}

Palette GrayPalette(int entries) {
  entries = std::clamp(entries, 2, 256);
  Palette p(entries);
  for (int i = 0; i < entries; ++i) {
    // An even ramp from 0 to 255 with rounded division: 4 entries give 0, 85, 170, 255.
    const auto v = static_cast<uint8_t>((i * 255 + (entries - 1) / 2) / (entries - 1));
    p[i] = Bgra{v, v, v, 255};
  }
  return p;
}

bool IsGrayPalette(const Palette& p) {
  if (p.size() < 2) return false;
  // True only for an exact match with the even ramp of the same size, so 0, 85, 170, 255 qualifies
  // and 0, 80, 170, 255 does not.
  return p == GrayPalette(static_cast<int>(p.size()));
}

bool IsBlackWhitePalette(const Palette& p) {
  const Bgra black{0, 0, 0, 255}, white{255, 255, 255, 255};
  // Either order counts.
  return p.size() == 2 && ((p[0] == black && p[1] == white) || (p[0] == white && p[1] == black));
}

}  // namespace cv
