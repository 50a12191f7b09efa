#include "common/image_strip.h"

#include <cstdint>
#include <cstring>

namespace cv::win {

ImageStrip::~ImageStrip() {
  if (bitmap_) DeleteObject(bitmap_);
}

bool ImageStrip::Load(UINT resource_id) {
  HBITMAP source = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!source) return false;
  DIBSECTION ds{};
  if (GetObjectW(source, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits) {
    DeleteObject(source);
    return false;
  }
  const int w = ds.dsBm.bmWidth;
  const int h = ds.dsBm.bmHeight;
  // AlphaBlend wants premultiplied pixels; the resource keeps straight alpha.
  auto* px = static_cast<uint8_t*>(ds.dsBm.bmBits);
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = px + i * 4;
    const unsigned a = p[3];
    p[0] = static_cast<uint8_t>(p[0] * a / 255);
    p[1] = static_cast<uint8_t>(p[1] * a / 255);
    p[2] = static_cast<uint8_t>(p[2] * a / 255);
  }
  bitmap_ = source;
  size_ = h;
  count_ = h > 0 ? w / h : 0;
  return count_ > 0;
}

void ImageStrip::Draw(HDC dc, int index, int x, int y, bool disabled) const {
  if (!bitmap_ || index < 0 || index >= count_) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap_);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<BYTE>(disabled ? 90 : 255), AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, size_, size_, mem, index * size_, 0, size_, size_, bf);
  SelectObject(mem, old);
  DeleteDC(mem);
}

HBITMAP ImageStrip::MakeMenuBitmap(int index) const {
  if (!bitmap_ || index < 0 || index >= count_) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size_;
  bi.bmiHeader.biHeight = -size_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP out = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!out) return nullptr;
  std::memset(bits, 0, static_cast<size_t>(size_) * size_ * 4);
  HDC screen = GetDC(nullptr);
  HDC dst = CreateCompatibleDC(screen);
  HDC src = CreateCompatibleDC(screen);
  HGDIOBJ old_dst = SelectObject(dst, out);
  HGDIOBJ old_src = SelectObject(src, bitmap_);
  BitBlt(dst, 0, 0, size_, size_, src, index * size_, 0, SRCCOPY);
  SelectObject(src, old_src);
  SelectObject(dst, old_dst);
  DeleteDC(src);
  DeleteDC(dst);
  ReleaseDC(nullptr, screen);
  return out;
}

}  // namespace cv::win
