// The verbs "convert" and "info".
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/utf.h"
#include "core/image/codec.h"
#include "core/image/quantize.h"
#include "core/image/resample.h"
#include "core/image/rotate.h"
#include "options.h"
#include "verbs.h"

namespace cvimage {

namespace {

using cv::Image;

// Turns "WxH" or "N%" into a target size. A percentage scales both sides of the current size,
// rounds to nearest and gives at least 1. For example, 50% of 801x600 gives (801*50+50)/100 = 401
// by (600*50+50)/100 = 300, with the products taken in 64 bits. Any other trailing text, or a zero
// or negative number, fails.
bool ParseSize(const std::string& text, int width, int height, int* w, int* h) {
  int a = 0, b = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  auto r = std::from_chars(p, end, a);
  if (r.ec != std::errc() || a <= 0) return false;
  if (r.ptr + 1 == end && *r.ptr == '%') {
    *w = std::max(1, static_cast<int>((int64_t(width) * a + 50) / 100));
    *h = std::max(1, static_cast<int>((int64_t(height) * a + 50) / 100));
    return true;
  }
  // After the width only 'x' or 'X' may follow, and the height must use up the rest of the text.
  if (r.ptr == end || (*r.ptr != 'x' && *r.ptr != 'X')) return false;
  auto r2 = std::from_chars(r.ptr + 1, end, b);
  if (r2.ec != std::errc() || r2.ptr != end || b <= 0) return false;
  *w = a, *h = b;
  return true;
}

// Looks the option's text up in table by exact, case-sensitive name. An absent option (null) keeps
// *out at its default and counts as valid; an unknown name leaves *out alone and returns false.
template <typename E>
bool Pick(const std::string* value, std::initializer_list<std::pair<const char*, E>> table, E* out) {
  if (!value) return true;
  for (const auto& [name, e] : table) {
    if (*value == name) {
      *out = e;
      return true;
    }
  }
  return false;
}

const char* PixelName(cv::PixelFormat f) {
  switch (f) {
    case cv::PixelFormat::kGray8: return "gray8";
    case cv::PixelFormat::kIndexed8: return "indexed8";
    case cv::PixelFormat::kBgr24: return "bgr24";
    case cv::PixelFormat::kBgra32: return "bgra32";
  }
  // Reached for a value outside the four cases.
  return "?";
}

}  // namespace

int RunConvert(const Args& args) {
  auto parsed = Parse(args,
                      {"quality", "subsampling", "colors", "tiff-compression", "page", "png-level", "png-filter",
                       "png-threads", "png-deflater", "resize", "filter", "rotate"},
                      {"dither", "gray", "bw", "progressive", "optimize", "append", "tga-raw", "auto-crop", "keep-aspect"});
  if (!parsed) return 2;
  const Parsed& p = *parsed;
  if (p.positional.size() != 2) return Usage("convert wants an input and an output file");
  const std::u16string in = cv::Utf8ToUtf16(p.positional[0]);
  const std::u16string out = cv::Utf8ToUtf16(p.positional[1]);

  const auto quality = IntOption(p, "quality", 90, 1, 100);
  // The fallback 0 lies outside 2-256; IntOption returns it unchecked, and 0 skips the quantizing
  // step below.
  const auto colors = IntOption(p, "colors", 0, 2, 256);
  const auto page = IntOption(p, "page", 1, 1, 65536);
  const auto png_level = IntOption(p, "png-level", cv::PngOptions{}.compression_level, 0, 9);
  const auto png_threads = IntOption(p, "png-threads", 0, 0, 64);
  // All five are read before this check, and each failed one has printed its own message.
  if (!quality || !colors || !page || !png_level || !png_threads) return 2;

  cv::EncodeOptions o;
  // One quality serves both JPEG output and JPEG-compressed TIFF.
  o.jpeg.quality = o.tiff.jpeg_quality = *quality;
  o.jpeg.progressive = p.Has("progressive");
  o.jpeg.optimize_coding = p.Has("optimize");
  o.png.compression_level = *png_level;
  o.png.threads = *png_threads;
  // TGA is run-length coded unless --tga-raw is given.
  o.tga.rle = !p.Has("tga-raw");
  if (!Pick(p.Get("subsampling"),
            {{"none", cv::ChromaSubsampling::kNone}, {"medium", cv::ChromaSubsampling::kMedium},
             {"high", cv::ChromaSubsampling::kHigh}},
            &o.jpeg.subsampling)) {
    return Usage("--subsampling is none, medium or high");
  }
  if (!Pick(p.Get("tiff-compression"),
            {{"none", cv::TiffCompression::kNone}, {"lzw", cv::TiffCompression::kLzw}, {"jpeg", cv::TiffCompression::kJpeg},
             {"g3", cv::TiffCompression::kFaxG3}, {"g4", cv::TiffCompression::kFaxG4}},
            &o.tiff.compression)) {
    return Usage("--tiff-compression is none, lzw, jpeg, g3 or g4");
  }
  if (!Pick(p.Get("png-filter"),
            {{"adaptive", cv::PngFilter::kAdaptive}, {"none", cv::PngFilter::kNone}, {"sub", cv::PngFilter::kSub},
             {"up", cv::PngFilter::kUp}, {"average", cv::PngFilter::kAverage}, {"paeth", cv::PngFilter::kPaeth}},
            &o.png.filter)) {
    return Usage("--png-filter is adaptive, none, sub, up, average or paeth");
  }
  if (!Pick(p.Get("png-deflater"), {{"libdeflate", cv::PngDeflater::kLibdeflate}, {"zlib", cv::PngDeflater::kZlib}},
            &o.png.deflater)) {
    return Usage("--png-deflater is libdeflate or zlib");
  }
  cv::ResampleFilter filter = cv::ResampleFilter::kLanczos3;
  if (!Pick(p.Get("filter"),
            {{"nearest", cv::ResampleFilter::kNearest}, {"bilinear", cv::ResampleFilter::kBilinear},
             {"lanczos1", cv::ResampleFilter::kLanczos1}, {"lanczos3", cv::ResampleFilter::kLanczos3}},
            &filter)) {
    return Usage("--filter is nearest, bilinear, lanczos1 or lanczos3");
  }
  // The format comes from OUT's extension and is checked before the input is decoded, so a bad
  // name fails early with exit code 2.
  const cv::ImageFormat format = cv::FormatFromExtension(out);
  if (format == cv::ImageFormat::kUnknown) return Usage("unknown output format: " + p.positional[1]);

  cv::DecodeOptions d;
  // Pages count from 1 on the command line and from 0 in DecodeOptions.
  d.page = *page - 1;
  auto img = cv::LoadImageFile(in, d);
  if (!img) return Fail(p.positional[0] + ": " + img.error());
  Image image = std::move(*img);
  // Swaps in the result of a processing step; on failure image stays as it was and false comes
  // back.
  auto replace = [&](cv::Result<Image> next) -> bool {
    if (!next) return false;
    image = std::move(*next);
    return true;
  };
  // The steps run in this fixed order, whatever the order of the options: resize, rotate, gray,
  // black and white, then colour reduction.
  if (const std::string* size = p.Get("resize")) {
    int w = 0, h = 0;
    if (!ParseSize(*size, image.width(), image.height(), &w, &h)) return Usage("--resize wants WxH or N%");
    auto r = cv::Resample(image, w, h, filter);
    if (!replace(std::move(r))) return Fail("resize: " + r.error());
  }
  if (const std::string* angle = p.Get("rotate")) {
    char* end = nullptr;
    const double degrees = std::strtod(angle->c_str(), &end);
    // strtod must read something and reach the end of the text, so "" and "30deg" are rejected.
    if (end == angle->c_str() || *end) return Usage("--rotate wants an angle in degrees (positive: clockwise)");
    cv::RotateOptions ro;
    ro.degrees = degrees;
    ro.auto_crop = p.Has("auto-crop");
    ro.keep_aspect = p.Has("keep-aspect");
    auto r = cv::RotateImage(image, ro);
    if (!replace(std::move(r))) return Fail("rotate: " + r.error());
  }
  if (p.Has("gray")) {
    auto r = cv::ConvertFormat(image, cv::PixelFormat::kGray8);
    if (!replace(std::move(r))) return Fail(r.error());
  }
  if (p.Has("bw")) {
    auto r = cv::ToBlackAndWhite(image, cv::kAutoThreshold, p.Has("dither"));
    if (!replace(std::move(r))) return Fail(r.error());
  }
  // Besides quantizing the pixels here, --colors also gives the GIF encoder its colour count and
  // dithering.
  if (*colors > 0) {
    o.gif.colors = *colors;
    o.gif.dither = p.Has("dither");
    auto r = cv::Quantize(image, cv::QuantizeOptions{*colors, p.Has("dither")});
    if (!replace(std::move(r))) return Fail(r.error());
  }

  if (p.Has("append")) {
    if (format != cv::ImageFormat::kTiff) return Usage("--append works for TIFF files only");
    // An existing file is opened for reading and writing so the page is added to it; only if that
    // fails is a new file created.
    auto file = cv::FileStream::Open(out, cv::FileMode::kReadWrite);
    if (!file) file = cv::FileStream::Open(out, cv::FileMode::kCreate);
    if (!file) return Fail(file.error());
    if (cv::Status s = cv::AppendTiffPage(image, o.tiff, **file); !s) return Fail(s.error());
    // A failed Close counts as a failure.
    if (!(*file)->Close()) return Fail("cannot finish " + p.positional[1]);
    return 0;
  }
  if (cv::Status s = cv::SaveImageFile(image, out, o, format); !s) return Fail(p.positional[1] + ": " + s.error());
  return 0;
}

int RunInfo(const Args& args) {
  auto parsed = Parse(args, {"page"}, {});
  if (!parsed) return 2;
  if (parsed->positional.size() != 1) return Usage("info wants one file");
  const auto page = IntOption(*parsed, "page", 1, 1, 65536);
  if (!page) return 2;
  const std::string& name = parsed->positional[0];
  auto file = cv::FileStream::Open(cv::Utf8ToUtf16(name), cv::FileMode::kRead);
  if (!file) return Fail(file.error());
  // One stream serves format detection, page counting and decoding.
  cv::Stream& s = **file;
  const cv::ImageFormat format = cv::DetectFormat(s);
  auto pages = cv::CountPages(s);
  cv::DecodeOptions d;
  d.page = *page - 1;
  auto img = cv::DecodeImage(s, d);
  if (!img) return Fail(name + ": " + img.error());
  std::printf("format: %s\n", std::string(cv::FormatName(format)).c_str());
  std::printf("size: %d x %d\n", img->width(), img->height());
  // Indexed images also report their palette size.
  if (img->format() == cv::PixelFormat::kIndexed8) {
    std::printf("pixels: indexed8 (%zu colours)\n", img->palette().size());
  } else {
    std::printf("pixels: %s\n", PixelName(img->format()));
  }
  const cv::Resolution r = img->resolution();
  if (r.known()) {
    std::printf("resolution: %g x %g dpi\n", r.x, r.y);
  } else {
    std::printf("resolution: unknown\n");
  }
  // When CountPages fails, the file is reported as one page.
  std::printf("pages: %d\n", pages ? *pages : 1);
  if (format == cv::ImageFormat::kJpeg) {
    // Back to the start, since the reads above have moved the stream's position.
    s.Seek(0, cv::SeekFrom::kBegin);
    if (auto q = cv::EstimateJpegQuality(s)) std::printf("jpeg quality: %d\n", *q);
  }
  return 0;
}

}  // namespace cvimage
