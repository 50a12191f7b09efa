#pragma once
// Reading an image file into the editor's page, and writing a multi-page TIFF back with one page
// replaced.
//
// The page keeps colour pixels: 24-bit, or 32-bit when the picture has transparency. Grey and
// palette files are expanded; TGA and BMP files lose their alpha channel (their alpha bytes are too
// often unset garbage), PNG, TIFF and GIF keep theirs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/image/codec.h"

namespace cv::view {

// Larger pictures are refused before decoding: with the undo stack and the screen buffer beside
// it, a 32-bit process cannot afford more.
inline constexpr uint64_t kEditorMaxPixels = uint64_t{1} << 26;  // 64 M pixels, 192 MB at 24 bits

enum class PageLoadError {
  kNone,
  kUnreadable,    // missing, locked, not an image we know, or damaged: "无法识别的格式！"
  kTooLarge,      // decodable but beyond what the process can hold
};

struct LoadedPage {
  Image image;
  ImageFormat format = ImageFormat::kUnknown;
  int page_index = 0;
  int page_count = 1;
  std::optional<int> jpeg_quality;  // estimated from a JPEG file's tables (1..100)
};

struct PageLoadResult {
  std::optional<LoadedPage> page;
  PageLoadError error = PageLoadError::kNone;
  std::string reason;  // the codec's own words, for tests and debugging
};

// Reads page `page_index` (from 0) of a file (or of data already in memory, with the file's name
// for formats recognised only by name).
PageLoadResult LoadPage(std::u16string_view path, int page_index, uint64_t max_pixels = kEditorMaxPixels);
PageLoadResult LoadPageFromStream(Stream& in, std::u16string_view name, int page_index,
                                  uint64_t max_pixels = kEditorMaxPixels);

// Brings a decoded image into the page's form (see above). Fails only without memory.
Result<Image> ToPageFormat(Image image, ImageFormat source_format);

// Writes every page of the TIFF in `source` to `out`, page `replaced_index` replaced by
// `replacement`, LZW-compressed. Refused when the pages together pass kEditorMaxPixels.
Status WriteTiffReplacingPage(Stream& source, int replaced_index, ConstImageView replacement, Stream& out);

}  // namespace cv::view
