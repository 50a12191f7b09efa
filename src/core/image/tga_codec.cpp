/*
 * Decodes and encodes Truevision TGA images through the byte reader and writer helpers over a
 * Stream. DecodeTga parses the 18-byte header, checks type and depth, skips the image ID, reads or
 * skips the colour map, then pulls pixels one at a time from PixelReader, which hides whether the
 * data is raw or run-length packed, and places them by the header's origin bits. EncodeTga writes
 * a header, an optional 24- or 32-bit colour map, bottom-up rows through PixelWriter and a TGA 2.0
 * footer, and checks the ByteWriter's state once after everything is written.
 */
#include "core/image/tga_codec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/image/codec_internal.h"

namespace cv {

namespace {

using detail::ByteReader;
using detail::ByteWriter;

Error Truncated() { return Fail("TGA: truncated data"); }

// A 15/16-bit TGA value (A1 R5 G5 B5, little-endian) as B, G, R.
inline void Expand555(uint16_t v, uint8_t* d) {
  // Each 5-bit channel widens to 8 bits by repeating its top bits in the low ones, so 31 becomes
  // 255, 16 becomes 132 and 0 stays 0; the top bit (A1) is ignored.
  const int b = v & 0x1F, g = (v >> 5) & 0x1F, r = (v >> 10) & 0x1F;
  d[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
  d[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
  d[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
}

// Yields the file's pixels one by one, raw or run-length packed (packets may cross rows).
class PixelReader {
 public:
  PixelReader(ByteReader& r, int bytes, bool rle) : r_(r), bytes_(bytes), rle_(rle) {}
  // Writes one pixel of `bytes_` bytes to `out`, false when the data runs out. A packet header
  // byte holds a count in its low seven bits plus one (1 to 128 pixels) and, in its top bit,
  // whether one stored pixel repeats or that many literal pixels follow: 0x83 repeats the next
  // pixel four times, 0x02 introduces three literal pixels.
  bool Next(uint8_t* out) {
    if (!rle_) return r_.Bytes(out, size_t(bytes_));
    if (left_ == 0) {
      const uint8_t head = r_.U8();
      if (r_.failed()) return false;
      left_ = (head & 0x7F) + 1;
      repeat_ = (head & 0x80) != 0;
      // A repeat packet reads its single value once, here, and every later call within the packet
      // copies it.
      if (repeat_ && !r_.Bytes(value_, size_t(bytes_))) return false;
    }
    --left_;
    if (repeat_) {
      std::memcpy(out, value_, size_t(bytes_));
      return true;
    }
    return r_.Bytes(out, size_t(bytes_));
  }

 private:
  ByteReader& r_;
  int bytes_;
  bool rle_;
  int left_ = 0;
  bool repeat_ = false;
  // Four bytes is the widest pixel the decoder accepts (32 bits).
  uint8_t value_[4] = {};
};

}  // namespace

Result<Image> DecodeTga(Stream& in, const DecodeOptions& options) {
  const int64_t start = in.Tell();
  const int64_t total_size = in.Size();
  ByteReader r(in);
  uint8_t h[18];
  if (!r.Bytes(h, sizeof h)) return Truncated();
  auto u16 = [&](int at) { return static_cast<int>(h[at] | (h[at + 1] << 8)); };
  const int id_length = h[0], map_type = h[1], type = h[2];
  const int map_first = u16(3), map_length = u16(5), map_bits = h[7];
  // Bytes 8 to 11, the origin coordinates, are not read.
  const int width = u16(12), height = u16(14), depth = h[16], descriptor = h[17];
  // The low four descriptor bits count alpha bits per pixel; bit 4 mirrors columns and bit 5 puts
  // the first stored row at the top.
  const int alpha_bits = descriptor & 0x0F;
  const bool right_to_left = descriptor & 0x10, top_down = descriptor & 0x20;
  // Types 9 to 11 are the run-length forms of types 1 to 3 (colour-mapped, true colour, grey); any
  // other type is rejected just below.
  const bool rle = type >= 9;
  const int base_type = rle ? type - 8 : type;
  if (map_type > 1 || (base_type != 1 && base_type != 2 && base_type != 3)) return Fail("TGA: unsupported image type");
  if (Status s = detail::CheckDecodeSize(width, height, options.max_pixels); !s) return Error{"TGA: " + s.error()};

  PixelFormat format;
  switch (base_type) {
    case 1:
      if (map_type != 1 || depth != 8) return Fail("TGA: unsupported colour-mapped layout");
      format = PixelFormat::kIndexed8;
      break;
    case 2:
      // A 32-bit pixel with no alpha bits declared loses its fourth byte, since kBgr24 keeps three
      // bytes per pixel.
      if (depth == 15 || depth == 16 || depth == 24) format = PixelFormat::kBgr24;
      else if (depth == 32) format = alpha_bits ? PixelFormat::kBgra32 : PixelFormat::kBgr24;
      else return Fail("TGA: unsupported depth");
      break;
    default:
      // A 16-bit grey pixel is a grey byte followed by an alpha byte, stored as BGRA with the grey
      // copied into all three colour channels.
      if (depth == 8) format = PixelFormat::kGray8;
      else if (depth == 16) format = PixelFormat::kBgra32;
      else return Fail("TGA: unsupported grey depth");
      break;
  }
  // Bytes per stored pixel: 15 and 16 bits take 2, 24 take 3, 32 take 4.
  const int bytes = (depth + 7) / 8;
  // For raw data in a stream of known size, refuses early a file too short for header, ID and
  // every pixel: 100 x 50 at 24 bits needs 18 + id_length + 15000 bytes from the start. The colour
  // map is not counted, and packed data is checked only as it is read.
  if (!rle && total_size >= 0 &&
      uint64_t(total_size - start) < 18 + uint64_t(id_length) + uint64_t(width) * height * bytes) {
    return Truncated();
  }
  r.Skip(uint64_t(id_length));

  // The colour map: read for colour-mapped images, skipped otherwise.
  Palette palette;
  if (map_type == 1) {
    if (map_bits != 15 && map_bits != 16 && map_bits != 24 && map_bits != 32) return Fail("TGA: bad colour map entry size");
    const int entry_bytes = (map_bits + 7) / 8;
    if (base_type != 1) {
      r.Skip(uint64_t(map_length) * entry_bytes);
    } else {
      // All 256 slots start as opaque black; entries whose slot passes 255 are still read, to keep
      // the reader in step, but dropped.
      palette.assign(256, Bgra{0, 0, 0, 255});
      for (int i = 0; i < map_length; ++i) {
        uint8_t e[4] = {0, 0, 0, 255};
        // A short read is not checked per entry; the reader's failed state is tested once after
        // the map.
        r.Bytes(e, size_t(entry_bytes));
        const int slot = map_first + i;
        if (slot >= 256) continue;
        Bgra& c = palette[slot];
        if (entry_bytes == 2) {
          Expand555(static_cast<uint16_t>(e[0] | (e[1] << 8)), &c.b);
        } else {
          c = Bgra{e[0], e[1], e[2], entry_bytes == 4 ? e[3] : uint8_t{255}};
        }
      }
      // A map with no alpha anywhere meant opaque colours whatever its alpha bytes say.
      const bool any = std::any_of(palette.begin(), palette.end(), [](const Bgra& c) { return c.a != 0; });
      if (!any || map_bits != 32) {
        for (Bgra& c : palette) c.a = 255;
      }
      // Only slots up to the last one the map names are kept, from 1 to 256 entries: map_first 0
      // with map_length 16 leaves 16.
      palette.resize(size_t(std::clamp(map_first + map_length, 1, 256)));
    }
  }
  // Catches any short read of the ID, the skipped map or the map entries.
  if (r.failed()) return Truncated();

  auto img = Image::Create(width, height, format, options.max_pixels);
  if (!img) return Error{"TGA: " + img.error()};
  // Taken before the palette moves into the image; pixel indices at or past this count are written
  // as 0.
  const int palette_size = static_cast<int>(palette.size());
  if (format == PixelFormat::kIndexed8) img->set_palette(std::move(palette));
  PixelReader pixels(r, bytes, rle);
  const int out_bpp = BytesPerPixel(format);
  bool any_alpha = false;
  uint8_t px[4];
  for (int i = 0; i < height; ++i) {
    // Bottom-up files, the default, fill the last image row first; right-to-left files fill each
    // row from its end.
    uint8_t* row = img->row(top_down ? i : height - 1 - i);
    for (int j = 0; j < width; ++j) {
      if (!pixels.Next(px)) return Truncated();
      uint8_t* d = row + (right_to_left ? width - 1 - j : j) * out_bpp;
      if (base_type == 1) {
        d[0] = px[0] < palette_size ? px[0] : 0;
      } else if (base_type == 3 && depth == 8) {
        d[0] = px[0];
      } else if (base_type == 3) {  // grey + alpha
        d[0] = d[1] = d[2] = px[0];
        d[3] = px[1];
        any_alpha |= px[1] != 0;
      } else if (bytes == 2) {
        Expand555(static_cast<uint16_t>(px[0] | (px[1] << 8)), d);
      } else {
        d[0] = px[0], d[1] = px[1], d[2] = px[2];
        if (out_bpp == 4) {
          d[3] = px[3];
          any_alpha |= px[3] != 0;
        }
      }
    }
  }
  // Writers that declare alpha but leave it zero everywhere meant an opaque image.
  if (format == PixelFormat::kBgra32 && !any_alpha) {
    for (int y = 0; y < height; ++y) {
      uint8_t* p = img->row(y);
      for (int x = 0; x < width; ++x) p[x * 4 + 3] = 255;
    }
  }
  return img;
}

namespace {

// Emits rows for EncodeTga, either as raw bytes or as run-length packets.
class PixelWriter {
 public:
  PixelWriter(ByteWriter& w, int bytes, bool rle) : w_(w), bytes_(bytes), rle_(rle) {}
  // Writes one row of pixels (`bytes_` each); run-length packets stay within the row.
  void Row(const uint8_t* p, int n) {
    if (!rle_) {
      w_.Bytes(p, size_t(n) * bytes_);
      return;
    }
    // Greedy packing: two or more equal pixels, up to 128, become a repeat packet; otherwise
    // literal pixels are gathered until the next two would start a run or 128 are taken. Row A A A
    // B C D D becomes 0x82 A, then 0x01 B C, then 0x81 D.
    auto same = [&](int a, int b) { return std::memcmp(p + a * bytes_, p + b * bytes_, size_t(bytes_)) == 0; };
    int i = 0;
    while (i < n) {
      int run = 1;
      while (i + run < n && run < 128 && same(i, i + run)) ++run;
      if (run >= 2) {
        w_.U8(static_cast<uint8_t>(0x80 | (run - 1)));
        w_.Bytes(p + i * bytes_, size_t(bytes_));
        i += run;
        continue;
      }
      int lit = 1;
      while (i + lit < n && lit < 128 && !(i + lit + 1 < n && same(i + lit, i + lit + 1))) ++lit;
      w_.U8(static_cast<uint8_t>(lit - 1));
      w_.Bytes(p + i * bytes_, size_t(lit) * bytes_);
      i += lit;
    }
  }

 private:
  ByteWriter& w_;
  int bytes_;
  bool rle_;
};

}  // namespace

Status EncodeTga(ConstImageView v, const TgaOptions& options, Stream& out) {
  if (v.empty()) return Fail("nothing to write");
  // Width and height are 16-bit header fields.
  if (v.width() > 65535 || v.height() > 65535) return Fail("TGA: image too large");
  const PixelFormat f = v.format();
  const bool indexed = f == PixelFormat::kIndexed8;
  const Palette& pal = v.palette();
  // The colour map carries an alpha byte only when some palette entry is not fully opaque.
  const bool map_alpha = indexed && std::any_of(pal.begin(), pal.end(), [](const Bgra& c) { return c.a != 255; });
  int type = 2, depth = 24, alpha_bits = 0;
  switch (f) {
    case PixelFormat::kIndexed8: type = 1, depth = 8; break;
    case PixelFormat::kGray8: type = 3, depth = 8; break;
    case PixelFormat::kBgr24: break;
    case PixelFormat::kBgra32: depth = 32, alpha_bits = 8; break;
  }
  // Adding 8 to type 1, 2 or 3 selects its run-length form.
  if (options.rle) type += 8;
  const int map_bits = map_alpha ? 32 : 24;

  ByteWriter wr(out);
  // Header in field order: no image ID, colour-map flag, type, first map index 0, map length,
  // entry bits, x and y origin 0, width, height, depth, and a descriptor holding only the alpha
  // bit count.
  wr.U8(0);
  wr.U8(indexed ? 1 : 0);
  wr.U8(static_cast<uint8_t>(type));
  wr.U16(0);
  wr.U16(indexed ? static_cast<uint16_t>(pal.size()) : 0);
  wr.U8(indexed ? static_cast<uint8_t>(map_bits) : 0);
  wr.U16(0), wr.U16(0);
  wr.U16(static_cast<uint16_t>(v.width()));
  wr.U16(static_cast<uint16_t>(v.height()));
  wr.U8(static_cast<uint8_t>(depth));
  wr.U8(static_cast<uint8_t>(alpha_bits));  // origin bottom left
  if (indexed) {
    for (const Bgra& c : pal) {
      // Map entries are stored B, G, R and, for 32-bit maps, A.
      wr.U8(c.b), wr.U8(c.g), wr.U8(c.r);
      if (map_alpha) wr.U8(c.a);
    }
  }
  // depth / 8 gives 1, 3 or 4 bytes per pixel for the four accepted formats, the same size as the
  // view's pixels, so rows pass through unchanged.
  PixelWriter pw(wr, depth / 8, options.rle);
  // Last row first, matching the bottom-left origin left in the descriptor.
  for (int y = v.height() - 1; y >= 0; --y) pw.Row(v.row(y), v.width());
  // TGA 2.0 footer without extension or developer areas.
  wr.U32(0), wr.U32(0);
  static const char kSignature[] = "TRUEVISION-XFILE.";
  wr.Bytes(kSignature, sizeof kSignature);
  // The writer's state is checked once, covering header, map, pixels and footer.
  if (!wr.ok()) return Fail("TGA: cannot write the data");
  return {};
}

}  // namespace cv
