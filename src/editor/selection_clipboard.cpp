/*
 * Reads pictures from the clipboard and puts copies on it. The clipboard is held open by a scoped
 * guard for the whole paste. The paste tries a DIB first, then an enhanced metafile, then an
 * old-style metafile picture. Every block another program supplied is size-capped and copied out
 * before the shared checks in core/selection look at it. Both metafile kinds end in one drawing
 * routine that renders them onto white as a 24-bit image at 96 dpi.
 */
#include "editor/selection_clipboard.h"

#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "core/selection/clipboard_data.h"
#include "output/dispatch.h"

namespace cv::editor {

namespace {

// 600 MiB, the largest clipboard block GlobalBytes will copy.
constexpr size_t kMaxBlockBytes = size_t{600} << 20;

// The clipboard open for reading, closed on every way out.
class OpenedClipboard {
 public:
  // Opens in the constructor and closes in the destructor only if the open succeeded, so every
  // early return in ReadPastePicture closes the clipboard exactly once.
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  bool open() const { return open_; }

 private:
  bool open_;
};

// The bytes of a global memory block, copied out while it is locked.
std::vector<uint8_t> GlobalBytes(HANDLE data) {
  // Empty is the single failure signal: a null handle, a zero or oversized block, a failed lock or
  // a failed allocation all return no bytes.
  std::vector<uint8_t> bytes;
  if (!data) return bytes;
  const size_t size = GlobalSize(data);
  // Nothing a picture of the allowed size needs comes near this; a block that claims more is refused.
  if (size == 0 || size > kMaxBlockBytes) return bytes;
  const void* p = GlobalLock(data);
  if (!p) return bytes;
  try {
    // The block is copied rather than kept locked, so the checks and the decoding run on private
    // memory after the unlock.
    bytes.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  GlobalUnlock(data);
  return bytes;
}

Result<Image> ReadDib() {
  // Any failure in GlobalBytes comes back as the same "no data" error, and only a non-empty copy
  // reaches the decoder.
  const std::vector<uint8_t> bytes = GlobalBytes(GetClipboardData(CF_DIB));
  if (bytes.empty()) return Fail("clipboard bitmap: no data");
  return sel::DecodeClipboardDib(bytes);
}

// Draws an enhanced metafile on white at `size`.
Result<Image> DrawMetafile(HENHMETAFILE metafile, sel::MetafileSize size) {
  auto image = Image::Create(size.width, size.height, PixelFormat::kBgr24);
  if (!image) return Error{image.error()};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.width;
  // A negative height makes the section top-down, so row y of `bits` is row y of the image. At 32
  // bits a row is exactly width * 4 bytes, with no padding to skip.
  info.bmiHeader.biHeight = -size.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return Fail("metafile: no memory to draw it");
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  RECT area{0, 0, size.width, size.height};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const bool drawn = PlayEnhMetaFile(dc, metafile, &area) != FALSE;
  // GDI may batch drawing, so it is flushed before the section's bits are read directly.
  GdiFlush();
  if (drawn) {
    for (int y = 0; y < size.height; ++y) {
      const uint8_t* in = static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * size.width * 4;
      uint8_t* out = image->row(y);
      // Keeps the blue, green and red bytes of each 32-bit pixel and drops the fourth, giving
      // kBgr24.
      for (int x = 0; x < size.width; ++x) std::memcpy(out + x * 3, in + x * 4, 3);
    }
  }
  // The original bitmap is put back into the DC before the DC and the section are deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
  if (!drawn) return Fail("metafile: could not be drawn");
  image->set_resolution(Resolution{96, 96});
  return std::move(*image);
}

Result<Image> ReadEnhancedMetafile(HENHMETAFILE metafile) {
  if (!metafile) return Fail("metafile: no data");
  // A first call with no buffer only asks for the size; the second call must then return exactly
  // that many bytes, or the read is treated as failed.
  const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
  if (size == 0 || size > (256u << 20)) return Fail("metafile: no data or too large");
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return Fail("metafile: no memory to read it");
  }
  if (GetEnhMetaFileBits(metafile, size, bytes.data()) != size) return Fail("metafile: could not be read");
  // The bytes are checked, and the size to draw at is taken from them, before the metafile is
  // played.
  auto drawn_size = sel::CheckEnhancedMetafile(bytes);
  if (!drawn_size) return Error{drawn_size.error()};
  return DrawMetafile(metafile, *drawn_size);
}

Result<Image> ReadMetafilePicture() {
  HANDLE data = GetClipboardData(CF_METAFILEPICT);
  if (!data || GlobalSize(data) < sizeof(METAFILEPICT)) return Fail("metafile picture: no data");
  METAFILEPICT pict{};
  if (const void* p = GlobalLock(data)) {
    // The header is copied out so the block can be unlocked at once. `pict.hMF` belongs to the
    // clipboard and is never deleted here.
    std::memcpy(&pict, p, sizeof(pict));
    GlobalUnlock(data);
  } else {
    return Fail("metafile picture: no data");
  }
  const UINT size = pict.hMF ? GetMetaFileBitsEx(pict.hMF, 0, nullptr) : 0;
  if (size == 0 || size > (64u << 20)) return Fail("metafile picture: no data or too large");
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return Fail("metafile picture: no memory to read it");
  }
  if (GetMetaFileBitsEx(pict.hMF, size, bytes.data()) != size) return Fail("metafile picture: could not be read");
  // Without a physical size the picture is drawn at a screenful's logical size.
  auto drawn_size = sel::CheckMetafilePicture(pict.mm, pict.xExt, pict.yExt, bytes, {640, 480});
  if (!drawn_size) return Error{drawn_size.error()};
  // The old metafile is converted to an enhanced one so it can share DrawMetafile. The
  // METAFILEPICT supplies the mapping mode and extents, and the converted copy is this function's
  // to delete.
  HENHMETAFILE converted = SetWinMetaFileBits(size, bytes.data(), nullptr, &pict);
  if (!converted) return Fail("metafile picture: could not be converted");
  auto image = DrawMetafile(converted, *drawn_size);
  DeleteEnhMetaFile(converted);
  return image;
}

}  // namespace

bool ClipboardOffersPicture() {
  return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP) ||
         IsClipboardFormatAvailable(CF_METAFILEPICT) || IsClipboardFormatAvailable(CF_ENHMETAFILE);
}

Result<Image> ReadPastePicture(HWND owner) {
  OpenedClipboard clipboard(owner);
  if (!clipboard.open()) return Fail("the clipboard is busy");
  // A plain bitmap is also read through CF_DIB, which the system provides from CF_BITMAP, so a
  // bitmap wins over any metafile on offer.
  if (IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP)) return ReadDib();
  if (IsClipboardFormatAvailable(CF_ENHMETAFILE)) {
    return ReadEnhancedMetafile(static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE)));
  }
  if (IsClipboardFormatAvailable(CF_METAFILEPICT)) return ReadMetafilePicture();
  return Fail("no picture on the clipboard");
}

bool PutCopyOnClipboard(HWND owner, ConstImageView bgr, bool reduce_to_256) {
  if (!output::CopyImageToClipboard(owner, bgr)) return false;
  // The 256-colour conversion's outcome is not checked: once the 24-bit copy succeeded, the result
  // is true.
  if (reduce_to_256) output::ConvertClipboardTo256(owner);
  return true;
}

}  // namespace cv::editor
