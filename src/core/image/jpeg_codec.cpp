/*
 * Reads and writes JPEG through libjpeg's callback interfaces, and estimates the quality a file
 * was saved with. Each public function allocates one state struct holding the libjpeg object, the
 * error manager, the stream adapter and any output. It then runs a body function that sets a jump
 * point, and destroys the libjpeg object whether the body succeeded or not. libjpeg errors, stream
 * failures and the scan limit all longjmp back to that jump point, so the body returns false. The
 * caller then picks its own message over libjpeg's text.
 */
#include "core/image/jpeg_codec.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <string>
#include <vector>

#include "core/image/codec_internal.h"

namespace cv {

namespace {

constexpr size_t kBufferSize = 65536;
// A progressive file may hold any number of scans; this many is already absurd and keeps a
// hostile file from spinning for minutes.
constexpr int kMaxScans = 500;

// `pub` must stay the first member: the callbacks recover this struct by casting `cinfo->err` back
// to it.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  std::string message;
  bool truncated = false;
};

void OnErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  // Only the first message is kept, so a message already set by our own checks (such as the scan
  // limit) is not overwritten.
  if (err->message.empty()) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    err->message = text;
  }
  longjmp(err->jump, 1);
}

// Replaces libjpeg's warning and trace output. The only warning recorded is the end-of-data one,
// which DecodeBody turns into a refusal. Every other message is dropped.
void OnEmitMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// Keeps libjpeg from printing to stderr.
void OnOutputMessage(j_common_ptr) {}

void InstallErrors(ErrorManager& err, j_common_ptr cinfo) {
  cinfo->err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnErrorExit;
  err.pub.emit_message = OnEmitMessage;
  err.pub.output_message = OnOutputMessage;
}

// Called by libjpeg between passes. On a progressive file each new scan raises input_scan_number,
// so scan 501 aborts through the same jump as a libjpeg error.
void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->message = "too many scans";
    longjmp(err->jump, 1);
  }
}

// ---- Stream source and destination -------------------------------------------------------------

struct Source {
  // First member for the same casting reason as ErrorManager::pub.
  jpeg_source_mgr pub;
  Stream* stream;
  bool started;
  JOCTET buffer[kBufferSize];
};

void InitSource(j_decompress_ptr) {}

// libjpeg calls this whenever its input buffer is empty. Because it always returns TRUE with at
// least two bytes, the source never suspends.
boolean FillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  size_t n = src->stream->Read(src->buffer, kBufferSize);
  if (n == 0) {
    // A stream empty from the very first read is a hard error rather than a truncated image.
    if (!src->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // Hand libjpeg an end marker; the warning marks the image as truncated.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->started = true;
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  return TRUE;
}

// Skips `count` bytes, refilling as often as needed. Past the end of the stream each refill yields
// the two-byte fake end marker, so the loop still terminates.
void SkipInput(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  if (count <= 0) return;
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    FillInput(cinfo);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void UseStreamSource(j_decompress_ptr cinfo, Source& src, Stream& in) {
  src.stream = &in;
  src.started = false;
  src.pub.init_source = InitSource;
  src.pub.fill_input_buffer = FillInput;
  src.pub.skip_input_data = SkipInput;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = TermSource;
  src.pub.bytes_in_buffer = 0;
  src.pub.next_input_byte = nullptr;
  cinfo->src = &src.pub;
}

struct Destination {
  jpeg_destination_mgr pub;
  Stream* stream;
  JOCTET buffer[kBufferSize];
};

// Called once by jpeg_start_compress, before any output.
void InitDestination(j_compress_ptr cinfo) {
  auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
  dst->pub.next_output_byte = dst->buffer;
  dst->pub.free_in_buffer = kBufferSize;
}

// libjpeg calls this only when the buffer is completely full, so all kBufferSize bytes are written
// regardless of free_in_buffer.
boolean EmptyOutput(j_compress_ptr cinfo) {
  auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
  if (!dst->stream->Write(dst->buffer, kBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  dst->pub.next_output_byte = dst->buffer;
  dst->pub.free_in_buffer = kBufferSize;
  return TRUE;
}

// Flushes the partly filled last buffer from jpeg_finish_compress.
void TermDestination(j_compress_ptr cinfo) {
  auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
  const size_t n = kBufferSize - dst->pub.free_in_buffer;
  if (n > 0 && !dst->stream->Write(dst->buffer, n)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// ---- Decoding -----------------------------------------------------------------------------------

struct DecodeState {
  // Every member with a destructor lives here rather than in DecodeBody's frame, so a longjmp back
  // to the setjmp skips no destructors. The struct is heap-allocated because of the two 64 KB
  // buffers.
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  Source src;
  Image image;
  std::vector<uint8_t> line;  // CMYK rows before conversion
  std::string error;
};

// Runs after jpeg_start_decompress, when output_width/height are known. For CMYK it sizes the
// scratch line at four bytes per pixel.
bool PrepareImage(DecodeState& st, PixelFormat format, const DecodeOptions& options) {
  const auto w = st.cinfo.output_width, h = st.cinfo.output_height;
  if (Status s = detail::CheckDecodeSize(w, h, options.max_pixels); !s) return st.error = s.error(), false;
  auto img = Image::Create(static_cast<int>(w), static_cast<int>(h), format, options.max_pixels);
  if (!img) return st.error = img.error(), false;
  st.image = std::move(*img);
  if (st.cinfo.out_color_space == JCS_CMYK) st.line.resize(size_t(w) * 4);
  return true;
}

// Checks the header's size before jpeg_start_decompress allocates anything, so an oversized file
// is refused cheaply.
bool CheckHeaderSize(DecodeState& st, const DecodeOptions& options) {
  Status s = detail::CheckDecodeSize(st.cinfo.image_width, st.cinfo.image_height, options.max_pixels);
  if (!s) st.error = s.error();
  return s.ok();
}

// Plain CMYK to BGR with no colour management. Each colour channel is its ink's complement
// multiplied by the complement of K. Adobe files store inverted values, which are already the
// complements. Example, non-inverted c=m=y=k=0: each becomes 255, so B=G=R=(255*255+127)/255=255,
// white.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    bgr[0] = static_cast<uint8_t>((y * k + 127) / 255);
    bgr[1] = static_cast<uint8_t>((m * k + 127) / 255);
    bgr[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

bool DecodeBody(DecodeState& st, Stream& in, const DecodeOptions& options) {
  j_decompress_ptr cinfo = &st.cinfo;
  // Returns false whenever any callback longjmps; everything after this point may be abandoned
  // mid-way.
  if (setjmp(st.err.jump)) return false;
  jpeg_create_decompress(cinfo);
  st.progress.progress_monitor = OnProgress;
  cinfo->progress = &st.progress;
  UseStreamSource(cinfo, st.src, in);
  // TRUE makes a tables-only stream an error rather than a successful empty read.
  jpeg_read_header(cinfo, TRUE);
  if (!CheckHeaderSize(st, options)) return false;

  PixelFormat format = PixelFormat::kBgr24;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      format = PixelFormat::kGray8;
      break;
    case JCS_CMYK:
    // libjpeg converts YCCK to CMYK itself; both then go through CmykRowToBgr.
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      break;
    default:
#ifdef JCS_EXTENSIONS
      // libjpeg-turbo can write B, G, R directly into the image rows. Plain libjpeg gives RGB,
      // which is swapped per row below.
      cinfo->out_color_space = JCS_EXT_BGR;
#else
      cinfo->out_color_space = JCS_RGB;
#endif
      break;
  }
  jpeg_start_decompress(cinfo);
  if (!PrepareImage(st, format, options)) return false;
  const bool inverted_cmyk = cinfo->saw_Adobe_marker;
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    // CMYK rows are decoded into the scratch line and converted into the image row; other spaces
    // decode straight into the image.
    JSAMPROW row = cinfo->out_color_space == JCS_CMYK ? st.line.data() : st.image.row(y);
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
    if (cinfo->out_color_space == JCS_CMYK) {
      CmykRowToBgr(st.line.data(), st.image.row(y), st.image.width(), inverted_cmyk);
    }
#ifndef JCS_EXTENSIONS
    if (cinfo->out_color_space == JCS_RGB) {
      uint8_t* p = st.image.row(y);
      for (int x = 0; x < st.image.width(); ++x, p += 3) std::swap(p[0], p[2]);
    }
#endif
  }
  // A file cut short still decodes, padded by libjpeg after the fake end marker. The warning flag
  // is what makes it a failure here.
  if (st.err.truncated || cinfo->output_scanline < cinfo->output_height) {
    st.error = "truncated JPEG data";
    return false;
  }
  if (cinfo->saw_JFIF_marker && cinfo->X_density > 0 && cinfo->Y_density > 0) {
    // JFIF unit 1 is dots per inch and 2 dots per cm (×2.54). Unit 0 gives only an aspect ratio
    // and is ignored. Example: 118 dots/cm becomes 299.72 dpi.
    const double scale = cinfo->density_unit == 1 ? 1.0 : cinfo->density_unit == 2 ? 2.54 : 0.0;
    if (scale > 0) st.image.set_resolution(Resolution{cinfo->X_density * scale, cinfo->Y_density * scale});
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// ---- Encoding -----------------------------------------------------------------------------------

struct EncodeState {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  Destination dst;
  std::vector<uint8_t> rgb;  // row in RGB order, for libraries without BGR input
};

// Same jump-point pattern as DecodeBody. Failed stream writes arrive here through ERREXIT in the
// destination callbacks.
bool EncodeBody(EncodeState& st, ConstImageView v, const JpegOptions& o, Stream& out) {
  j_compress_ptr cinfo = &st.cinfo;
  if (setjmp(st.err.jump)) return false;
  jpeg_create_compress(cinfo);
  st.dst.stream = &out;
  st.dst.pub.init_destination = InitDestination;
  st.dst.pub.empty_output_buffer = EmptyOutput;
  st.dst.pub.term_destination = TermDestination;
  cinfo->dest = &st.dst.pub;

  cinfo->image_width = static_cast<JDIMENSION>(v.width());
  cinfo->image_height = static_cast<JDIMENSION>(v.height());
  switch (v.format()) {
    case PixelFormat::kGray8:
      cinfo->input_components = 1;
      cinfo->in_color_space = JCS_GRAYSCALE;
      break;
#ifdef JCS_EXTENSIONS
    // BGRX reads four bytes per pixel and ignores the fourth.
    case PixelFormat::kBgra32:  // opaque here: transparency was flattened before
      cinfo->input_components = 4;
      cinfo->in_color_space = JCS_EXT_BGRX;
      break;
    default:
      cinfo->input_components = 3;
      cinfo->in_color_space = JCS_EXT_BGR;
      break;
#else
    default:
      cinfo->input_components = 3;
      cinfo->in_color_space = JCS_RGB;
      break;
#endif
  }
  // Must follow in_color_space and input_components, which jpeg_set_defaults reads to choose the
  // file's colour space.
  jpeg_set_defaults(cinfo);
  if (o.grayscale || v.format() == PixelFormat::kGray8) jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
  // TRUE forces baseline tables (entries up to 255), the range ScaledEntry also uses.
  jpeg_set_quality(cinfo, std::clamp(o.quality, 1, 100), TRUE);
  // Subsampling is set through the luma factors against chroma at 1×1. kNone gives 1×1 (4:4:4),
  // kMedium 2×1 (4:2:2) and kHigh 2×2 (4:2:0). A grey file has one component and skips this.
  if (cinfo->num_components == 3) {
    const int h = o.subsampling == ChromaSubsampling::kNone ? 1 : 2;
    const int vv = o.subsampling == ChromaSubsampling::kHigh ? 2 : 1;
    cinfo->comp_info[0].h_samp_factor = h;
    cinfo->comp_info[0].v_samp_factor = vv;
    for (int c = 1; c < 3; ++c) cinfo->comp_info[c].h_samp_factor = cinfo->comp_info[c].v_samp_factor = 1;
  }
  cinfo->optimize_coding = o.optimize_coding ? TRUE : FALSE;
  if (o.progressive) jpeg_simple_progression(cinfo);
  cinfo->write_JFIF_header = TRUE;
  const Resolution res = v.resolution();
  if (res.known()) {
    cinfo->density_unit = 1;
    // JFIF density is 16-bit, so dpi is rounded and kept in 1..65535.
    cinfo->X_density = static_cast<UINT16>(std::clamp(std::lround(res.x), 1L, 65535L));
    cinfo->Y_density = static_cast<UINT16>(std::clamp(std::lround(res.y), 1L, 65535L));
  }
  jpeg_start_compress(cinfo, TRUE);
#ifdef JCS_EXTENSIONS
  // Passes up to 16 rows per call, pointing straight into the view. The const_cast is needed
  // because libjpeg's row type is non-const, though compression only reads rows.
  JSAMPROW rows[16];
  while (cinfo->next_scanline < cinfo->image_height) {
    JDIMENSION n = 0;
    for (; n < 16 && cinfo->next_scanline + n < cinfo->image_height; ++n) {
      rows[n] = const_cast<JSAMPROW>(v.row(static_cast<int>(cinfo->next_scanline + n)));
    }
    jpeg_write_scanlines(cinfo, rows, n);
  }
#else
  std::vector<uint8_t>& rgb = st.rgb;
  while (cinfo->next_scanline < cinfo->image_height) {
    const uint8_t* s = v.row(static_cast<int>(cinfo->next_scanline));
    JSAMPROW row = const_cast<JSAMPROW>(s);
    if (v.format() != PixelFormat::kGray8) {
      const int bpp = BytesPerPixel(v.format());
      // Swaps each pixel to R, G, B in st.rgb. `bpp` steps over a fourth byte when the view has
      // one.
      for (int x = 0; x < v.width(); ++x, s += bpp) rgb[x * 3] = s[2], rgb[x * 3 + 1] = s[1], rgb[x * 3 + 2] = s[0];
      row = rgb.data();
    }
    jpeg_write_scanlines(cinfo, &row, 1);
  }
#endif
  jpeg_finish_compress(cinfo);
  return true;
}

// The tables of the JPEG standard (Annex K), natural order, that libjpeg scales by quality.
constexpr uint16_t kStdLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint16_t kStdChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// libjpeg's quality scaling as a percentage of the Annex K entry, kept in the baseline range.
// Example: q=75 gives scale 50, so luma entry 16 becomes (16*50+50)/100=8. q=50 leaves the table
// unchanged; q=10 gives scale 500, so 16 becomes 80.
int ScaledEntry(int basic, int quality) {
  const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  return std::clamp((basic * scale + 50) / 100, 1, 255);
}

struct QualityState {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Source src;
  uint16_t tables[2][64];
  bool present[2];
};

// Reads only the header: no jpeg_start_decompress, and no progress monitor since no scans are
// read. Slot 0 is taken as the luma table and slot 1 as chroma.
bool ReadTables(QualityState& st, Stream& in) {
  if (setjmp(st.err.jump)) return false;
  jpeg_create_decompress(&st.cinfo);
  UseStreamSource(&st.cinfo, st.src, in);
  jpeg_read_header(&st.cinfo, TRUE);
  for (int t = 0; t < 2; ++t) {
    const JQUANT_TBL* q = st.cinfo.quant_tbl_ptrs[t];
    st.present[t] = q != nullptr;
    if (q) std::copy(q->quantval, q->quantval + 64, st.tables[t]);
  }
  return true;
}

}  // namespace

Result<Image> DecodeJpeg(Stream& in, const DecodeOptions& options) {
  auto st = std::make_unique<DecodeState>();
  InstallErrors(st->err, reinterpret_cast<j_common_ptr>(&st->cinfo));
  const bool ok = DecodeBody(*st, in, options);
  jpeg_destroy_decompress(&st->cinfo);
  if (!ok) {
    // Our own check's message wins over libjpeg's text; with neither, a generic one is used.
    const std::string& why = !st->error.empty() ? st->error : st->err.message;
    return Fail("JPEG: " + (why.empty() ? std::string("cannot decode") : why));
  }
  return std::move(st->image);
}

Status EncodeJpeg(ConstImageView image, const JpegOptions& options, Stream& out) {
  if (image.empty()) return Fail("nothing to write");
  // JPEG keeps no palette and no alpha.
  auto prepared = detail::PrepareOpaque(image, /*keep_indexed=*/false, /*keep_gray=*/true);
  if (!prepared) return Error{prepared.error()};
  ConstImageView v = prepared->view;
  auto st = std::make_unique<EncodeState>();
  // Sized here, outside EncodeBody, for the RGB-swapping path.
  st->rgb.resize(size_t(v.width()) * 3);
  InstallErrors(st->err, reinterpret_cast<j_common_ptr>(&st->cinfo));
  const bool ok = EncodeBody(*st, v, options, out);
  jpeg_destroy_compress(&st->cinfo);
  if (!ok) return Fail("JPEG: " + (st->err.message.empty() ? std::string("cannot encode") : st->err.message));
  return {};
}

Result<int> EstimateJpegQuality(Stream& in) {
  auto st = std::make_unique<QualityState>();
  InstallErrors(st->err, reinterpret_cast<j_common_ptr>(&st->cinfo));
  const bool ok = ReadTables(*st, in);
  jpeg_destroy_decompress(&st->cinfo);
  if (!ok) return Fail("JPEG: " + (st->err.message.empty() ? std::string("cannot read the header") : st->err.message));
  // Without a table in slot 0 there is nothing to compare.
  if (!st->present[0]) return Fail("JPEG: no quantisation table");
  int best = 1;
  int64_t best_error = INT64_MAX;
  // Tries every quality and scores it by the summed absolute difference over all 64 entries of
  // both tables. The chroma table is left out when the file has none. Ties keep the lower quality
  // because the comparison is strict. A file written by libjpeg with standard tables matches
  // exactly, giving error 0.
  for (int q = 1; q <= 100; ++q) {
    int64_t error = 0;
    for (int i = 0; i < 64; ++i) {
      error += std::abs(int(st->tables[0][i]) - ScaledEntry(kStdLuminance[i], q));
      if (st->present[1]) error += std::abs(int(st->tables[1][i]) - ScaledEntry(kStdChrominance[i], q));
    }
    if (error < best_error) best_error = error, best = q;
  }
  return best;
}

}  // namespace cv
