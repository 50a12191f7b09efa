#include "common/clipboard_picture.h"

#include <cstring>
#include <span>

#include "core/image/bmp_codec.h"
#include "core/image/stream.h"

namespace cv::win {

namespace {

// The largest metafile drawn: a frame of metres would otherwise ask for gigabytes (the drawing
// surface and the picture together take 7 bytes a pixel, which the 32-bit program must afford).
constexpr int kMaxMetafileSide = 16384;
constexpr long long kMaxMetafilePixels = 40'000'000;

std::optional<Image> ReadDib() {
  std::optional<Image> picture;
  if (HGLOBAL data = GetClipboardData(CF_DIB)) {
    const size_t size = GlobalSize(data);
    if (const void* bytes = GlobalLock(data)) {
      SpanStream stream(std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), size));
      if (auto image = DecodeDib(stream)) picture = std::move(*image);
      GlobalUnlock(data);
    }
  }
  return picture;
}

}  // namespace

bool ClipboardHasPicture() {
  return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP) ||
         IsClipboardFormatAvailable(CF_METAFILEPICT) || IsClipboardFormatAvailable(CF_ENHMETAFILE);
}

std::optional<Image> RenderEnhancedMetafile(HENHMETAFILE metafile) {
  ENHMETAHEADER header{};
  if (!metafile || !GetEnhMetaFileHeader(metafile, sizeof(header), &header)) return std::nullopt;
  HDC screen = GetDC(nullptr);
  const int dpi_x = GetDeviceCaps(screen, LOGPIXELSX);
  const int dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The frame is inclusive, in hundredths of a millimetre; 2540 of them make an inch.
  const long long frame_w = static_cast<long long>(header.rclFrame.right) - header.rclFrame.left;
  const long long frame_h = static_cast<long long>(header.rclFrame.bottom) - header.rclFrame.top;
  long long width = (frame_w * dpi_x + 1270) / 2540;
  long long height = (frame_h * dpi_y + 1270) / 2540;
  if (width <= 0 || height <= 0) {
    // No frame: the bounds of what it draws, in the recording device's pixels.
    width = static_cast<long long>(header.rclBounds.right) - header.rclBounds.left + 1;
    height = static_cast<long long>(header.rclBounds.bottom) - header.rclBounds.top + 1;
  }
  if (width <= 0 || height <= 0 || width > kMaxMetafileSide || height > kMaxMetafileSide ||
      width * height > kMaxMetafilePixels) {
    return std::nullopt;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  auto image = Image::Create(w, h, PixelFormat::kBgr24);
  if (!image) return std::nullopt;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down, rows in the image's order
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return std::nullopt;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  RECT area{0, 0, w, h};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const bool drawn = PlayEnhMetaFile(dc, metafile, &area) != FALSE;
  GdiFlush();
  if (drawn) {
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < h; ++y) {
      const uint8_t* in = src + static_cast<size_t>(y) * w * 4;
      uint8_t* out = image->row(y);
      for (int x = 0; x < w; ++x) std::memcpy(out + x * 3, in + x * 4, 3);
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
  if (!drawn) return std::nullopt;
  image->set_resolution(Resolution{static_cast<double>(dpi_x), static_cast<double>(dpi_y)});
  return std::move(*image);
}

std::optional<Image> ReadClipboardPicture(HWND owner) {
  if (!ClipboardHasPicture() || !OpenClipboard(owner)) return std::nullopt;
  // A bitmap comes as a DIB (the system converts a plain bitmap), a metafile picture as an
  // enhanced metafile.
  std::optional<Image> picture;
  if (IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP)) picture = ReadDib();
  if (!picture && (IsClipboardFormatAvailable(CF_ENHMETAFILE) || IsClipboardFormatAvailable(CF_METAFILEPICT))) {
    picture = RenderEnhancedMetafile(static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE)));
  }
  CloseClipboard();
  return picture;
}

}  // namespace cv::win
