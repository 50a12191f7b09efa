/*
 * Reads PNG files into an Image and writes Images as PNG through libpng. Each public entry point
 * puts a PngContext on its own frame, creates the libpng structs with OnError as the error
 * handler, and runs a *Body function that calls setjmp. Any libpng error, read failure or write
 * failure stores a reason in the context and longjmps back, so the Body returns false. The entry
 * point then destroys the structs and turns the reason into a Fail. For 8-bit grey and colour
 * images, EncodeBody writes only the header chunks, and EncodePng hands the image data and IEND to
 * detail::WritePngImageData.
 */
#include "core/image/png_codec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "core/image/codec_internal.h"
#include "core/image/png_image_data.h"

namespace cv {

namespace {

// Everything the libpng callbacks and the code between setjmp and longjmp touch lives here, outside
// the frame that calls setjmp, so nothing is left in an indeterminate state after an error.
struct PngContext {
  Stream* stream = nullptr;
  std::string error;
  Image image;
  Palette palette;
  // Pointers into ctx.image's rows, filled by AllocateImage, so png_read_image writes straight
  // into the image.
  std::vector<uint8_t*> rows;
  // Set by EncodeBody when libpng wrote only the chunks before the image data; EncodePng must then
  // write the rest.
  bool banded = false;
  // Row by row encoding: where each row comes from, and the one row held.
  const PngRowSource* source = nullptr;
  std::vector<uint8_t> row;
};

// Outside the frame that calls setjmp: the source's Status lives and dies here.
bool FetchRow(PngContext& ctx, int y) {
  // A failing source stops EncodeRowsBody without a longjmp; the source's message becomes the
  // reported reason.
  if (Status s = (*ctx.source)(y, ctx.row.data()); !s) {
    ctx.error = s.error();
    return false;
  }
  return true;
}

// Kept out of DecodeBody so that no object with a destructor lives in the frame libpng may
// longjmp into.
bool AllocateImage(PngContext& ctx, png_uint_32 width, png_uint_32 height, PixelFormat format,
                   const DecodeOptions& options) {
  if (Status s = detail::CheckDecodeSize(width, height, options.max_pixels); !s) {
    ctx.error = s.error();
    return false;
  }
  // Width and height are converted to int only after CheckDecodeSize has accepted them.
  auto img = Image::Create(static_cast<int>(width), static_cast<int>(height), format, options.max_pixels);
  if (!img) {
    ctx.error = img.error();
    return false;
  }
  ctx.image = std::move(*img);
  // Only indexed images take the palette; for other formats the palette built by DecodeBody is
  // left unused.
  if (format == PixelFormat::kIndexed8) ctx.image.set_palette(std::move(ctx.palette));
  ctx.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) ctx.rows[y] = ctx.image.row(static_cast<int>(y));
  return true;
}

void OnError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  // Keeps a reason stored earlier. png_longjmp must not return, and lands at the setjmp of the
  // running Body function.
  if (ctx && ctx->error.empty()) ctx->error = message ? message : "PNG error";
  png_longjmp(png, 1);
}

// Warnings are dropped; decoding and encoding go on.
void OnWarning(png_structp, png_const_charp) {}

// A short read is reported as truncation, whatever the Stream's own reason.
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

// libpng's flush requests are ignored.
void FlushData(png_structp) {}

// The libpng calls of decoding; returns false after a libpng error (reason in ctx.error).
bool DecodeBody(png_structp png, png_infop info, PngContext& ctx, const DecodeOptions& options) {
  // Returns here with a nonzero value after any longjmp from OnError, ReadData or WriteData.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &ctx, ReadData);
  // libpng raises an error in png_read_info for a width or height above kMaxImageDimension.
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
      // Entries beyond the tRNS count stay opaque.
      for (int i = 0; i < trns_count && i < 256; ++i) palette[i].a = trns[i];
      break;
    }
    case PNG_COLOR_TYPE_GRAY:
      if (has_trns) {
        // The tRNS grey key becomes alpha. The expansion and the grey-to-RGB copy together give 4
        // bytes per pixel, swapped to B, G, R, A.
        png_set_tRNS_to_alpha(png);
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        format = PixelFormat::kBgra32;
      } else if (depth < 8) {
        png_set_packing(png);
        format = PixelFormat::kIndexed8;
        // Grey of 1, 2 or 4 bits becomes indices, one per byte, with a palette of 1 << depth
        // entries; depth 2 gives 4.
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
  // For interlaced files, this makes png_read_image return the finished rows rather than single
  // passes.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Checks the transformed layout against the chosen format before libpng writes into the image
  // rows. For example, width 100 as kBgra32 must give 400 bytes.
  if (png_get_rowbytes(png, info) != size_t(width) * BytesPerPixel(format)) {
    ctx.error = "unexpected PNG row layout";
    return false;
  }
  // Allocation comes only after the transforms, because the format is known only then.
  if (!AllocateImage(ctx, width, height, format, options)) return false;
  png_read_image(png, ctx.rows.data());

  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  // Only metre-based pHYs is taken; an unknown unit leaves the resolution unset.
  if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER) {
    ctx.image.set_resolution(Resolution{detail::DpiFromDotsPerMeter(rx), detail::DpiFromDotsPerMeter(ry)});
  }
  return true;
}

// The fewest bits per index that can hold the palette: 3 entries give 2 bits, 5 give 4, 17 give 8.
int BitsFor(size_t palette_size) {
  if (palette_size <= 2) return 1;
  if (palette_size <= 4) return 2;
  if (palette_size <= 16) return 4;
  return 8;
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
    // tRNS stops at the last non-opaque entry. With 10 entries and only index 2 translucent, it
    // holds 3 values.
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
  // kGray8, kBgr24 and kBgra32 end here after png_write_info. No rows and no IEND come from
  // libpng; EncodePng writes them.
  if (depth == 8 && !palette_like) {
    ctx.banded = true;  // the rows follow outside libpng, see WritePngImageData
    return true;
  }
  // Indexed rows hold one index per byte; packing has libpng squeeze them into 1, 2 or 4 bits.
  if (depth < 8) png_set_packing(png);
  if (color == PNG_COLOR_TYPE_RGB || color == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
  for (int y = 0; y < v.height(); ++y) png_write_row(png, v.row(y));
  png_write_end(png, info);
  return true;
}

// Always 8-bit RGB with every filter tried; each row comes from the source into ctx.row and is
// swapped from B, G, R by png_set_bgr.
bool EncodeRowsBody(png_structp png, png_infop info, PngContext& ctx, int width, int height, int level) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &ctx, WriteData, FlushData);
  png_set_compression_level(png, std::clamp(level, 0, 9));
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < height; ++y) {
    if (!FetchRow(ctx, y)) return false;
    png_write_row(png, ctx.row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

// The read struct is destroyed on both outcomes, before the result is built.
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
  // A failure with no stored reason, such as a libpng error with a null message, reads as "cannot
  // decode".
  if (!ok) return Fail("PNG: " + (ctx.error.empty() ? std::string("cannot decode") : ctx.error));
  return std::move(ctx.image);
}

Status EncodePng(ConstImageView image, const PngOptions& options, Stream& out) {
  // An empty image, or an indexed one with no palette, is refused before libpng is created.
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
  // libpng has written the signature and header chunks to `out`. The same stream and options then
  // take the image data chunks and IEND.
  if (ctx.banded) return detail::WritePngImageData(out, image, options);
  return {};
}

Status EncodePngRows(int width, int height, const PngRowSource& rows, int compression_level, Stream& out) {
  // Only the width is bounded, because no Image is created; the height may be any positive int.
  if (width <= 0 || height <= 0) return Fail("nothing to write");
  if (width > kMaxImageDimension) return Fail("the picture is too wide");
  PngContext ctx;
  ctx.stream = &out;
  ctx.source = &rows;
  try {
    // The one-row buffer of width * 3 bytes is allocated before the setjmp frame; a failure
    // becomes a Fail instead of a throw.
    ctx.row.resize(static_cast<size_t>(width) * 3);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, OnError, OnWarning);
  if (!png) return Fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Fail("out of memory");
  }
  const bool ok = EncodeRowsBody(png, info, ctx, width, height, compression_level);
  png_destroy_write_struct(&png, &info);
  if (!ok) return Fail("PNG: " + (ctx.error.empty() ? std::string("cannot encode") : ctx.error));
  return {};
}

}  // namespace cv
