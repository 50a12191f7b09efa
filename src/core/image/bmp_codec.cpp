/*
 * Reads and writes Windows bitmaps, both as files and as packed DIBs without the file header.
 * DecodeBmp reads the file header for the pixel offset and DecodeDib passes 0; both hand over to
 * DecodeDibBody, which parses the info header, checks depth and compression, reads the palette,
 * seeks to the pixels and unpacks either RLE codes or padded rows. Writing goes through
 * WriteBitmap, which prepares an opaque view, lets LayoutOf choose bits, palette and offsets, then
 * writes the headers, palette and rows from the bottom up. DibSize uses the same LayoutOf on the
 * format and palette alone, without preparing pixels.
 */
#include "core/image/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/image/codec_internal.h"

namespace cv {

namespace {

using detail::ByteReader;
using detail::ByteWriter;

// Compression codes as the info header stores them; any other value, such as 4 and 5, falls to the
// unsupported case.
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

// shift counts the zero bits below the mask and bits the run of ones just above them: 0x03E0 gives
// shift 5 and bits 5, and 0x7C00 gives shift 10 and bits 5.
Channel MakeChannel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (!mask) return c;
  c.shift = std::countr_zero(mask);
  c.bits = std::countr_one(mask >> c.shift);
  return c;
}

inline uint8_t Extract(uint32_t px, const Channel& c) {
  if (c.bits == 0) return 0;  // a channel without mask bits
  const uint32_t v = (px & c.mask) >> c.shift;
  // Channels of 8 bits or more keep their top 8 bits; narrower ones are stretched to 0..255, so a
  // 5-bit 16 gives 16 * 255 / 31 = 131 and 31 gives 255.
  if (c.bits >= 8) return static_cast<uint8_t>(v >> (c.bits - 8));
  const uint32_t max = (1u << c.bits) - 1;
  return static_cast<uint8_t>((v & max) * 255 / max);
}

struct Header {
  int64_t width = 0, height = 0;
  bool top_down = false;
  int bpp = 0;
  uint32_t compression = kBiRgb;
  uint32_t colors_used = 0;
  int32_t xppm = 0, yppm = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  bool has_masks = false;
  bool core = false;       // OS/2 1.x header: 3-byte palette entries
  uint32_t header_size = 0;
};

Error Truncated() { return Fail("BMP: truncated data"); }

// Reads RLE4/RLE8 data into an indexed image; pixels the data skips stay 0.
Status DecodeRle(ByteReader& r, Image& img, bool four_bit) {
  const int w = img.width(), h = img.height();
  int x = 0, y = 0;  // y counts from the bottom row
  auto put = [&](uint8_t v) {
    // y counts from the bottom, so it maps to row h - 1 - y; pixels outside the image are not
    // stored, yet x still advances so the data stays in step.
    if (x < w && y < h) img.row(h - 1 - y)[x] = v;
    ++x;
  };
  // Decoding ends at the end-of-bitmap code or once y reaches the last row; data without an end
  // code is still accepted.
  while (y < h) {
    const uint8_t count = r.U8();
    const uint8_t value = r.U8();
    if (r.failed()) return Truncated();
    if (count > 0) {
      // A run repeats one byte; in RLE4 it alternates the byte's high and low nibble, high first,
      // so count 5 with value 0x12 gives 1 2 1 2 1.
      for (int i = 0; i < count; ++i) put(four_bit ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0, ++y;
        break;
      case 1:  // end of bitmap
        return {};
      case 2: {  // move right and up
        const uint8_t dx = r.U8(), dy = r.U8();
        if (r.failed()) return Truncated();
        // A delta may move past the image; later pixels are then dropped by put's bounds test.
        x += dx, y += dy;
        break;
      }
      default: {  // literal pixels, padded to a 16-bit boundary
        const int n = value;
        // Literal data is padded to an even byte count: 5 eight-bit pixels take 5 bytes and need
        // one pad byte, 3 four-bit pixels take 2 and need none.
        const int bytes = four_bit ? (n + 1) / 2 : n;
        uint8_t b = 0;
        for (int i = 0; i < n; ++i) {
          if (!four_bit) {
            put(r.U8());
          } else {
            if ((i & 1) == 0) b = r.U8();
            put((i & 1) ? (b & 0x0F) : (b >> 4));
          }
        }
        if (bytes & 1) r.U8();
        if (r.failed()) return Truncated();
        break;
      }
    }
  }
  return {};
}

}  // namespace

namespace {

// Everything after the file header: the info header, masks, palette and pixels. `pixel_offset` is
// the file header's offset of the pixels from `start` (0 when there is no file header: the pixels
// follow the palette, as in a clipboard DIB).
Result<Image> DecodeDibBody(Stream& in, ByteReader& r, int64_t start, uint32_t pixel_offset,
                            const DecodeOptions& options) {
  Header h;
  // The header size picks the layout: 12 is the OS/2 core header, 16 to 1024 the info header
  // family read only as far as it reaches, and any other size is refused.
  h.header_size = r.U32();
  if (r.failed()) return Truncated();
  if (h.header_size == 12) {
    h.core = true;
    h.width = r.U16();
    // The core height is signed, so a negative one marks top-down rows; its width field is read
    // unsigned. The U16 skipped before the bit depth is the plane count.
    h.height = static_cast<int16_t>(r.U16());
    r.U16();
    h.bpp = r.U16();
  } else if (h.header_size >= 16 && h.header_size <= 1024) {
    h.width = r.I32();
    h.height = r.I32();
    r.U16();
    h.bpp = r.U16();
    // OS/2 2.x headers may stop after these fields; the rest counts as zero.
    uint8_t rest[1024 - 16] = {};
    // The rest of the header goes into a zeroed buffer, and u32 reads offsets counted from header
    // byte 16, giving zero for any field past header_size: compression at 0, resolution at 8 and
    // 12, colours used at 16, masks at 24 to 32, alpha mask at 36.
    if (!r.Bytes(rest, h.header_size - 16)) return Truncated();
    auto u32 = [&](size_t at) -> uint32_t {
      return at + 4 <= h.header_size - 16 ? rest[at] | (rest[at + 1] << 8) | (rest[at + 2] << 16) | (uint32_t(rest[at + 3]) << 24) : 0;
    };
    h.compression = u32(0);
    h.xppm = static_cast<int32_t>(u32(8));
    h.yppm = static_cast<int32_t>(u32(12));
    h.colors_used = u32(16);
    // Headers of 52 bytes or more carry the colour masks themselves, and those of 56 or more the
    // alpha mask as well.
    if (h.header_size >= 52) {
      for (int i = 0; i < 3; ++i) h.masks[i] = u32(24 + 4 * i);
      h.has_masks = true;
    }
    if (h.header_size >= 56) h.masks[3] = u32(36);
    // Old OS/2 2.x files use compression 3 and 4 for Huffman and RLE24, which nobody writes.
    if (h.header_size == 64 && h.compression >= 3) return Fail("BMP: unsupported OS/2 compression");
    // A 40-byte header with bit fields is followed by the masks as separate words; reading them
    // moves r.consumed() past them, which places the pixels right after them when there is no file
    // header.
    if ((h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) && h.header_size == 40) {
      for (int i = 0; i < 3; ++i) h.masks[i] = r.U32();
      if (h.compression == kBiAlphaBitfields) h.masks[3] = r.U32();
      h.has_masks = true;
    }
  } else {
    return Fail("BMP: unknown header");
  }
  // One failure check covers every read above.
  if (r.failed()) return Truncated();

  // A negative height marks rows stored top-down; from here on the height is positive.
  if (h.height < 0) {
    h.top_down = true;
    h.height = -h.height;
  }
  switch (h.compression) {
    case kBiRgb:
      if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32) {
        return Fail("BMP: unsupported bit depth");
      }
      break;
    case kBiRle8:
    case kBiRle4:
      // RLE data must use its own bit depth and run bottom-up, as DecodeRle counts rows from the
      // bottom.
      if (h.bpp != (h.compression == kBiRle8 ? 8 : 4)) return Fail("BMP: RLE with a wrong bit depth");
      if (h.top_down) return Fail("BMP: top-down RLE bitmap");
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (h.bpp != 16 && h.bpp != 32) return Fail("BMP: bit fields need 16 or 32 bits");
      break;
    default:
      return Fail("BMP: unsupported compression");
  }
  // The dimensions are checked against the pixel limit before anything is allocated.
  if (Status s = detail::CheckDecodeSize(h.width, h.height, options.max_pixels); !s) return Error{"BMP: " + s.error()};

  // Palette.
  Palette palette;
  if (h.bpp <= 8) {
    const uint32_t entries = 1u << h.bpp;
    // colors_used limits the stored entries only when smaller than 2^bpp; the rest stay opaque
    // black, so every index a pixel can hold has an entry. With 8 bits and colors_used 16, 16
    // entries of 256 are read.
    uint32_t n = h.colors_used && h.colors_used < entries ? h.colors_used : entries;
    palette.assign(entries, Bgra{0, 0, 0, 255});
    for (uint32_t i = 0; i < n; ++i) {
      palette[i].b = r.U8(), palette[i].g = r.U8(), palette[i].r = r.U8();
      // Core headers store 3 bytes per entry, the others a fourth reserved byte, which is skipped.
      if (!h.core) r.U8();
    }
    if (r.failed()) return Truncated();
  }

  const int w = static_cast<int>(h.width), ht = static_cast<int>(h.height);
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, so (240 + 31) / 32 * 4 = 32
  // bytes.
  const uint64_t row_bytes = ((uint64_t(w) * h.bpp + 31) / 32) * 4;
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  const uint64_t here = r.consumed();
  // The pixels start at the file header's offset but never before what has been read, so an offset
  // of 0 or one that is too small means right after the palette and masks.
  const uint64_t data_at = pixel_offset >= here ? pixel_offset : here;
  if (!rle) {
    const int64_t size = in.Size();
    // The whole uncompressed block must fit in the stream before the image is allocated; a
    // negative size skips this test and leaves the row reads to catch short data.
    if (size >= 0 && uint64_t(size - start) < data_at + row_bytes * uint64_t(ht)) return Truncated();
  }
  if (!r.SeekTo(start, data_at)) return Truncated();

  PixelFormat format = PixelFormat::kBgr24;
  Channel ch[4];
  bool alpha = false;
  if (h.bpp <= 8) {
    format = PixelFormat::kIndexed8;
  } else if (h.bpp == 16 || h.bpp == 32) {
    uint32_t m[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    // With no masks, or with plain compression, 16 bits mean 5-5-5 and 32 bits the low three
    // bytes, and any masks in the header are ignored.
    if (!h.has_masks || h.compression == kBiRgb) {
      if (h.bpp == 16) m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F;
      else m[0] = 0xFF0000, m[1] = 0x00FF00, m[2] = 0x0000FF;
      // Plain 32-bit bitmaps leave the fourth byte undefined (Windows ignores it).
      m[3] = 0;
    }
    if (h.bpp == 16) {
      // A 16-bit pixel is built from two bytes only, so higher mask bits are cleared.
      for (uint32_t& mask : m) mask &= 0xFFFF;
    }
    for (int i = 0; i < 4; ++i) ch[i] = MakeChannel(m[i]);
    // Only a non-empty alpha mask gives kBgra32; otherwise 16 and 32 bits decode to kBgr24, like
    // 24 bits.
    alpha = ch[3].bits > 0;
    if (alpha) format = PixelFormat::kBgra32;
  }
  auto img = Image::Create(w, ht, format, options.max_pixels);
  if (!img) return Error{"BMP: " + img.error()};
  if (format == PixelFormat::kIndexed8) img->set_palette(palette);
  // The resolution is kept only when both values are positive.
  if (h.xppm > 0 && h.yppm > 0) {
    img->set_resolution(Resolution{detail::DpiFromDotsPerMeter(uint32_t(h.xppm)), detail::DpiFromDotsPerMeter(uint32_t(h.yppm))});
  }

  if (rle) {
    if (Status s = DecodeRle(r, *img, h.compression == kBiRle4); !s) return Error{s.error()};
    return img;
  }

  std::vector<uint8_t> line(static_cast<size_t>(row_bytes));
  bool any_alpha = false;
  for (int i = 0; i < ht; ++i) {
    if (!r.Bytes(line.data(), line.size())) return Truncated();
    // The i-th row read from the file is row i of a top-down image and row ht - 1 - i of a
    // bottom-up one.
    uint8_t* d = img->row(h.top_down ? i : ht - 1 - i);
    const uint8_t* s = line.data();
    switch (h.bpp) {
      case 1:
      case 4:
      case 8: {
        // Pixels are packed from the high bits down: at 4 bits, pixel 0 sits in the high nibble
        // (shift 4) and pixel 1 in the low one (shift 0).
        const int per_byte = 8 / h.bpp;
        const uint8_t mask = static_cast<uint8_t>((1 << h.bpp) - 1);
        for (int x = 0; x < w; ++x) {
          const int shift = 8 - h.bpp * (x % per_byte + 1);
          d[x] = (s[x / per_byte] >> shift) & mask;
        }
        break;
      }
      case 24:
        // 24-bit rows are copied as stored; only the padding at each row's end is left out.
        std::memcpy(d, s, size_t(w) * 3);
        break;
      default: {
        const int bytes = h.bpp / 8;
        const int out = alpha ? 4 : 3;
        for (int x = 0; x < w; ++x, s += bytes, d += out) {
          const uint32_t px = bytes == 2 ? uint32_t(s[0] | (s[1] << 8))
                                         : uint32_t(s[0] | (s[1] << 8) | (s[2] << 16)) | (uint32_t(s[3]) << 24);
          // The masks are ordered red, green, blue, so the output's first byte takes ch[2] and its
          // third ch[0].
          d[0] = Extract(px, ch[2]), d[1] = Extract(px, ch[1]), d[2] = Extract(px, ch[0]);
          if (alpha) {
            d[3] = Extract(px, ch[3]);
            any_alpha |= d[3] != 0;
          }
        }
        break;
      }
    }
  }
  // An alpha mask whose values are all zero is a writer's mistake, not an invisible image.
  if (alpha && !any_alpha) {
    // Every alpha read was zero, so all pixels are made opaque.
    for (int y = 0; y < ht; ++y) {
      uint8_t* p = img->row(y);
      for (int x = 0; x < w; ++x) p[x * 4 + 3] = 255;
    }
  }
  return img;
}

}  // namespace

Result<Image> DecodeBmp(Stream& in, const DecodeOptions& options) {
  // Offsets in the file count from where the stream stood at the start, so a bitmap inside a
  // larger stream decodes too.
  const int64_t start = in.Tell();
  if (start < 0) return Fail("BMP: stream cannot report its position");
  ByteReader r(in);
  if (r.U8() != 'B' || r.U8() != 'M') return Fail("BMP: not a bitmap file");
  // The file size is skipped; the next word is reserved and skipped too.
  r.U32();  // file size: often wrong, never needed
  r.U32();
  const uint32_t pixel_offset = r.U32();
  return DecodeDibBody(in, r, start, pixel_offset, options);
}

Result<Image> DecodeDib(Stream& in, const DecodeOptions& options) {
  const int64_t start = in.Tell();
  if (start < 0) return Fail("BMP: stream cannot report its position");
  ByteReader r(in);
  // No file header, so the pixel offset is 0 and the pixels follow the palette.
  return DecodeDibBody(in, r, start, 0, options);
}

namespace {

// How a prepared image is laid out as a bitmap.
struct BitmapLayout {
  Palette palette;
  int bpp = 24;
  uint64_t row_bytes = 0;
  uint64_t pixel_bytes = 0;
  uint32_t offset = 0;  // from the start of the file header to the pixels
};

Result<BitmapLayout> LayoutOf(PixelFormat format, const Palette& palette, int width, int height,
                              bool eight_bit_palette) {
  // Grey images get a 256-entry grey palette at 8 bits, indexed images keep their palette at the
  // fewest bits that hold it unless eight_bit_palette is set, and every other format is written at
  // 24 bits with no palette. Five colours give 4 bits, and a 10-pixel row then takes (40 + 31) /
  // 32 * 4 = 8 bytes.
  BitmapLayout l;
  if (format == PixelFormat::kGray8) {
    l.palette = GrayPalette(256);
    l.bpp = 8;
  } else if (format == PixelFormat::kIndexed8) {
    l.palette = palette;
    l.bpp = eight_bit_palette ? 8 : l.palette.size() <= 2 ? 1 : l.palette.size() <= 16 ? 4 : 8;
  }
  l.row_bytes = ((uint64_t(width) * l.bpp + 31) / 32) * 4;
  l.pixel_bytes = l.row_bytes * uint64_t(height);
  // 14 bytes of file header, 40 of info header and 4 per palette entry; the file header is counted
  // even when a DIB leaves it out.
  l.offset = 14 + 40 + static_cast<uint32_t>(l.palette.size()) * 4;
  // The file size and offset fields are 32 bits wide, so the whole file must fit in them.
  if (l.offset + l.pixel_bytes > 0xFFFFFFFFu) return Fail("BMP: image too large");
  return l;
}

Status WriteBitmap(ConstImageView image, Stream& out, bool file_header, bool eight_bit_palette = false) {
  if (image.empty()) return Fail("nothing to write");
  auto prepared = detail::PrepareOpaque(image, /*keep_indexed=*/true, /*keep_gray=*/true);
  if (!prepared) return Error{prepared.error()};
  // From here on only the prepared view is written; its format and palette decide the layout.
  const ConstImageView v = prepared->view;
  auto layout = LayoutOf(v.format(), v.palette(), v.width(), v.height(), eight_bit_palette);
  if (!layout) return Error{layout.error()};
  const Palette& palette = layout->palette;
  const int bpp = layout->bpp;
  const uint64_t row_bytes = layout->row_bytes;
  const uint64_t pixel_bytes = layout->pixel_bytes;
  const uint32_t offset = layout->offset;

  ByteWriter wr(out);
  // Only a bitmap file gets the file header; a DIB starts at the info header.
  if (file_header) {
    wr.U8('B'), wr.U8('M');
    wr.U32(static_cast<uint32_t>(offset + pixel_bytes));
    wr.U32(0);
    wr.U32(offset);
  }
  wr.U32(40);
  wr.U32(static_cast<uint32_t>(v.width()));
  // A positive height marks bottom-up rows, the order the loop below writes.
  wr.U32(static_cast<uint32_t>(v.height()));
  wr.U16(1);
  wr.U16(static_cast<uint16_t>(bpp));
  wr.U32(kBiRgb);
  wr.U32(static_cast<uint32_t>(pixel_bytes));
  const Resolution res = v.resolution();
  wr.U32(res.known() ? detail::DotsPerMeterFromDpi(res.x) : 0);
  wr.U32(res.known() ? detail::DotsPerMeterFromDpi(res.y) : 0);
  // Colours used is the palette's size, so readers take exactly the entries written; the next
  // word, important colours, is 0.
  wr.U32(static_cast<uint32_t>(palette.size()));
  wr.U32(0);
  for (const Bgra& c : palette) wr.U8(c.b), wr.U8(c.g), wr.U8(c.r), wr.U8(0);

  std::vector<uint8_t> line(static_cast<size_t>(row_bytes));
  const int in_bpp = BytesPerPixel(v.format());
  // Rows go from the last to the first; each line is zeroed first so the padding and unused low
  // bits are 0.
  for (int y = v.height() - 1; y >= 0; --y) {
    std::fill(line.begin(), line.end(), 0);
    const uint8_t* s = v.row(y);
    if (bpp == 24) {
      // Copies the first three bytes of each pixel, stepping by the source's pixel size.
      for (int x = 0; x < v.width(); ++x, s += in_bpp) std::memcpy(&line[size_t(x) * 3], s, 3);
    } else {
      const int per_byte = 8 / bpp;
      for (int x = 0; x < v.width(); ++x) {
        // The index is cut to bpp bits and placed from the high bits down, the order the decoder
        // reads.
        const int index = s[x] & ((1 << bpp) - 1);
        line[x / per_byte] |= static_cast<uint8_t>(index << (8 - bpp * (x % per_byte + 1)));
      }
    }
    wr.Bytes(line.data(), line.size());
  }
  // A single check after all writes decides the status.
  if (!wr.ok()) return Fail("BMP: cannot write the data");
  return {};
}

}  // namespace

Status EncodeBmp(ConstImageView image, Stream& out) { return WriteBitmap(image, out, true); }
Status EncodeDib(ConstImageView image, Stream& out, bool eight_bit_palette) {
  // The same writer without the file header.
  return WriteBitmap(image, out, false, eight_bit_palette);
}

Result<uint64_t> DibSize(ConstImageView image, bool eight_bit_palette) {
  if (image.empty()) return Fail("nothing to write");
  // The layout needs the prepared format and palette only, not the prepared pixels.
  const PixelFormat f = detail::OpaqueFormat(image, /*keep_indexed=*/true, /*keep_gray=*/true);
  auto layout = LayoutOf(f, image.palette(), image.width(), image.height(), eight_bit_palette);
  if (!layout) return Error{layout.error()};
  // A DIB has no 14-byte file header, so it is taken off the offset before the pixels are added.
  return uint64_t{layout->offset} - 14 + layout->pixel_bytes;
}

}  // namespace cv
