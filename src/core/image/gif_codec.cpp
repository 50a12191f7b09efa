/*
 * Adapts giflib to the program's Stream and Image types. Decoding walks records until the first
 * image descriptor, remembering the transparent index from the latest graphics control extension.
 * ReadFrame then paints that frame onto an indexed canvas filled with a backdrop colour. Encoding
 * reduces the image to a palette when needed and pads the palette to a power of two. It then
 * writes the screen descriptor, an optional transparency extension, one image descriptor and the
 * rows, and always closes the encoder.
 */
#include "core/image/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/image/codec_internal.h"
#include "core/image/quantize.h"

namespace cv {

namespace {

int ReadFn(GifFileType* gif, GifByteType* buffer, int n) {
  auto* s = static_cast<Stream*>(gif->UserData);
  // A read that returns fewer bytes than asked is how the stream's end or failure reaches giflib;
  // a nonpositive request reads nothing.
  return n > 0 ? static_cast<int>(s->Read(buffer, static_cast<size_t>(n))) : 0;
}

int WriteFn(GifFileType* gif, const GifByteType* data, int n) {
  auto* s = static_cast<Stream*>(gif->UserData);
  // All or nothing: the full count on success, 0 otherwise.
  return n > 0 && s->Write(data, static_cast<size_t>(n)) ? n : 0;
}

std::string Reason(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text ? text : "cannot decode");
}

// Closes the decoder however decoding ends.
struct GifReader {
  GifFileType* gif = nullptr;
  // Runs on every return path, including errors, so the decoder is closed once; its close error is
  // ignored.
  ~GifReader() {
    int err = 0;
    if (gif) DGifCloseFile(gif, &err);
  }
};

Result<Image> ReadFrame(GifFileType* gif, int transparent, const DecodeOptions& options) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(Reason(gif->Error));
  const GifImageDesc& d = gif->Image;
  if (d.Left < 0 || d.Top < 0 || d.Width <= 0 || d.Height <= 0) return Fail("GIF: bad frame size");
  // A logical screen smaller than the frame (often 0 x 0 in broken files) grows to hold it.
  const int64_t width = std::max<int64_t>(gif->SWidth, int64_t{d.Left} + d.Width);
  // For example, a 0 x 0 screen and a frame at left 10 that is 20 wide gives width 30; the 64-bit
  // sums cannot overflow.
  const int64_t height = std::max<int64_t>(gif->SHeight, int64_t{d.Top} + d.Height);
  if (Status s = detail::CheckDecodeSize(width, height, options.max_pixels); !s) return Error{"GIF: " + s.error()};

  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  Palette palette;
  if (map && map->ColorCount > 0 && map->Colors) {
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
      palette.push_back(Bgra{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 255});
    }
  } else {
    palette = GrayPalette(256);  // no colour table at all: show the indices as grey levels
  }
  const int count = static_cast<int>(palette.size());
  // A transparent index past the palette is dropped: index 200 with a 16-entry palette becomes -1.
  if (transparent >= count) transparent = -1;
  if (transparent >= 0) palette[transparent].a = 0;
  // The fill outside the frame is the transparent index, else the screen background if it names an
  // entry, else 0.
  const int backdrop = transparent >= 0 ? transparent
                       : (gif->SBackGroundColor >= 0 && gif->SBackGroundColor < count) ? gif->SBackGroundColor
                                                                                       : 0;
  auto img = Image::Create(static_cast<int>(width), static_cast<int>(height), PixelFormat::kIndexed8,
                           options.max_pixels);
  if (!img) return Error{"GIF: " + img.error()};
  img->set_palette(std::move(palette));
  for (int y = 0; y < img->height(); ++y) std::fill_n(img->row(y), img->width(), uint8_t(backdrop));

  std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
  auto read_row = [&](int y) -> bool {
    if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
    uint8_t* out = img->row(d.Top + y) + d.Left;
    // Indices past the palette become 0, so every stored pixel names an entry.
    for (int x = 0; x < d.Width; ++x) out[x] = line[x] < count ? line[x] : 0;
    return true;
  };
  if (d.Interlace) {
    // The four passes deliver rows 0, 8, 16, ..., then 4, 12, ..., then 2, 6, ..., then the odd
    // rows. read_row takes the logical row, so each row lands in place.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) {
        if (!read_row(y)) return Fail("GIF: truncated image data");
      }
    }
  } else {
    for (int y = 0; y < d.Height; ++y) {
      if (!read_row(y)) return Fail("GIF: truncated image data");
    }
  }
  return img;
}

// Returns the smallest depth of at least 1 with 2^bits >= colors: 2 gives 1, 3 gives 2, 17 gives
// 5, and 256 gives 8.
int BitsFor(int colors) {
  int bits = 1;
  while ((1 << bits) < colors) ++bits;
  return bits;
}

}  // namespace

Result<Image> DecodeGif(Stream& in, const DecodeOptions& options) {
  int err = 0;
  GifReader reader;
  reader.gif = DGifOpen(&in, ReadFn, &err);
  if (!reader.gif) return Fail(Reason(err));
  GifFileType* gif = reader.gif;
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Fail(Reason(gif->Error));
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE:
        return ReadFrame(gif, transparent, options);
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return Fail(Reason(gif->Error));
        // In a graphics control block, ext[0] is its length, bit 0 of ext[1] flags transparency,
        // and ext[4] holds the index. Each such block replaces the last, and one without the flag
        // clears it.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
          transparent = (ext[1] & 0x01) ? ext[4] : -1;
        }
        // The extension's remaining sub-blocks must be consumed before the next record type can be
        // read.
        while (ext) {
          if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return Fail(Reason(gif->Error));
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:
        return Fail("GIF: the file holds no image");
      default:
        break;
    }
  }
}

Status EncodeGif(ConstImageView image, const GifOptions& options, Stream& out) {
  if (image.empty()) return Fail("nothing to write");
  if (image.width() > 65535 || image.height() > 65535) return Fail("GIF: image too large");
  const int colors = std::clamp(options.colors, 2, 256);
  Image reduced;
  ConstImageView v = image;
  // Colours are reduced unless the image is already indexed with a non-empty palette of at most
  // `colors` entries.
  if (v.format() != PixelFormat::kIndexed8 || static_cast<int>(v.palette().size()) > colors ||
      v.palette().empty()) {
    auto q = Quantize(image, QuantizeOptions{colors, options.dither});
    if (!q) return Error{q.error()};
    reduced = std::move(*q);
    v = reduced.view();
  }
  const Palette& pal = v.palette();
  const int bits = BitsFor(static_cast<int>(pal.size()));
  // The colour table gets 2^bits entries, with black padding past the palette, so a 20-entry
  // palette is written as 32.
  std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
  int transparent = -1;
  for (size_t i = 0; i < pal.size(); ++i) {
    colours[i] = GifColorType{pal[i].r, pal[i].g, pal[i].b};
    // Only the first entry with alpha below 128 becomes the transparent index.
    if (transparent < 0 && pal[i].a < 128) transparent = static_cast<int>(i);
  }
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  if (!map) return Fail("out of memory");

  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteFn, &err);
  if (!gif) {
    GifFreeMapObject(map);
    return Fail(Reason(err));
  }
  EGifSetGifVersion(gif, transparent >= 0);
  bool ok = EGifPutScreenDesc(gif, v.width(), v.height(), bits, 0, map) != GIF_ERROR;
  GifFreeMapObject(map);
  if (ok && transparent >= 0) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) != GIF_ERROR;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, v.width(), v.height(), false, nullptr) != GIF_ERROR;
  std::vector<GifPixelType> line(static_cast<size_t>(v.width()));
  for (int y = 0; ok && y < v.height(); ++y) {
    // Rows are copied because EGifPutLine takes a non-const buffer.
    std::copy_n(v.row(y), v.width(), line.data());
    ok = EGifPutLine(gif, line.data(), v.width()) != GIF_ERROR;
  }
  // The error is read before EGifCloseFile, which frees the encoder; the close runs even after a
  // failed write.
  const int put_error = gif->Error;
  const bool closed = EGifCloseFile(gif, &err) != GIF_ERROR;
  if (!ok) return Fail(Reason(put_error));
  if (!closed) return Fail(Reason(err));
  return {};
}

}  // namespace cv
