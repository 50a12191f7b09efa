/*
 * Routes image input and output by format. The format comes from the first bytes of the data or
 * from a file name's extension, and DecodeImage, CountPages and EncodeImage switch on it to call
 * the matching codec. The file helpers open a FileStream around those calls. Loading falls back to
 * the name only for TGA. Saving closes the stream before judging success and deletes the file on
 * any failure.
 */
#include "core/image/codec.h"

#include <array>
#include <cstring>
#include <string>

#include "core/base/utf.h"

namespace cv {

std::string_view FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::kBmp: return "BMP";
    case ImageFormat::kGif: return "GIF";
    case ImageFormat::kJpeg: return "JPEG";
    case ImageFormat::kPng: return "PNG";
    case ImageFormat::kTiff: return "TIFF";
    case ImageFormat::kPcx: return "PCX";
    case ImageFormat::kTga: return "TGA";
    case ImageFormat::kUnknown: break;
  }
  return "unknown";
}

std::u16string_view DefaultExtension(ImageFormat format) {
  switch (format) {
    case ImageFormat::kBmp: return u".bmp";
    case ImageFormat::kGif: return u".gif";
    case ImageFormat::kJpeg: return u".jpg";
    case ImageFormat::kPng: return u".png";
    case ImageFormat::kTiff: return u".tif";
    case ImageFormat::kPcx: return u".pcx";
    case ImageFormat::kTga: return u".tga";
    case ImageFormat::kUnknown: break;
  }
  return u"";
}

ImageFormat FormatFromExtension(std::u16string_view path) {
  // The extension runs from the last dot. A slash or backslash after that dot means the dot
  // belonged to a directory, as in "a.b/c", so there is no extension.
  const size_t dot = path.find_last_of(u'.');
  if (dot == std::u16string_view::npos) return ImageFormat::kUnknown;
  const std::u16string_view ext = path.substr(dot);
  if (ext.find_first_of(u"/\\") != std::u16string_view::npos) return ImageFormat::kUnknown;
  struct Entry {
    std::u16string_view ext;
    ImageFormat format;
  };
  static constexpr Entry kTable[] = {
      {u".jpg", ImageFormat::kJpeg}, {u".jpe", ImageFormat::kJpeg}, {u".jpeg", ImageFormat::kJpeg},
      {u".bmp", ImageFormat::kBmp},  {u".gif", ImageFormat::kGif},  {u".tif", ImageFormat::kTiff},
      {u".tiff", ImageFormat::kTiff}, {u".png", ImageFormat::kPng}, {u".pcx", ImageFormat::kPcx},
      {u".tga", ImageFormat::kTga},
  };
  // Linear search in which the first case-insensitive match wins, so ".JPEG" gives kJpeg.
  for (const Entry& e : kTable) {
    if (EqualsIgnoreAsciiCase(ext, e.ext)) return e.format;
  }
  return ImageFormat::kUnknown;
}

namespace {

bool LooksLikeTga(std::span<const uint8_t> h) {
  // With no signature to go on, the 18-byte header must hold only plausible values: a colour map
  // flag of 0 or 1, nonzero sides, and the two top bits of the last header byte clear.
  if (h.size() < 18) return false;
  const int map_type = h[1], type = h[2], map_bits = h[7], depth = h[16];
  const int width = h[12] | (h[13] << 8), height = h[14] | (h[15] << 8);
  if (map_type > 1 || width == 0 || height == 0 || (h[17] & 0xC0)) return false;
  const bool mapped = type == 1 || type == 9;
  const bool truecolor = type == 2 || type == 10;
  const bool gray = type == 3 || type == 11;
  // Mapped types need 8-bit indices and a listed map entry size. Other types may still carry a
  // map, but its entry size must be one of 15, 16, 24 or 32.
  if (mapped) return map_type == 1 && depth == 8 && (map_bits == 15 || map_bits == 16 || map_bits == 24 || map_bits == 32);
  if (map_type == 1 && map_bits != 15 && map_bits != 16 && map_bits != 24 && map_bits != 32) return false;
  if (truecolor) return depth == 15 || depth == 16 || depth == 24 || depth == 32;
  if (gray) return depth == 8 || depth == 16;
  return false;
}

}  // namespace

ImageFormat DetectFormat(std::span<const uint8_t> h) {
  auto starts = [&](std::initializer_list<uint8_t> sig) {
    return h.size() >= sig.size() && std::equal(sig.begin(), sig.end(), h.begin());
  };
  // Exact signatures are tested first. The weaker BMP, PCX and TGA tests follow, with TGA last
  // because it has no signature.
  if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ImageFormat::kPng;
  if (starts({0xFF, 0xD8, 0xFF})) return ImageFormat::kJpeg;
  if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'})) return ImageFormat::kGif;
  if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) ||
      starts({'M', 'M', 0, 43})) {
    return ImageFormat::kTiff;
  }
  // "BM" alone is too common, so the little-endian 32-bit size at offset 14 must also equal one of
  // the listed header sizes.
  if (starts({'B', 'M'}) && h.size() >= 18) {
    const uint32_t header = h[14] | (h[15] << 8) | (h[16] << 16) | (uint32_t(h[17]) << 24);
    if (header == 12 || header == 16 || header == 40 || header == 52 || header == 56 ||
        header == 64 || header == 108 || header == 124) {
      return ImageFormat::kBmp;
    }
  }
  // Needs a first byte of 0x0A plus three further bytes that each fall in a small set of values.
  if (h.size() >= 4 && h[0] == 0x0A && h[1] <= 5 && h[1] != 1 && h[2] <= 1 &&
      (h[3] == 1 || h[3] == 2 || h[3] == 4 || h[3] == 8)) {
    return ImageFormat::kPcx;
  }
  if (LooksLikeTga(h)) return ImageFormat::kTga;
  return ImageFormat::kUnknown;
}

ImageFormat DetectFormat(Stream& in) {
  // Up to 32 bytes are read and the position is put back, so a decoder called next starts where
  // detection began. A short stream is judged on the bytes it has.
  const int64_t pos = in.Tell();
  std::array<uint8_t, 32> head{};
  const size_t n = in.Read(head.data(), head.size());
  in.Seek(pos, SeekFrom::kBegin);
  return DetectFormat(std::span<const uint8_t>(head.data(), n));
}

Result<Image> DecodeImage(Stream& in, const DecodeOptions& options) {
  const ImageFormat format = DetectFormat(in);
  // Only TIFF has more than one page; unknown data falls through to the format error below. The
  // message counts pages from 1, so page 1 reads "no page 2".
  if (options.page != 0 && format != ImageFormat::kTiff && format != ImageFormat::kUnknown) {
    return Fail(std::string(FormatName(format)) + ": no page " + std::to_string(options.page + 1));
  }
  switch (format) {
    case ImageFormat::kBmp: return DecodeBmp(in, options);
    case ImageFormat::kGif: return DecodeGif(in, options);
    case ImageFormat::kJpeg: return DecodeJpeg(in, options);
    case ImageFormat::kPng: return DecodePng(in, options);
    case ImageFormat::kTiff: return DecodeTiff(in, options);
    case ImageFormat::kPcx: return DecodePcx(in, options);
    case ImageFormat::kTga: return DecodeTga(in, options);
    case ImageFormat::kUnknown: break;
  }
  return Fail("unrecognised image format");
}

Result<int> CountPages(Stream& in) {
  const ImageFormat f = DetectFormat(in);
  if (f == ImageFormat::kUnknown) return Fail("unrecognised image format");
  if (f == ImageFormat::kTiff) return CountTiffPages(in);
  return 1;
}

Status EncodeImage(ConstImageView image, ImageFormat format, const EncodeOptions& o, Stream& out) {
  switch (format) {
    case ImageFormat::kBmp: return EncodeBmp(image, out);
    case ImageFormat::kGif: return EncodeGif(image, o.gif, out);
    case ImageFormat::kJpeg: return EncodeJpeg(image, o.jpeg, out);
    case ImageFormat::kPng: return EncodePng(image, o.png, out);
    // The TIFF encoder takes a list of pages, so one view is passed as a list of one.
    case ImageFormat::kTiff: return EncodeTiff(std::span<const ConstImageView>(&image, 1), o.tiff, out);
    case ImageFormat::kPcx: return EncodePcx(image, out);
    case ImageFormat::kTga: return EncodeTga(image, o.tga, out);
    case ImageFormat::kUnknown: break;
  }
  return Fail("no image format chosen");
}

Result<Image> LoadImageFile(std::u16string_view path, const DecodeOptions& options) {
  auto file = FileStream::Open(path, FileMode::kRead);
  if (!file) return Error{file.error()};
  // TGA has no signature: a file the content test does not recognise may still be one by name.
  if (DetectFormat(**file) == ImageFormat::kUnknown && FormatFromExtension(path) == ImageFormat::kTga) {
    return DecodeTga(**file, options);
  }
  // DetectFormat restores the position, so either decoder reads the file from its start;
  // DecodeImage detects the format again.
  return DecodeImage(**file, options);
}

Status SaveImageFile(ConstImageView image, std::u16string_view path, const EncodeOptions& options,
                     ImageFormat format) {
  if (format == ImageFormat::kUnknown) format = FormatFromExtension(path);
  if (format == ImageFormat::kUnknown) return Fail("unknown image file extension");
  if (image.empty()) return Fail("nothing to write");
  auto file = FileStream::Open(path, FileMode::kCreate);
  if (!file) return Error{file.error()};
  Status s = EncodeImage(image, format, options, **file);
  // Close runs even after a failed encode. Its failure only replaces a success, so an encoder's
  // own message is kept, and any failure removes the partial file.
  const bool closed = (*file)->Close();
  if (s.ok() && !closed) s = Fail("cannot finish writing " + Utf16ToUtf8(path));
  if (!s) RemoveFile(path);
  return s;
}

}  // namespace cv
