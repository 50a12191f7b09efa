/*
 * Reads and writes TIFF through libtiff, driving it with client callbacks over a Stream instead of
 * a file name. TiffFile opens libtiff on a Handle that holds the stream, the stream position at
 * open time as the offset base and the first libtiff error text, closes it on scope exit, and its
 * Fail adds that text to messages. DecodePage reads the current directory by direct scanline paths
 * for grey, bilevel, palette and 8-bit RGB(A) strip images and falls back to libtiff's RGBA
 * interface otherwise. WritePage converts a page to a layout its compression accepts, sets the
 * tags and writes scanlines; EncodeTiff and AppendTiffPage call it once per page into a new or
 * existing file.
 */
#include "core/image/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/image/codec_internal.h"
#include "core/image/quantize.h"

namespace cv {

namespace {

// libtiff's view of one of our streams. Offsets are relative to where the TIFF data starts.
struct Handle {
  // Not owned; the caller's stream must outlive the TIFF that uses it.
  Stream* stream = nullptr;
  // Stream position where TIFF offset 0 lies, so TIFF data that starts partway into a stream still
  // resolves its absolute offsets.
  int64_t base = 0;
  // First error libtiff reported, filled only through the per-file handler.
  std::string error;
};

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
  auto* hd = static_cast<Handle*>(h);
  // Read already returns fewer bytes at the end of the data, which libtiff sees as a short read.
  return n <= 0 ? 0 : static_cast<tmsize_t>(hd->stream->Read(buf, static_cast<size_t>(n)));
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
  auto* hd = static_cast<Handle*>(h);
  // Stream::Write is all or nothing, so success reports the full count and failure 0.
  return n > 0 && hd->stream->Write(buf, static_cast<size_t>(n)) ? n : 0;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  auto* hd = static_cast<Handle*>(h);
  const auto offset = static_cast<int64_t>(off);
  bool ok = false;
  // Only absolute seeks are shifted by base; relative and end seeks pass through, and a successful
  // result is reported relative to base: with base 100, a seek to 8 moves the stream to 108 and
  // returns 8.
  switch (whence) {
    case SEEK_SET: ok = hd->stream->Seek(hd->base + offset, SeekFrom::kBegin); break;
    case SEEK_CUR: ok = hd->stream->Seek(offset, SeekFrom::kCurrent); break;
    case SEEK_END: ok = hd->stream->Seek(offset, SeekFrom::kEnd); break;
    default: break;
  }
  // (toff_t)-1 is libtiff's seek failure value; an unknown whence also ends here.
  if (!ok) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(hd->stream->Tell() - hd->base);
}

// The stream belongs to the caller, so closing the TIFF leaves it open.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t h) {
  auto* hd = static_cast<Handle*>(h);
  const int64_t size = hd->stream->Size();
  // An unknown size (-1) or one before base reports 0.
  return size < hd->base ? 0 : static_cast<toff_t>(size - hd->base);
}

// Returning 0 refuses memory mapping, so libtiff reads through ReadProc; each open mode used here
// also carries "m", which asks libtiff not to map.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

#if TIFFLIB_VERSION >= 20221213
int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* hd = static_cast<Handle*>(user);
  // Keeps only the first message, cut to fit 511 characters.
  if (hd && hd->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    hd->error = text;
  }
  return 1;
}
// Warnings are discarded.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
#endif

// Owns an open TIFF and closes it however the caller leaves.
class TiffFile {
 public:
  TiffFile(Stream& s, const char* mode) {
    handle_.stream = &s;
    // A stream that cannot tell its position (-1) is treated as starting at 0.
    handle_.base = std::max<int64_t>(0, s.Tell());
#if TIFFLIB_VERSION >= 20221213
    // With open options, errors go to this file's Handle rather than libtiff's global handlers; if
    // the options cannot be allocated, tif_ stays null and callers report the open as failed.
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (opts) {
      TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, &handle_);
      TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, &handle_);
      // A hostile file must not make libtiff reserve more than a large page needs.
      TIFFOpenOptionsSetMaxSingleMemAlloc(opts, 600 * 1024 * 1024);
      tif_ = TIFFClientOpenExt("stream", mode, &handle_, ReadProc, WriteProc, SeekProc, CloseProc,
                               SizeProc, MapProc, UnmapProc, opts);
      TIFFOpenOptionsFree(opts);
    }
#else
    // Without open options, the process-wide handlers are cleared once, on the first construction,
    // so libtiff prints nothing; handle_.error then stays empty and Fail adds no detail.
    static const bool silenced = [] {
      TIFFSetErrorHandler(nullptr);
      TIFFSetWarningHandler(nullptr);
      return true;
    }();
    (void)silenced;
    tif_ = TIFFClientOpen("stream", mode, &handle_, ReadProc, WriteProc, SeekProc, CloseProc,
                          SizeProc, MapProc, UnmapProc);
#endif
  }
  // handle_ is still alive here, because members are destroyed after the destructor body.
  ~TiffFile() {
    if (tif_) TIFFClose(tif_);
  }
  // Copies are forbidden because libtiff keeps the address of handle_.
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* get() const { return tif_; }
  // Appends libtiff's first error, when there is one, in parentheses after the message.
  Error Fail(const std::string& what) const {
    return Error{"TIFF: " + what + (handle_.error.empty() ? "" : " (" + handle_.error + ")")};
  }

 private:
  Handle handle_;
  TIFF* tif_ = nullptr;
};

// ---- Decoding -----------------------------------------------------------------------------------

Resolution ReadResolution(TIFF* tif) {
  float x = 0, y = 0;
  uint16_t unit = RESUNIT_INCH;
  // Both X and Y resolution must be present; the unit defaults to inches when the tag is absent.
  if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) return {};
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  // No unit, a value not above zero (NaN fails x > 0 too) or above a million per unit leaves the
  // resolution unknown.
  if (unit == RESUNIT_NONE || !(x > 0) || !(y > 0) || x > 1e6f || y > 1e6f) return {};
  // Per-centimetre values become per inch: 118.11 per centimetre gives about 300.
  const double k = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
  return Resolution{x * k, y * k};
}

// Reads every scanline of a strip image, handing each to `take(row, bytes)`.
template <typename Take>
Status ForEachScanline(const TiffFile& f, uint32_t height, Take take) {
  TIFF* tif = f.get();
  // One decoded row in libtiff's packed layout; only sample plane 0 is read, so this suits
  // contiguous or single-sample strip images.
  const tmsize_t size = TIFFScanlineSize(tif);
  if (size <= 0) return f.Fail("bad scanline size");
  std::vector<uint8_t> line(static_cast<size_t>(size));
  for (uint32_t y = 0; y < height; ++y) {
    // Rows are read in ascending order from 0; the first failing row stops the walk and `take` is
    // not called for it.
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return f.Fail("cannot read the pixel data");
    take(static_cast<int>(y), line.data());
  }
  return {};
}

Result<Image> DecodeRgba(const TiffFile& f, uint32_t w, uint32_t h, bool has_alpha,
                         const DecodeOptions& options) {
  TIFF* tif = f.get();
  char message[1024] = {};
  // TIFFRGBAImageOK writes its reason into `message` when it cannot convert the layout.
  if (!TIFFRGBAImageOK(tif, message)) return f.Fail(message[0] ? message : "unsupported layout");
  auto img = Image::Create(static_cast<int>(w), static_cast<int>(h), PixelFormat::kBgra32, options.max_pixels);
  if (!img) return Error{"TIFF: " + img.error()};
  // Rows of a BGRA image are exactly width * 4 bytes: the buffer doubles as libtiff's raster.
  auto* raster = reinterpret_cast<uint32_t*>(img->pixels());
  // Rows come out top first, and the final 1 makes libtiff stop at the first error.
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 1)) {
    return f.Fail("cannot read the pixel data");
  }
  for (int y = 0; y < img->height(); ++y) {
    uint8_t* p = img->row(y);
    for (int x = 0; x < img->width(); ++x, p += 4) {
      std::swap(p[0], p[2]);  // R, G, B, A in memory -> B, G, R, A
      // The RGBA interface premultiplies; our pixels keep straight alpha.
      const unsigned a = p[3];
      // Division rounds and is capped at 255: alpha 128 with a stored 64 gives (64 * 255 + 64) /
      // 128 = 128. Full and zero alpha are left alone.
      if (has_alpha && a != 255 && a != 0) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
      }
    }
  }
  if (has_alpha) return img;
  // Without an alpha sample the RGBA interface's alpha bytes are dropped by converting to kBgr24.
  return ConvertFormat(img->view(), PixelFormat::kBgr24);
}

Result<Image> DecodePage(const TiffFile& f, const DecodeOptions& options) {
  TIFF* tif = f.get();
  uint32_t w = 0, h = 0;
  uint16_t spp = 1, bps = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) {
    return f.Fail("page without a size");
  }
  if (Status s = detail::CheckDecodeSize(w, h, options.max_pixels); !s) return Error{"TIFF: " + s.error()};
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  // A page without a photometric tag is taken as RGB when it has three or more samples, otherwise
  // as grey where 0 is white.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
    photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  }
  uint16_t extra_count = 0;
  uint16_t* extra = nullptr;
  // A missing tag leaves extra_count 0 and extra null.
  TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
  // Alpha is recognised only as a single extra sample marked associated or unassociated alpha.
  const bool alpha_sample = extra_count == 1 && extra &&
                            (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
  // The direct scanline paths need strips with interleaved samples; a separate-plane page with one
  // sample counts as interleaved, while tiled pages go to DecodeRgba.
  const bool simple = !TIFFIsTiled(tif) && (planar == PLANARCONFIG_CONTIG || spp == 1);
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  // Placeholder; each branch below assigns img or returns.
  Result<Image> img = Fail("");
  // Read before the pixels and attached at the end, whichever path decodes them.
  const Resolution res = ReadResolution(tif);

  const bool gray = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  // Grey at 1, 2, 4 or 8 bits: 1-bit pages become black-and-white indexed images, deeper ones
  // kGray8 stretched to 0..255.
  if (simple && spp == 1 && gray && (bps == 1 || bps == 2 || bps == 4 || bps == 8)) {
    const bool inverted = photometric == PHOTOMETRIC_MINISWHITE;
    const PixelFormat format = bps == 1 ? PixelFormat::kIndexed8 : PixelFormat::kGray8;
    img = Image::Create(iw, ih, format, options.max_pixels);
    if (!img) return Error{"TIFF: " + img.error()};
    if (bps == 1) img->set_palette(Palette{Bgra{0, 0, 0, 255}, Bgra{255, 255, 255, 255}});
    const int max = (1 << bps) - 1;
    Status s = ForEachScanline(f, h, [&](int y, const uint8_t* line) {
      uint8_t* d = img->row(y);
      for (int x = 0; x < iw; ++x) {
        // Bits are packed most significant first: at 2 bits, x = 5 lies in byte 5 * 2 / 8 = 1 with
        // shift 8 - 2 * (5 % 4 + 1) = 4. MinIsWhite values are flipped so 0 is black, and a 4-bit
        // 10 scales to 10 * 255 / 15 = 170.
        const int shift = 8 - bps * (x % (8 / bps) + 1);
        int v = (line[x * bps / 8] >> shift) & max;
        if (inverted) v = max - v;
        d[x] = static_cast<uint8_t>(bps == 1 ? v : v * 255 / max);
      }
    });
    if (!s) return Error{s.error()};
  } else if (simple && spp == 1 && photometric == PHOTOMETRIC_PALETTE &&
             (bps == 1 || bps == 2 || bps == 4 || bps == 8)) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return f.Fail("palette page without a colour map");
    // A bps-bit palette page has 1 << bps map entries, 16 at 4 bits.
    const int entries = 1 << bps;
    // Some old writers stored 8-bit values in the 16-bit map.
    bool eight_bit = true;
    // When every value is below 256 the map is read as 8-bit; otherwise each entry keeps its high
    // byte, so 0xFFFF becomes 255.
    for (int i = 0; i < entries; ++i) eight_bit &= red[i] < 256 && green[i] < 256 && blue[i] < 256;
    Palette palette(entries);
    for (int i = 0; i < entries; ++i) {
      auto c = [&](uint16_t v) { return static_cast<uint8_t>(eight_bit ? v : v >> 8); };
      palette[i] = Bgra{c(blue[i]), c(green[i]), c(red[i]), 255};
    }
    img = Image::Create(iw, ih, PixelFormat::kIndexed8, options.max_pixels);
    if (!img) return Error{"TIFF: " + img.error()};
    img->set_palette(std::move(palette));
    Status s = ForEachScanline(f, h, [&](int y, const uint8_t* line) {
      uint8_t* d = img->row(y);
      for (int x = 0; x < iw; ++x) {
        const int shift = 8 - bps * (x % (8 / bps) + 1);
        // Masking with entries - 1 keeps every index inside the palette.
        d[x] = static_cast<uint8_t>((line[x * bps / 8] >> shift) & (entries - 1));
      }
    });
    if (!s) return Error{s.error()};
  } else {
    bool rgb = photometric == PHOTOMETRIC_RGB;
    // JPEG-compressed YCbCr is read as RGB when the JPEG codec is built in; other YCbCr pages go
    // through DecodeRgba.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG &&
        TIFFIsCODECConfigured(COMPRESSION_JPEG)) {
      // Let the JPEG codec hand back RGB rows.
      TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      rgb = true;
    }
    // Direct path for 8-bit RGB with three samples, or four where the fourth is the one extra
    // sample; a fourth sample that is not alpha is skipped and the page becomes kBgr24.
    if (simple && rgb && bps == 8 && (spp == 3 || (spp == 4 && extra_count == 1))) {
      const bool alpha = spp == 4 && alpha_sample;
      const bool premultiplied = alpha && extra[0] == EXTRASAMPLE_ASSOCALPHA;
      img = Image::Create(iw, ih, alpha ? PixelFormat::kBgra32 : PixelFormat::kBgr24, options.max_pixels);
      if (!img) return Error{"TIFF: " + img.error()};
      Status s = ForEachScanline(f, h, [&](int y, const uint8_t* line) {
        uint8_t* d = img->row(y);
        const int out = alpha ? 4 : 3;
        for (int x = 0; x < iw; ++x, line += spp, d += out) {
          // TIFF stores R, G, B; our pixels store B, G, R.
          d[0] = line[2], d[1] = line[1], d[2] = line[0];
          if (!alpha) continue;
          const unsigned a = line[3];
          d[3] = static_cast<uint8_t>(a);
          // Associated alpha is premultiplied in the file, so colours are divided back as in
          // DecodeRgba.
          if (premultiplied && a != 255 && a != 0) {
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::min(255u, (d[c] * 255u + a / 2) / a));
          }
        }
      });
      if (!s) return Error{s.error()};
    } else {
      // Every other layout, such as tiles, separate planes, other bit depths or colour spaces,
      // goes through libtiff's RGBA conversion when it accepts the layout.
      img = DecodeRgba(f, w, h, alpha_sample, options);
      if (!img) return img;
    }
  }
  img->set_resolution(res);
  return img;
}

// ---- Encoding -----------------------------------------------------------------------------------

uint16_t CompressionTag(TiffCompression c) {
  switch (c) {
    case TiffCompression::kNone: return COMPRESSION_NONE;
    case TiffCompression::kLzw: return COMPRESSION_LZW;
    case TiffCompression::kJpeg: return COMPRESSION_JPEG;
    case TiffCompression::kFaxG3: return COMPRESSION_CCITTFAX3;
    case TiffCompression::kFaxG4: return COMPRESSION_CCITTFAX4;
  }
  // A value outside the enumeration falls back to no compression.
  return COMPRESSION_NONE;
}

Status WritePage(const TiffFile& f, ConstImageView page, const TiffOptions& o, int index, int total) {
  TIFF* tif = f.get();
  if (page.empty()) return Fail("TIFF: empty page");
  TiffCompression compression = o.compression;
  const bool fax = compression == TiffCompression::kFaxG3 || compression == TiffCompression::kFaxG4;
  // Tested on the page as given, before any conversion.
  const bool bilevel_in = page.format() == PixelFormat::kIndexed8 && IsBlackWhitePalette(page.palette());
  // Black-and-white pages compress far better as fax than as JPEG, and JPEG would blur them.
  if (bilevel_in && compression == TiffCompression::kJpeg) compression = TiffCompression::kFaxG4;
  // The codec for the possibly switched compression must be built into libtiff, or the page is
  // refused before anything is written.
  if (!TIFFIsCODECConfigured(CompressionTag(compression))) return Fail("TIFF: compression not available");

  Image owned;
  ConstImageView v = page;
  // Fax needs one bit per pixel, so any other page is reduced to black and white first.
  if (fax && !bilevel_in) {
    auto bw = ToBlackAndWhite(page);
    if (!bw) return Error{bw.error()};
    owned = std::move(*bw);
    v = owned.view();
  } else if (compression == TiffCompression::kJpeg || (v.format() == PixelFormat::kIndexed8 && HasTransparency(v))) {
    const bool jpeg = compression == TiffCompression::kJpeg;
    if (jpeg) {
      auto p = detail::PrepareOpaque(page, /*keep_indexed=*/false, /*keep_gray=*/true);
      if (!p) return Error{p.error()};
      owned = std::move(p->owned);
      // When PrepareOpaque leaves owned empty, its view is used as it is.
      v = owned.empty() ? p->view : owned.view();
    } else {
      auto c = ConvertFormat(page, PixelFormat::kBgra32);
      if (!c) return Error{c.error()};
      owned = std::move(*c);
      v = owned.view();
    }
  }
  const bool bilevel = v.format() == PixelFormat::kIndexed8 && IsBlackWhitePalette(v.palette());
  // BGRA pages with no transparent pixel are written as three-sample RGB.
  const bool alpha = v.format() == PixelFormat::kBgra32 && HasTransparency(v);

  // Layout by format: bilevel as 1-bit MinIsWhite, indexed as a palette at 4 bits for up to 16
  // entries or 8 bits otherwise, grey at 8 bits, else 8-bit RGB or RGBA, tagged YCbCr under JPEG.
  uint16_t spp = 1, bps = 8, photometric = PHOTOMETRIC_MINISBLACK;
  if (bilevel) {
    bps = 1, photometric = PHOTOMETRIC_MINISWHITE;
  } else if (v.format() == PixelFormat::kIndexed8) {
    bps = v.palette().size() <= 16 ? 4 : 8, photometric = PHOTOMETRIC_PALETTE;
  } else if (v.format() == PixelFormat::kGray8) {
    photometric = PHOTOMETRIC_MINISBLACK;
  } else {
    spp = alpha ? 4 : 3;
    photometric = compression == TiffCompression::kJpeg ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
  }

  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(v.width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(v.height()));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, CompressionTag(compression));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  if (alpha) {
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (compression == TiffCompression::kJpeg) {
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, std::clamp(o.jpeg_quality, 1, 100));
    // The rows stay RGB; this mode has libtiff's JPEG codec do the conversion to YCbCr.
    if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  std::vector<uint16_t> map_r, map_g, map_b;
  if (photometric == PHOTOMETRIC_PALETTE) {
    // The colour map needs 1 << bps entries, so unused ones stay 0; 8-bit channels scale by 257,
    // so 255 becomes 65535 and 128 becomes 32896.
    const size_t entries = size_t(1) << bps;
    map_r.assign(entries, 0), map_g.assign(entries, 0), map_b.assign(entries, 0);
    const Palette& pal = v.palette();
    for (size_t i = 0; i < pal.size() && i < entries; ++i) {
      map_r[i] = static_cast<uint16_t>(pal[i].r * 257);
      map_g[i] = static_cast<uint16_t>(pal[i].g * 257);
      map_b[i] = static_cast<uint16_t>(pal[i].b * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map_r.data(), map_g.data(), map_b.data());
  }
  // Passing 0 lets libtiff choose the rows per strip.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  const Resolution res = v.resolution();
  // Known resolution is always written per inch.
  if (res.known()) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(res.x));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(res.y));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  // Pages of a multi-page file are marked as pages and numbered from 0 with the total; a total of
  // 0, used when appending, marks the page without a number.
  if (total != 1) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    if (total > 1) TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(index), static_cast<uint16_t>(total));
  }

  const tmsize_t size = TIFFScanlineSize(tif);
  if (size <= 0) return f.Fail("bad page layout");
  std::vector<uint8_t> line(static_cast<size_t>(size));
  const int in_bpp = BytesPerPixel(v.format());
  // Maps each palette index to black when its red channel is below 128; under MinIsWhite a 1 bit
  // is black.
  bool black[256] = {};
  if (bilevel) {
    for (size_t i = 0; i < v.palette().size(); ++i) black[i] = v.palette()[i].r < 128;
  }
  for (int y = 0; y < v.height(); ++y) {
    const uint8_t* s = v.row(y);
    // Cleared per row so bits past the last pixel stay 0.
    std::fill(line.begin(), line.end(), 0);
    if (bps < 8) {
      const int per_byte = 8 / bps;
      for (int x = 0; x < v.width(); ++x) {
        const int value = bilevel ? (black[s[x]] ? 1 : 0) : (s[x] & ((1 << bps) - 1));
        // The inverse of the decoder's unpacking: at 1 bit, x = 10 sets bit 8 - (10 % 8 + 1) = 5
        // of byte 1.
        line[x / per_byte] |= static_cast<uint8_t>(value << (8 - bps * (x % per_byte + 1)));
      }
    } else if (spp == 1) {
      // One byte per pixel at 8 bits, for grey and palette rows alike.
      std::memcpy(line.data(), s, size_t(v.width()));
    } else {
      uint8_t* d = line.data();
      // BGR(A) to RGB(A); a BGRA source written with three samples drops its alpha, stepping
      // in_bpp bytes per pixel.
      for (int x = 0; x < v.width(); ++x, s += in_bpp, d += spp) {
        d[0] = s[2], d[1] = s[1], d[2] = s[0];
        if (spp == 4) d[3] = s[3];
      }
    }
    if (TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0) return f.Fail("cannot write the pixel data");
  }
  // Ends this directory; a later WritePage starts the next one.
  if (!TIFFWriteDirectory(tif)) return f.Fail("cannot write the page");
  return {};
}

}  // namespace

Result<int> CountTiffPages(Stream& in) {
  const int64_t pos = in.Tell();
  // Counting walks the directory chain and moves the stream; on success the position is put back
  // afterwards.
  TiffFile f(in, "rm");
  if (!f.get()) return f.Fail("cannot read the file");
  const auto n = static_cast<int>(TIFFNumberOfDirectories(f.get()));
  in.Seek(pos, SeekFrom::kBegin);
  return n;
}

Result<Image> DecodeTiff(Stream& in, const DecodeOptions& options) {
  TiffFile f(in, "rm");
  if (!f.get()) return f.Fail("cannot read the file");
  // Pages are 0-based while the message shows the 1-based number; values past 65535 are refused
  // before the cast to tdir_t.
  if (options.page < 0 || options.page > 65535 || !TIFFSetDirectory(f.get(), static_cast<tdir_t>(options.page))) {
    return f.Fail("no page " + std::to_string(options.page + 1));
  }
  return DecodePage(f, options);
}

Status EncodeTiff(std::span<const ConstImageView> pages, const TiffOptions& options, Stream& out) {
  if (pages.empty()) return Fail("TIFF: no pages to write");
  // Writing starts at the stream's current position, which becomes offset 0 of the new file.
  TiffFile f(out, "wm");
  if (!f.get()) return f.Fail("cannot start the file");
  const int total = static_cast<int>(pages.size());
  for (int i = 0; i < total; ++i) {
    // The first failing page ends the loop and its error is returned.
    if (Status s = WritePage(f, pages[i], options, i, total); !s) return s;
  }
  // Pending data is flushed here so a failure can be reported; the destructor then closes the
  // TIFF.
  if (!TIFFFlush(f.get())) return f.Fail("cannot finish the file");
  return {};
}

Status AppendTiffPage(ConstImageView page, const TiffOptions& options, Stream& file) {
  const int64_t size = file.Size();
  if (size < 0) return Fail("TIFF: the stream cannot report its size");
  // A stream positioned at its end, such as an empty new file, gets a fresh one-page TIFF instead.
  if (size == file.Tell()) return EncodeTiff(std::span<const ConstImageView>(&page, 1), options, file);
  // Otherwise the current position must be the start of an existing TIFF; append mode adds the
  // page as a new directory, so the stream must be both readable and writable.
  TiffFile f(file, "am");
  if (!f.get()) return f.Fail("cannot open the file for appending");
  // 0 as total: a page of a file whose page count is not known here.
  if (Status s = WritePage(f, page, options, 0, 0); !s) return s;
  if (!TIFFFlush(f.get())) return f.Fail("cannot finish the file");
  return {};
}

}  // namespace cv
