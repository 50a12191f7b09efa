/*
 * Decodes and encodes PCX images. DecodePcx parses the 128-byte header, classifies the bit and
 * plane layout, and builds the palette from the header or the 769-byte trailer. It then reads each
 * scan line, raw or through RleReader, and unpacks it into an indexed, BGR or BGRA image.
 * EncodePcx always writes version 5 with RLE and 8 bits per plane. It writes one plane for indexed
 * or grey pixels and three planes (R, G, B) otherwise, appending a 256-entry palette for the
 * one-plane case.
 */
#include "core/image/pcx_codec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/image/codec_internal.h"

namespace cv {

namespace {

using detail::ByteReader;
using detail::ByteWriter;

constexpr int kHeaderSize = 128;
constexpr uint8_t kPaletteMarker = 0x0C;

Error Truncated() { return Fail("PCX: truncated data"); }

// Run-length decoding across rows: a run may continue into the next plane or row.
class RleReader {
 public:
  explicit RleReader(ByteReader& r) : r_(r) {}
  // Fills exactly `n` bytes. A run left over persists in run_ for the next call, so one reader
  // must serve every line of the image in order. Count bytes hold 0..63 in their low six bits; a
  // count of 0 writes nothing and the next byte is read.
  bool Fill(uint8_t* out, size_t n) {
    while (n > 0) {
      if (run_ == 0) {
        const uint8_t b = r_.U8();
        if (r_.failed()) return false;
        if ((b & 0xC0) == 0xC0) {
          run_ = b & 0x3F;
          value_ = r_.U8();
          if (r_.failed()) return false;
        } else {
          run_ = 1;
          value_ = b;
        }
        continue;
      }
      const size_t k = std::min<size_t>(n, run_);
      std::memset(out, value_, k);
      out += k, n -= k, run_ -= static_cast<int>(k);
    }
    return true;
  }

 private:
  ByteReader& r_;
  int run_ = 0;
  uint8_t value_ = 0;
};

}  // namespace

Result<Image> DecodePcx(Stream& in, const DecodeOptions& options) {
  const int64_t start = in.Tell();
  const int64_t total_size = in.Size();
  ByteReader r(in);
  uint8_t h[kHeaderSize];
  if (!r.Bytes(h, sizeof h)) return Truncated();
  auto u16 = [&](int at) { return static_cast<int>(h[at] | (h[at + 1] << 8)); };
  if (h[0] != 0x0A) return Fail("PCX: not a PCX file");
  const bool rle = h[2] == 1;
  const int bits = h[3];
  // The header stores an inclusive window (xmin, ymin, xmax, ymax), hence the +1. Example: xmin 0,
  // xmax 639 gives 640. 64-bit arithmetic keeps an inverted window from wrapping before the size
  // check.
  const int64_t width = int64_t{u16(8)} - u16(4) + 1, height = int64_t{u16(10)} - u16(6) + 1;
  const int planes = h[65];
  const int bytes_per_line = u16(66);
  if (Status s = detail::CheckDecodeSize(width, height, options.max_pixels); !s) return Error{"PCX: " + s.error()};

  enum class Kind { kMono, kPlanar16, kPacked, kIndexed256, kRgb, kRgba } kind;
  if (bits == 1 && planes == 1) kind = Kind::kMono;
  else if (bits == 1 && planes >= 2 && planes <= 4) kind = Kind::kPlanar16;
  else if ((bits == 2 || bits == 4) && planes == 1) kind = Kind::kPacked;
  else if (bits == 8 && planes == 1) kind = Kind::kIndexed256;
  else if (bits == 8 && planes == 3) kind = Kind::kRgb;
  else if (bits == 8 && planes == 4) kind = Kind::kRgba;
  else return Fail("PCX: unsupported layout");
  // Each plane line must hold every pixel. Example: width 641 at 1 bit needs 641 bits, so 80 bytes
  // (640 bits) is refused.
  if (int64_t{bytes_per_line} * 8 < width * bits) return Fail("PCX: line too short for the width");

  const int w = static_cast<int>(width), ht = static_cast<int>(height);
  const size_t line_bytes = size_t(bytes_per_line) * planes;
  // For uncompressed data the exact size is known, so a short file is refused before allocation.
  // This is skipped when the stream size is unknown (negative).
  if (!rle && total_size >= 0 && uint64_t(total_size - start) < kHeaderSize + uint64_t(line_bytes) * ht) return Truncated();

  Palette palette;
  PixelFormat format = PixelFormat::kIndexed8;
  switch (kind) {
    case Kind::kMono:
      palette = {Bgra{0, 0, 0, 255}, Bgra{255, 255, 255, 255}};
      break;
    case Kind::kPlanar16:
    case Kind::kPacked: {
      const int entries = 1 << (bits * planes);
      // Up to 16 RGB triples from header offset 16, reversed into B, G, R.
      for (int i = 0; i < entries; ++i) palette.push_back(Bgra{h[18 + i * 3], h[17 + i * 3], h[16 + i * 3], 255});
      break;
    }
    case Kind::kIndexed256: {
      // The 256-colour map sits in the last 769 bytes, after a marker byte. Only a file that
      // declares itself grey (palette info 2) may do without it.
      bool found = false;
      // The trailer can only be looked for when the stream's size is known and the file is big
      // enough to hold both header and trailer.
      if (total_size >= 0 && total_size - start >= kHeaderSize + 769) {
        uint8_t tail[769];
        if (in.Seek(total_size - 769, SeekFrom::kBegin) && in.ReadExact(tail, sizeof tail) && tail[0] == kPaletteMarker) {
          palette.resize(256);
          for (int i = 0; i < 256; ++i) palette[i] = Bgra{tail[3 + i * 3], tail[2 + i * 3], tail[1 + i * 3], 255};
          found = true;
        }
      }
      if (!found) {
        if (u16(68) != 2) return Fail("PCX: the 256-colour palette is missing");
        palette = GrayPalette(256);
      }
      // Reading the trailer moved the stream, so the reader is put back at the first byte after
      // the header.
      if (!r.SeekTo(start, kHeaderSize)) return Truncated();
      break;
    }
    case Kind::kRgb: format = PixelFormat::kBgr24; break;
    case Kind::kRgba: format = PixelFormat::kBgra32; break;
  }

  auto img = Image::Create(w, ht, format, options.max_pixels);
  if (!img) return Error{"PCX: " + img.error()};
  if (format == PixelFormat::kIndexed8) img->set_palette(std::move(palette));
  const int dpi_x = u16(12), dpi_y = u16(14);
  if (dpi_x > 0 && dpi_y > 0) img->set_resolution(Resolution{double(dpi_x), double(dpi_y)});

  std::vector<uint8_t> line(line_bytes);
  RleReader rle_reader(r);
  for (int y = 0; y < ht; ++y) {
    // Either path must deliver exactly `line_bytes` bytes: all planes of one row, each
    // `bytes_per_line` long.
    if (!(rle ? rle_reader.Fill(line.data(), line.size()) : r.Bytes(line.data(), line.size()))) return Truncated();
    uint8_t* d = img->row(y);
    const uint8_t* s = line.data();
    switch (kind) {
      case Kind::kMono:
        // Most significant bit first; bit 1 is palette index 1, white.
        for (int x = 0; x < w; ++x) d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case Kind::kPlanar16:
        for (int x = 0; x < w; ++x) {
          int v = 0;
          // Bit x of plane p becomes bit p of the index. Example: bits 1,0,1,1 in planes 0..3 give
          // 1+4+8=13.
          for (int p = 0; p < planes; ++p) v |= ((s[p * bytes_per_line + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
          d[x] = static_cast<uint8_t>(v);
        }
        break;
      case Kind::kPacked: {
        const int per_byte = 8 / bits;
        for (int x = 0; x < w; ++x) {
          // Pixels are packed from the high bits down. Example: at 2 bits, per_byte is 4 and pixel
          // x=0 is taken from shift 6.
          d[x] = (s[x / per_byte] >> (8 - bits * (x % per_byte + 1))) & ((1 << bits) - 1);
        }
        break;
      }
      case Kind::kIndexed256:
        std::memcpy(d, s, size_t(w));
        break;
      case Kind::kRgb:
      case Kind::kRgba: {
        // Planes come as R, G, B(, A), one after another in the line; they are written as B, G,
        // R(, A), and `planes` doubles as bytes per output pixel.
        const int out = planes;
        for (int x = 0; x < w; ++x, d += out) {
          d[0] = s[2 * bytes_per_line + x], d[1] = s[bytes_per_line + x], d[2] = s[x];
          if (planes == 4) d[3] = s[3 * bytes_per_line + x];
        }
        break;
      }
    }
  }
  return img;
}

namespace {

// Runs never cross the end of `n`, and each holds at most 63 bytes because the count has six bits.
// Example: a lone 0xC5 is written as C1 C5, so the decoder does not read it as a count.
void PutRleLine(ByteWriter& wr, const uint8_t* s, int n) {
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && run < 63 && s[i + run] == s[i]) ++run;
    // A single byte that looks like a count must be written as a run of one.
    if (run > 1 || (s[i] & 0xC0) == 0xC0) wr.U8(static_cast<uint8_t>(0xC0 | run));
    wr.U8(s[i]);
    i += run;
  }
}

}  // namespace

Status EncodePcx(ConstImageView image, Stream& out) {
  if (image.empty()) return Fail("nothing to write");
  // The header stores width-1 and height-1 in 16 bits.
  if (image.width() > 65535 || image.height() > 65535) return Fail("PCX: image too large");
  auto prepared = detail::PrepareOpaque(image, /*keep_indexed=*/true, /*keep_gray=*/true);
  if (!prepared) return Error{prepared.error()};
  const ConstImageView v = prepared->view;

  const bool indexed = v.format() == PixelFormat::kIndexed8 || v.format() == PixelFormat::kGray8;
  const int planes = indexed ? 1 : 3;
  int bytes_per_line = v.width();
  bytes_per_line += bytes_per_line & 1;  // the format wants an even count

  uint8_t h[kHeaderSize] = {};
  auto put16 = [&](int at, int value) {
    h[at] = static_cast<uint8_t>(value), h[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  // Manufacturer, version 5, RLE, 8 bits per plane.
  h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = 8;
  put16(8, v.width() - 1);
  put16(10, v.height() - 1);
  const Resolution res = v.resolution();
  put16(12, res.known() ? static_cast<int>(std::clamp(res.x + 0.5, 1.0, 65535.0)) : 0);
  put16(14, res.known() ? static_cast<int>(std::clamp(res.y + 0.5, 1.0, 65535.0)) : 0);
  h[65] = static_cast<uint8_t>(planes);
  put16(66, bytes_per_line);
  // Palette info 2 marks grey; DecodePcx then accepts the file even without a trailer.
  put16(68, v.format() == PixelFormat::kGray8 ? 2 : 1);

  ByteWriter wr(out);
  wr.Bytes(h, sizeof h);
  std::vector<uint8_t> plane(static_cast<size_t>(bytes_per_line));
  const int in_bpp = BytesPerPixel(v.format());
  for (int y = 0; y < v.height(); ++y) {
    const uint8_t* s = v.row(y);
    if (indexed) {
      std::fill(plane.begin(), plane.end(), 0);
      std::memcpy(plane.data(), s, size_t(v.width()));
      PutRleLine(wr, plane.data(), bytes_per_line);
    } else {
      // c indexes the B, G, R source bytes, so c=2 gives the red plane first. in_bpp also steps
      // over a fourth byte when the prepared view has one.
      for (int c = 2; c >= 0; --c) {  // planes R, G, B
        std::fill(plane.begin(), plane.end(), 0);
        for (int x = 0; x < v.width(); ++x) plane[x] = s[x * in_bpp + c];
        PutRleLine(wr, plane.data(), bytes_per_line);
      }
    }
  }
  if (indexed) {
    // Grey images get a grey ramp so the indices read back as the same luminance. Palette alpha is
    // not stored, and missing entries are padded with opaque black.
    const Palette pal = v.format() == PixelFormat::kGray8 ? GrayPalette(256) : v.palette();
    wr.U8(kPaletteMarker);
    for (int i = 0; i < 256; ++i) {
      const Bgra c = i < static_cast<int>(pal.size()) ? pal[i] : Bgra{0, 0, 0, 255};
      wr.U8(c.r), wr.U8(c.g), wr.U8(c.b);
    }
  }
  // Write errors are checked once, after all the data has been written.
  if (!wr.ok()) return Fail("PCX: cannot write the data");
  return {};
}

}  // namespace cv
