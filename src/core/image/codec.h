#pragma once
// One entry point for every image file format: detection by content or by name, decoding whatever
// a stream holds, and encoding to a chosen format with that format's options.
#include <span>
#include <string_view>

#include "core/image/bmp_codec.h"
#include "core/image/decode_options.h"
#include "core/image/gif_codec.h"
#include "core/image/image.h"
#include "core/image/jpeg_codec.h"
#include "core/image/pcx_codec.h"
#include "core/image/png_codec.h"
#include "core/image/stream.h"
#include "core/image/tga_codec.h"
#include "core/image/tiff_codec.h"

namespace cv {

enum class ImageFormat : uint8_t { kUnknown, kBmp, kGif, kJpeg, kPng, kTiff, kPcx, kTga };

std::string_view FormatName(ImageFormat format);          // "PNG", ...; "unknown"
std::u16string_view DefaultExtension(ImageFormat format);  // u".png", ...; empty for kUnknown

// By the name's extension (case ignored): .jpg .jpe .jpeg .bmp .gif .tif .tiff .png .pcx .tga.
// Accepts a whole path or just the extension.
ImageFormat FormatFromExtension(std::u16string_view path_or_extension);

// By the first bytes of the data. TGA has no signature: it is recognised last, by a header whose
// fields are all plausible. The stream's position is restored.
ImageFormat DetectFormat(Stream& in);
ImageFormat DetectFormat(std::span<const uint8_t> head);

struct EncodeOptions {
  PngOptions png;
  JpegOptions jpeg;
  GifOptions gif;
  TiffOptions tiff;
  TgaOptions tga;
};

// Formats other than TIFF hold one page: asking them for another is an error.
Result<Image> DecodeImage(Stream& in, const DecodeOptions& options = {});
// Pages in the data: TIFF counts its directories, every other format holds one.
Result<int> CountPages(Stream& in);
Status EncodeImage(ConstImageView image, ImageFormat format, const EncodeOptions& options, Stream& out);

// By content; a file that is recognised by nothing but its ".tga" name is read as TGA.
Result<Image> LoadImageFile(std::u16string_view path, const DecodeOptions& options = {});
// Writes the file in `format`, or in the format its extension names when `format` is kUnknown. A
// file that could not be written completely is removed.
Status SaveImageFile(ConstImageView image, std::u16string_view path, const EncodeOptions& options = {},
                     ImageFormat format = ImageFormat::kUnknown);

}  // namespace cv
