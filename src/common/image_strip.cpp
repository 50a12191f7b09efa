/*
 * Loads horizontal strips of square 32-bit pictures from bitmap resources, or builds them in
 * memory, and keeps them as one premultiplied top-down DIB section for AlphaBlend. Load reads the
 * resource into a straight-alpha Image, optionally resamples each square on its own, then
 * premultiplies the result into a new DIB. LoadForSize chooses which resource to load. Draw and
 * CopyPicture read one square out by index. CreateBlank and SetIconOnWhite paint program pictures
 * straight into the DIB bits.
 */
#include "common/image_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/dib_section.h"
#include "core/image/image.h"
#include "core/image/resample.h"

namespace cv::win {

namespace {

// The strip's pixels, top-down with straight alpha, as the resource holds them.
std::optional<Image> ReadStripResource(UINT resource_id) {
  // LR_CREATEDIBSECTION keeps the resource's own bit depth and makes its pixels readable through
  // bmBits. Only 32-bit resources are accepted below.
  HBITMAP source = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!source) return std::nullopt;
  DIBSECTION ds{};
  std::optional<Image> out;
  if (GetObjectW(source, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBitsPixel == 32 && ds.dsBm.bmBits) {
    const int w = ds.dsBm.bmWidth;
    const int h = ds.dsBm.bmHeight;
    // A positive biHeight means rows are stored bottom-up, so image row y is read from stored row
    // h - 1 - y.
    const bool bottom_up = ds.dsBmih.biHeight > 0;
    if (auto image = Image::Create(w, h, PixelFormat::kBgra32); image.ok()) {
      const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
      for (int y = 0; y < h; ++y) {
        const int from = bottom_up ? h - 1 - y : y;
        std::memcpy(image->row(y), bits + static_cast<size_t>(ds.dsBm.bmWidthBytes) * from, static_cast<size_t>(w) * 4);
      }
      out = std::move(*image);
    }
  }
  DeleteObject(source);
  return out;
}

// Each square image of the strip resampled on its own, so that neighbours never bleed into it.
std::optional<Image> ResampleStrip(const Image& strip, int count, int size) {
  const int from = strip.height();
  auto out = Image::Create(size * count, size, PixelFormat::kBgra32);
  if (!out.ok()) return std::nullopt;
  // Lanczos3 is used when shrinking and Lanczos1 otherwise. For a 32-pixel strip, a target of 24
  // takes Lanczos3 and a target of 40 takes Lanczos1.
  const ResampleFilter filter = size < from ? ResampleFilter::kLanczos3 : ResampleFilter::kLanczos1;
  for (int i = 0; i < count; ++i) {
    // Square i covers source columns i × from up to i × from + from - 1.
    auto one = Resample(strip.view(Rect{i * from, 0, from, from}), size, size, filter);
    if (!one.ok()) return std::nullopt;
    for (int y = 0; y < size; ++y) {
      std::memcpy(out->row(y) + static_cast<size_t>(i) * size * 4, one->row(y), static_cast<size_t>(size) * 4);
    }
  }
  return std::move(*out);
}

}  // namespace

ImageStrip::~ImageStrip() {
  if (bitmap_) DeleteObject(bitmap_);
}

bool ImageStrip::Load(UINT resource_id, int size) {
  std::optional<Image> strip = ReadStripResource(resource_id);
  // The strip must be at least one square wide. When the width is not a multiple of the height the
  // leftover columns are ignored, so 100 × 32 gives 3 images.
  if (!strip || strip->height() <= 0 || strip->width() < strip->height()) return false;
  const int count = strip->width() / strip->height();
  if (size > 0 && size != strip->height()) {
    if (size > 256) return false;
    strip = ResampleStrip(*strip, count, size);
    if (!strip) return false;
  }
  void* bits = nullptr;
  // After resampling, strip->height() equals size, so the DIB is size × count pixels wide.
  HBITMAP bitmap = CreateTopDownDib(strip->height() * count, strip->height(), &bits);
  if (!bitmap) return false;
  // AlphaBlend wants premultiplied pixels; the resource keeps straight alpha.
  for (int y = 0; y < strip->height(); ++y) {
    const uint8_t* from = strip->row(y);
    // The DIB's stride is width × 4 with no padding, because 32-bit rows are always DWORD-aligned.
    uint8_t* to = static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * strip->height() * count * 4;
    for (int x = 0; x < strip->height() * count; ++x) {
      const unsigned a = from[x * 4 + 3];
      // For example, a red of 255 at alpha 128 becomes 255 × 128 / 255 = 128.
      to[x * 4 + 0] = static_cast<uint8_t>(from[x * 4 + 0] * a / 255);
      to[x * 4 + 1] = static_cast<uint8_t>(from[x * 4 + 1] * a / 255);
      to[x * 4 + 2] = static_cast<uint8_t>(from[x * 4 + 2] * a / 255);
      to[x * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  // The old bitmap is deleted only after the new one is complete, so a failed Load leaves the
  // strip as it was.
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = bitmap;
  size_ = strip->height();
  count_ = count;
  return true;
}

bool ImageStrip::LoadForSize(std::initializer_list<StripSource> sources, int size) {
  // Shrinking keeps a picture sharper than enlarging it does.
  const StripSource* best = nullptr;
  for (const StripSource& s : sources) {
    if (!best) {
      best = &s;
      continue;
    }
    const bool fits = s.size >= size;
    const bool best_fits = best->size >= size;
    // A source that fits beats one that does not. Among fitting sources the smaller wins, and
    // among the others the bigger wins. For size 24 with sources 16, 32 and 48 the 32 is chosen;
    // for size 64 the 48 is chosen.
    if (fits != best_fits ? fits : (fits ? s.size < best->size : s.size > best->size)) best = &s;
  }
  // An empty list loads nothing and returns false.
  return best && Load(best->resource_id, size);
}

void ImageStrip::Draw(HDC dc, int index, int x, int y, bool disabled) const {
  if (!bitmap_ || index < 0 || index >= count_) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap_);
  // A constant alpha of 90 out of 255 fades disabled pictures to about a third, on top of each
  // pixel's own alpha, which AC_SRC_ALPHA applies.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<BYTE>(disabled ? 90 : 255), AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, size_, size_, mem, index * size_, 0, size_, size_, bf);
  SelectObject(mem, old);
  DeleteDC(mem);
}

HBITMAP ImageStrip::CopyPicture(int index) const {
  if (!bitmap_ || index < 0 || index >= count_) return nullptr;
  void* bits = nullptr;
  HBITMAP out = CreateTopDownDib(size_, size_, &bits);
  if (!out) return nullptr;
  // The new DIB starts fully transparent before the square is copied over it.
  std::memset(bits, 0, static_cast<size_t>(size_) * size_ * 4);
  HDC screen = GetDC(nullptr);
  HDC dst = CreateCompatibleDC(screen);
  HDC src = CreateCompatibleDC(screen);
  HGDIOBJ old_dst = SelectObject(dst, out);
  HGDIOBJ old_src = SelectObject(src, bitmap_);
  // Copying between two 32-bit DIB sections moves all four bytes of each pixel, so the copy stays
  // premultiplied.
  BitBlt(dst, 0, 0, size_, size_, src, index * size_, 0, SRCCOPY);
  SelectObject(src, old_src);
  SelectObject(dst, old_dst);
  DeleteDC(src);
  DeleteDC(dst);
  ReleaseDC(nullptr, screen);
  return out;
}

bool ImageStrip::CreateBlank(int size, int count) {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  size_ = 0;
  count_ = 0;
  // The old bitmap is already gone when the limits are checked, so a rejected call leaves an empty
  // strip.
  if (size <= 0 || size > 256 || count <= 0 || count > 1024) return false;
  void* bits = nullptr;
  bitmap_ = CreateTopDownDib(size * count, size, &bits);
  if (!bitmap_) return false;
  std::memset(bits, 0, static_cast<size_t>(size) * size * count * 4);
  size_ = size;
  count_ = count;
  return true;
}

void ImageStrip::SetIconOnWhite(int index, HICON icon) {
  if (!bitmap_ || index < 0 || index >= count_) return;
  DIBSECTION ds{};
  if (GetObjectW(bitmap_, sizeof(ds), &ds) != sizeof(ds) || !ds.dsBm.bmBits) return;
  auto* px = static_cast<uint8_t*>(ds.dsBm.bmBits);
  const size_t stride = static_cast<size_t>(ds.dsBm.bmWidthBytes);
  const int left = index * size_;
  // The corner radius is a fifth of the side, at least 2: 5 for a side of 25, 6.4 for a side of
  // 32.
  const double radius = std::max(2.0, size_ / 5.0);
  // Coverage of the rounded rectangle and whether a pixel lies on its edge, from the distance to
  // the rectangle shrunk by the radius.
  const auto shape = [&](int x, int y, double* coverage, bool* edge) {
    // Clamping the pixel centre into the rectangle shrunk by the radius gives the nearest inner
    // point, and d grows towards every border. At size 32, pixel (0,16) gets d = 5.9, full
    // coverage and edge set; pixel (0,0) gets d ≈ 8.34 and coverage 0.
    const double cx = std::clamp(x + 0.5, radius, size_ - radius);
    const double cy = std::clamp(y + 0.5, radius, size_ - radius);
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    *coverage = std::clamp(radius + 0.5 - d, 0.0, 1.0);
    *edge = d > radius - 1.2;
  };
  const auto paint_frame = [&](bool only_outside) {
    for (int y = 0; y < size_; ++y) {
      for (int x = 0; x < size_; ++x) {
        double coverage = 0;
        bool edge = false;
        shape(x, y, &coverage, &edge);
        if (only_outside && !edge) continue;
        // White inside, a soft grey edge so the picture stands out on a white menu.
        const uint8_t level = edge ? 178 : 255;
        const auto a = static_cast<uint8_t>(std::lround(coverage * 255));
        uint8_t* p = px + stride * y + static_cast<size_t>(left + x) * 4;
        // The grey level is premultiplied by the coverage, like every other pixel of the strip.
        p[0] = p[1] = p[2] = static_cast<uint8_t>(level * a / 255);
        p[3] = a;
      }
    }
  };
  paint_frame(false);
  if (!icon) return;
  // The inset is an eighth of the side, at least 2, so 4 pixels for a side of 32. The icon is
  // drawn inside it, clear of the frame's edge.
  const int inset = std::max(2, size_ / 8);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bitmap_);
  DrawIconEx(mem, left + inset, inset, icon, size_ - 2 * inset, size_ - 2 * inset, 0, nullptr, DI_NORMAL);
  // GdiFlush makes GDI finish writing into the DIB before its bits are touched directly below.
  GdiFlush();
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // GDI leaves the alpha bytes of what it drew undefined: the inside is opaque, the edge is drawn
  // again over anything that spilled.
  for (int y = inset; y < size_ - inset; ++y) {
    for (int x = inset; x < size_ - inset; ++x) px[stride * y + static_cast<size_t>(left + x) * 4 + 3] = 255;
  }
  // Repainting only the edge pixels restores the frame's grey border and transparent corners over
  // anything the icon drew there.
  paint_frame(true);
}

}  // namespace cv::win
