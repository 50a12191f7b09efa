#include "core/image/png_codec.h"

#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/image/codec_internal.h"

namespace cv {

namespace {

// Everything the libpng callbacks and the code between setjmp and longjmp touch lives here, outside
// the frame that calls setjmp, so nothing is left in an indeterminate state after an error.
struct PngContext {
  Stream* stream = nullptr;
  std::string error;
  Image image;
  Palette palette;
  std::vector<uint8_t*> rows;
  bool banded = false;
};

// Kept out of DecodeBody so that no object with a destructor lives in the frame libpng may
// longjmp into.
bool AllocateImage(PngContext& ctx, png_uint_32 width, png_uint_32 height, PixelFormat format,
                   const DecodeOptions& options) {
  if (Status s = detail::CheckDecodeSize(width, height, options.max_pixels); !s) {
    ctx.error = s.error();
    return false;
  }
  auto img = Image::Create(static_cast<int>(width), static_cast<int>(height), format, options.max_pixels);
  if (!img) {
    ctx.error = img.error();
    return false;
  }
  ctx.image = std::move(*img);
  if (format == PixelFormat::kIndexed8) ctx.image.set_palette(std::move(ctx.palette));
  ctx.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) ctx.rows[y] = ctx.image.row(static_cast<int>(y));
  return true;
}

void OnError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  if (ctx && ctx->error.empty()) ctx->error = message ? message : "PNG error";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, size_t n) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (!ctx->stream->ReadExact(data, n)) {
    ctx->error = "truncated PNG data";
    png_longjmp(png, 1);
  }
}

void WriteData(png_structp png, png_bytep data, size_t n) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (!ctx->stream->Write(data, n)) {
    ctx->error = "cannot write the PNG data";
    png_longjmp(png, 1);
  }
}

void FlushData(png_structp) {}

// The libpng calls of decoding; returns false after a libpng error (reason in ctx.error).
bool DecodeBody(png_structp png, png_infop info, PngContext& ctx, const DecodeOptions& options) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &ctx, ReadData);
  png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, color = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &color, &interlace, nullptr, nullptr);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  PixelFormat format = PixelFormat::kBgr24;
  Palette& palette = ctx.palette;
  if (depth == 16) png_set_scale_16(png);  // rounds, where stripping would truncate
  switch (color) {
    case PNG_COLOR_TYPE_PALETTE: {
      format = PixelFormat::kIndexed8;
      if (depth < 8) png_set_packing(png);
      png_colorp plte = nullptr;
      int count = 0;
      png_get_PLTE(png, info, &plte, &count);
      png_bytep trns = nullptr;
      int trns_count = 0;
      if (has_trns) png_get_tRNS(png, info, &trns, &trns_count, nullptr);
      // Indices past a short palette still need an entry: they read as black.
      palette.assign(size_t(1) << std::min(depth, 8), Bgra{0, 0, 0, 255});
      for (int i = 0; i < count && i < 256; ++i) palette[i] = Bgra{plte[i].blue, plte[i].green, plte[i].red, 255};
      for (int i = 0; i < trns_count && i < 256; ++i) palette[i].a = trns[i];
      break;
    }
    case PNG_COLOR_TYPE_GRAY:
      if (has_trns) {
        png_set_tRNS_to_alpha(png);
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        format = PixelFormat::kBgra32;
      } else if (depth < 8) {
        png_set_packing(png);
        format = PixelFormat::kIndexed8;
        palette = GrayPalette(1 << depth);
      } else {
        format = PixelFormat::kGray8;
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      png_set_bgr(png);
      format = PixelFormat::kBgra32;
      break;
    case PNG_COLOR_TYPE_RGB:
      png_set_bgr(png);
      if (has_trns) {
        png_set_tRNS_to_alpha(png);
        format = PixelFormat::kBgra32;
      }
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_bgr(png);
      format = PixelFormat::kBgra32;
      break;
    default:
      ctx.error = "unsupported PNG colour type";
      return false;
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * BytesPerPixel(format)) {
    ctx.error = "unexpected PNG row layout";
    return false;
  }
  if (!AllocateImage(ctx, width, height, format, options)) return false;
  png_read_image(png, ctx.rows.data());

  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER) {
    ctx.image.set_resolution(Resolution{detail::DpiFromDotsPerMeter(rx), detail::DpiFromDotsPerMeter(ry)});
  }
  return true;
}

int BitsFor(size_t palette_size) {
  if (palette_size <= 2) return 1;
  if (palette_size <= 4) return 2;
  if (palette_size <= 16) return 4;
  return 8;
}

// ---- Image data in bands --------------------------------------------------------------------------
// For 8-bit grey, RGB and RGBA images the IDAT stream is made here rather than by libpng (which
// writes the header chunks and reads every file), so that several threads can deflate it: the rows are cut into bands, each band is filtered and deflated
// on its own (primed with the 32 KB before it, so the file hardly grows), the pieces are joined
// with sync flushes and their checksums combined. The result is one ordinary zlib stream.

constexpr size_t kWindow = 32768;

// Turns rows of the view into PNG byte order and filters them.
class RowFilter {
 public:
  RowFilter(ConstImageView v, PngFilter filter)
      : v_(v), bpp_(BytesPerPixel(v.format())), width_bytes_(size_t(v.width()) * bpp_), filter_(filter) {
    raw_.assign(width_bytes_, 0);
    prev_.assign(width_bytes_, 0);
    for (auto& c : candidates_) c.assign(width_bytes_ + 1, 0);
  }
  size_t row_size() const { return width_bytes_ + 1; }

  // Appends the filtered row y (filter byte first) to `out`.
  void Filter(int y, uint8_t* out) {
    if (y > 0 && y == last_ + 1) {
      std::swap(prev_, raw_);  // the previous row is already in PNG order
    } else if (y > 0) {
      ToPngOrder(y - 1, prev_.data());
    } else {
      std::fill(prev_.begin(), prev_.end(), 0);
    }
    ToPngOrder(y, raw_.data());
    last_ = y;
    const uint8_t* x = raw_.data();
    const uint8_t* b = prev_.data();
    const size_t n = width_bytes_, bpp = size_t(bpp_);
    int chosen = 0;
    switch (filter_) {
      case PngFilter::kNone: chosen = 0; break;
      case PngFilter::kSub: chosen = 1; break;
      case PngFilter::kUp: chosen = 2; break;
      case PngFilter::kAverage: chosen = 3; break;
      case PngFilter::kPaeth: chosen = 4; break;
      case PngFilter::kAdaptive: chosen = -1; break;
    }
    if (chosen >= 0) {
      Apply(chosen, x, b, n, bpp, out + 1);
      out[0] = static_cast<uint8_t>(chosen);
      return;
    }
    // libpng's rule: the filter whose output, read as signed bytes, has the least absolute sum.
    uint32_t best_sum = UINT32_MAX;
    for (int f = 0; f < 5; ++f) {
      uint8_t* c = candidates_[f].data();
      Apply(f, x, b, n, bpp, c + 1);
      const uint32_t sum = AbsSum(c + 1, n);
      if (sum < best_sum) best_sum = sum, chosen = f;
    }
    out[0] = static_cast<uint8_t>(chosen);
    std::memcpy(out + 1, candidates_[chosen].data() + 1, n);
  }

 private:
  void ToPngOrder(int y, uint8_t* d) const {
    const uint8_t* s = v_.row(y);
    if (bpp_ == 1) {
      std::memcpy(d, s, width_bytes_);
      return;
    }
    for (int x = 0; x < v_.width(); ++x, s += bpp_, d += bpp_) {
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
      if (bpp_ == 4) d[3] = s[3];
    }
  }
  // The first pixel of a row has no left neighbour; the rest of each loop is branch-free so the
  // compiler can vectorise it.
  static void Apply(int f, const uint8_t* x, const uint8_t* b, size_t n, size_t bpp, uint8_t* out) {
    const size_t lead = std::min(n, bpp);
    switch (f) {
      case 0:
        std::memcpy(out, x, n);
        break;
      case 1:
        std::memcpy(out, x, lead);
        for (size_t i = bpp; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] - x[i - bpp]);
        break;
      case 2:
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] - b[i]);
        break;
      case 3:
        for (size_t i = 0; i < lead; ++i) out[i] = static_cast<uint8_t>(x[i] - (b[i] >> 1));
        for (size_t i = bpp; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] - ((x[i - bpp] + b[i]) >> 1));
        break;
      default:
        for (size_t i = 0; i < lead; ++i) out[i] = static_cast<uint8_t>(x[i] - b[i]);
        for (size_t i = bpp; i < n; ++i) {
          const int a = x[i - bpp], up = b[i], c = b[i - bpp];
          const int pa = std::abs(up - c), pb = std::abs(a - c), pc = std::abs(a + up - 2 * c);
          const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? up : c);
          out[i] = static_cast<uint8_t>(x[i] - pred);
        }
        break;
    }
  }

  static uint32_t AbsSum(const uint8_t* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<uint32_t>(std::abs(static_cast<int>(static_cast<int8_t>(p[i]))));
    return sum;
  }

  ConstImageView v_;
  int bpp_;
  size_t width_bytes_;
  PngFilter filter_;
  std::vector<uint8_t> raw_, prev_;
  std::vector<uint8_t> candidates_[5];
  int last_ = -2;
};

struct Band {
  int first = 0, last = 0;        // rows [first, last)
  std::vector<uint8_t> deflated;  // raw deflate data, ending in a sync flush (or the final block)
  uLong adler = 1;
  uint64_t length = 0;            // filtered bytes, for combining the checksums
  bool ok = false;
};

void DeflateBand(ConstImageView v, const PngOptions& o, Band& band, bool final) {
  try {
    RowFilter filter(v, o.filter);
    const size_t row = filter.row_size();
    struct Deflater {
      z_stream z{};
      bool open = false;
      ~Deflater() {
        if (open) deflateEnd(&z);
      }
    } d;
    z_stream& z = d.z;
    const int strategy = o.filter == PngFilter::kNone ? Z_DEFAULT_STRATEGY : Z_FILTERED;
    if (deflateInit2(&z, std::clamp(o.compression_level, 0, 9), Z_DEFLATED, -15, 8, strategy) != Z_OK) return;
    d.open = true;
    // Prime the window with the filtered rows just above the band, as one stream would have seen.
    if (band.first > 0) {
      const int rows_back = static_cast<int>(std::min<size_t>(band.first, (kWindow + row - 1) / row));
      std::vector<uint8_t> dict(size_t(rows_back) * row);
      for (int i = 0; i < rows_back; ++i) filter.Filter(band.first - rows_back + i, &dict[size_t(i) * row]);
      const size_t use = std::min(dict.size(), kWindow);
      deflateSetDictionary(&z, dict.data() + dict.size() - use, static_cast<uInt>(use));
    }
    // Filter a few rows at a time and feed them to zlib.
    const int batch = static_cast<int>(std::max<size_t>(1, 65536 / row));
    std::vector<uint8_t> in(size_t(batch) * row);
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 64);
    bool failed = false;
    for (int y = band.first; y < band.last && !failed; y += batch) {
      const int n = std::min(batch, band.last - y);
      for (int i = 0; i < n; ++i) filter.Filter(y + i, &in[size_t(i) * row]);
      const size_t bytes = size_t(n) * row;
      band.adler = adler32(band.adler, in.data(), static_cast<uInt>(bytes));
      band.length += bytes;
      const bool end = y + n >= band.last;
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(bytes);
      const int flush = end ? (final ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH;
      for (;;) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) {
          failed = true;
          break;
        }
        band.deflated.insert(band.deflated.end(), out.data(), out.data() + (out.size() - z.avail_out));
        const bool done = flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_out != 0;
        if (done) break;
      }
    }
    band.ok = !failed;
  } catch (const std::bad_alloc&) {
    band.ok = false;
  }
}

bool WriteChunk(Stream& out, const char* type, const uint8_t* data, size_t n) {
  const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (n) crc = crc32(crc, data, static_cast<uInt>(n));
  const uint8_t tail[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
  return out.Write(length, 4) && out.Write(type, 4) && (n == 0 || out.Write(data, n)) && out.Write(tail, 4);
}

// Deflates the image in bands (in parallel where the machine allows) and writes the IDAT chunks
// and IEND after the header chunks libpng wrote.
Status WriteBandedImageData(Stream& out, ConstImageView v, const PngOptions& o) {
  const unsigned wanted = o.threads > 0 ? static_cast<unsigned>(o.threads) : std::thread::hardware_concurrency();
  // Bands of fewer than 64 rows gain nothing; the 32-bit address space keeps the count small.
  const int bands = static_cast<int>(std::clamp<unsigned>(std::min(wanted, 8u), 1u,
                                                          static_cast<unsigned>(std::max(1, v.height() / 64))));
  std::vector<Band> parts(static_cast<size_t>(bands));
  for (int i = 0; i < bands; ++i) {
    parts[i].first = static_cast<int>(int64_t(v.height()) * i / bands);
    parts[i].last = static_cast<int>(int64_t(v.height()) * (i + 1) / bands);
  }
  std::vector<std::thread> workers;
  for (int i = 1; i < bands; ++i) {
    try {
      workers.emplace_back(DeflateBand, v, std::cref(o), std::ref(parts[i]), i == bands - 1);
    } catch (const std::system_error&) {
      DeflateBand(v, o, parts[i], i == bands - 1);  // no thread to be had: do it here
    }
  }
  DeflateBand(v, o, parts[0], bands == 1);
  for (std::thread& t : workers) t.join();
  for (const Band& b : parts) {
    if (!b.ok) return Fail("PNG: out of memory while compressing");
  }
  // One zlib stream: header, the bands' deflate data, the combined Adler-32 of all filtered rows.
  const int level = std::clamp(o.compression_level, 0, 9);
  const int flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  uint8_t header[2] = {0x78, static_cast<uint8_t>(flevel << 6)};
  header[1] = static_cast<uint8_t>(header[1] + (31 - (header[0] * 256 + header[1]) % 31) % 31);
  uLong adler = parts[0].adler;
  for (size_t i = 1; i < parts.size(); ++i) {
    adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].length));
  }
  const uint8_t trailer[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)};
  std::vector<uint8_t> chunk;
  try {
    size_t total = 2 + 4;
    for (const Band& b : parts) total += b.deflated.size();
    chunk.reserve(total);
  } catch (const std::bad_alloc&) {
    return Fail("PNG: out of memory while compressing");
  }
  chunk.insert(chunk.end(), header, header + 2);
  for (Band& b : parts) {
    chunk.insert(chunk.end(), b.deflated.begin(), b.deflated.end());
    std::vector<uint8_t>().swap(b.deflated);
  }
  chunk.insert(chunk.end(), trailer, trailer + 4);
  constexpr size_t kChunk = 1 << 20;
  for (size_t at = 0; at < chunk.size(); at += kChunk) {
    if (!WriteChunk(out, "IDAT", chunk.data() + at, std::min(kChunk, chunk.size() - at))) {
      return Fail("PNG: cannot write the PNG data");
    }
  }
  if (!WriteChunk(out, "IEND", nullptr, 0)) return Fail("PNG: cannot write the PNG data");
  return {};
}

bool EncodeBody(png_structp png, png_infop info, PngContext& ctx, ConstImageView v,
                const PngOptions& options) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &ctx, WriteData, FlushData);
  png_set_compression_level(png, std::clamp(options.compression_level, 0, 9));

  int color = PNG_COLOR_TYPE_RGB, depth = 8;
  bool palette_like = false;
  const Palette& pal = v.palette();
  switch (v.format()) {
    case PixelFormat::kGray8: color = PNG_COLOR_TYPE_GRAY; break;
    case PixelFormat::kBgr24: color = PNG_COLOR_TYPE_RGB; break;
    case PixelFormat::kBgra32: color = PNG_COLOR_TYPE_RGB_ALPHA; break;
    case PixelFormat::kIndexed8:
      palette_like = true;
      depth = BitsFor(pal.size());
      // Black, then white, is the one palette a 1-bit grey file says more simply.
      color = (pal.size() == 2 && pal[0] == Bgra{0, 0, 0, 255} && pal[1] == Bgra{255, 255, 255, 255})
                  ? PNG_COLOR_TYPE_GRAY
                  : PNG_COLOR_TYPE_PALETTE;
      break;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(v.width()), static_cast<png_uint_32>(v.height()),
               depth, color, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (color == PNG_COLOR_TYPE_PALETTE) {
    png_color plte[256];
    png_byte trns[256];
    int last_transparent = -1;
    const int n = static_cast<int>(std::min<size_t>(pal.size(), 256));
    for (int i = 0; i < n; ++i) {
      plte[i] = png_color{pal[i].r, pal[i].g, pal[i].b};
      trns[i] = pal[i].a;
      if (pal[i].a != 255) last_transparent = i;
    }
    png_set_PLTE(png, info, plte, n);
    if (last_transparent >= 0) png_set_tRNS(png, info, trns, last_transparent + 1, nullptr);
  }
  const Resolution res = v.resolution();
  if (res.known()) {
    png_set_pHYs(png, info, detail::DotsPerMeterFromDpi(res.x), detail::DotsPerMeterFromDpi(res.y),
                 PNG_RESOLUTION_METER);
  }
  // Palette and low-depth rows rarely gain from filtering, as the PNG authors advise.
  int filters = PNG_ALL_FILTERS;
  switch (options.filter) {
    case PngFilter::kAdaptive: filters = (palette_like || depth < 8) ? PNG_FILTER_NONE : PNG_ALL_FILTERS; break;
    case PngFilter::kNone: filters = PNG_FILTER_NONE; break;
    case PngFilter::kSub: filters = PNG_FILTER_SUB; break;
    case PngFilter::kUp: filters = PNG_FILTER_UP; break;
    case PngFilter::kAverage: filters = PNG_FILTER_AVG; break;
    case PngFilter::kPaeth: filters = PNG_FILTER_PAETH; break;
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  if (depth == 8 && !palette_like) {
    ctx.banded = true;  // the rows follow outside libpng, see WriteBandedImageData
    return true;
  }
  if (depth < 8) png_set_packing(png);
  if (color == PNG_COLOR_TYPE_RGB || color == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
  for (int y = 0; y < v.height(); ++y) png_write_row(png, v.row(y));
  png_write_end(png, info);
  return true;
}

}  // namespace

Result<Image> DecodePng(Stream& in, const DecodeOptions& options) {
  PngContext ctx;
  ctx.stream = &in;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, OnError, OnWarning);
  if (!png) return Fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Fail("out of memory");
  }
  const bool ok = DecodeBody(png, info, ctx, options);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return Fail("PNG: " + (ctx.error.empty() ? std::string("cannot decode") : ctx.error));
  return std::move(ctx.image);
}

Status EncodePng(ConstImageView image, const PngOptions& options, Stream& out) {
  if (image.empty()) return Fail("nothing to write");
  if (image.format() == PixelFormat::kIndexed8 && image.palette().empty()) {
    return Fail("indexed image without a palette");
  }
  PngContext ctx;
  ctx.stream = &out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, OnError, OnWarning);
  if (!png) return Fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Fail("out of memory");
  }
  const bool ok = EncodeBody(png, info, ctx, image, options);
  png_destroy_write_struct(&png, &info);
  if (!ok) return Fail("PNG: " + (ctx.error.empty() ? std::string("cannot encode") : ctx.error));
  if (ctx.banded) return WriteBandedImageData(out, image, options);
  return {};
}

}  // namespace cv
