/*
 * Loads one page of an image file into the editor's page form and rewrites multi-page TIFFs with
 * one page swapped. LoadPage opens the file and hands the stream to LoadPageFromStream, which
 * detects the format, counts TIFF pages, decodes the requested page within a pixel limit, converts
 * it with ToPageFormat and, for JPEG, estimates the quality. Failures come back as a
 * PageLoadResult without a page, its error classed from the message text, and memory exhaustion is
 * caught and reported the same way. WriteTiffReplacingPage decodes every other page from the
 * source and encodes all pages together.
 */
#include "core/view/page_loader.h"

#include <new>
#include <vector>

#include "core/image/transform.h"

namespace cv::view {

namespace {

// The class rests on the message wording only: a reason containing "too large", "exceeds" or "out
// of memory" is kTooLarge, any other wording is kUnreadable.
bool LooksTooLarge(const std::string& reason) {
  return reason.find("too large") != std::string::npos || reason.find("exceeds") != std::string::npos ||
         reason.find("out of memory") != std::string::npos;
}

// The reason is kept verbatim; the messages of both bad_alloc handlers contain "out of memory" and
// so are classed kTooLarge.
PageLoadResult Failed(const std::string& reason) {
  PageLoadResult r;
  r.error = LooksTooLarge(reason) ? PageLoadError::kTooLarge : PageLoadError::kUnreadable;
  r.reason = reason;
  return r;
}

}  // namespace

Result<Image> ToPageFormat(Image image, ImageFormat source_format) {
  // For indexed images this also skips the transparency test, so TGA and BMP palettes always
  // become 24-bit.
  const bool drop_alpha = source_format == ImageFormat::kTga || source_format == ImageFormat::kBmp;
  // 24-bit passes unchanged, 32-bit is kept unless the source is TGA or BMP, grey always becomes
  // 24-bit, and a palette becomes 32-bit only when it has transparency.
  switch (image.format()) {
    case PixelFormat::kBgr24:
      return image;
    case PixelFormat::kBgra32:
      if (drop_alpha) return ConvertFormat(image.view(), PixelFormat::kBgr24);
      return image;
    case PixelFormat::kGray8:
      return ConvertFormat(image.view(), PixelFormat::kBgr24);
    case PixelFormat::kIndexed8:
      return ConvertFormat(image.view(), (!drop_alpha && HasTransparency(image.view())) ? PixelFormat::kBgra32
                                                                                       : PixelFormat::kBgr24);
  }
  // Reached only for a pixel format value outside the cases above.
  return Fail("unknown pixel format");
}

PageLoadResult LoadPageFromStream(Stream& in, std::u16string_view name, int page_index, uint64_t max_pixels) {
  try {
    ImageFormat format = DetectFormat(in);
    // TGA has no signature: a file the content test does not know may still be one by its name.
    if (format == ImageFormat::kUnknown && FormatFromExtension(name) == ImageFormat::kTga) format = ImageFormat::kTga;
    if (format == ImageFormat::kUnknown) return Failed("unrecognised image format");

    LoadedPage page;
    page.format = format;
    if (format == ImageFormat::kTiff) {
      auto count = CountPages(in);
      if (!count) return Failed(count.error());
      // A TIFF reporting zero pages still counts as one; the stream is rewound because decoding
      // reads it again from the start.
      page.page_count = std::max(1, *count);
      in.Seek(0, SeekFrom::kBegin);
    }
    // Formats other than TIFF keep page_count 1, so only page 0 is accepted for them.
    if (page_index < 0 || page_index >= page.page_count) return Failed("no such page");
    page.page_index = page_index;

    DecodeOptions options;
    options.page = page_index;
    options.max_pixels = max_pixels;
    // TGA, possibly known only by its name, goes to its own decoder.
    auto decoded = format == ImageFormat::kTga ? DecodeTga(in, options) : DecodeImage(in, options);
    if (!decoded) return Failed(decoded.error());
    // The resolution is taken before the decoded image is moved into the conversion, and set on
    // the converted image afterwards.
    const Resolution resolution = decoded->resolution();
    auto ready = ToPageFormat(std::move(decoded.value()), format);
    if (!ready) return Failed(ready.error());
    page.image = std::move(ready.value());
    page.image.set_resolution(resolution);

    // The estimate is made only when the rewind succeeds; no estimate, or one outside 1..100,
    // leaves jpeg_quality empty without failing the load.
    if (format == ImageFormat::kJpeg && in.Seek(0, SeekFrom::kBegin)) {
      if (auto q = EstimateJpegQuality(in); q && *q >= 1 && *q <= 100) page.jpeg_quality = *q;
    }
    PageLoadResult r;
    r.page = std::move(page);
    return r;
  } catch (const std::bad_alloc&) {
    return Failed("out of memory while reading the image");
  }
}

PageLoadResult LoadPage(std::u16string_view path, int page_index, uint64_t max_pixels) {
  auto file = FileStream::Open(path, FileMode::kRead);
  // An open failure goes through Failed as well, so its wording decides its class.
  if (!file) return Failed(file.error());
  return LoadPageFromStream(**file, path, page_index, max_pixels);
}

Status WriteTiffReplacingPage(Stream& source, int replaced_index, ConstImageView replacement, Stream& out) {
  auto count = CountTiffPages(source);
  if (!count) return Fail(count.error());
  // The index is checked before any page is decoded.
  if (replaced_index < 0 || replaced_index >= *count) return Fail("no such page");
  try {
    // All pages are held at once and written in one call: appending page by page to a stream
    // gives files that libtiff itself cannot read back.
    std::vector<Image> others;
    std::vector<ConstImageView> views;
    others.reserve(static_cast<size_t>(*count));
    uint64_t pixels = 0;
    // The replaced slot gets an empty placeholder so `others` stays indexed by page; the stream is
    // rewound before each page. The running sum leaves out the replacement: four 5000 x 5000 pages
    // with one replaced reach 75,000,000 on the third decoded page, past the 67,108,864 limit.
    for (int i = 0; i < *count; ++i) {
      if (i == replaced_index) {
        others.emplace_back();
        continue;
      }
      if (!source.Seek(0, SeekFrom::kBegin)) return Fail("cannot read the source file again");
      DecodeOptions d;
      d.page = i;
      auto page = DecodeTiff(source, d);
      if (!page) return Fail(page.error());
      pixels += static_cast<uint64_t>(page->width()) * static_cast<uint64_t>(page->height());
      if (pixels > kEditorMaxPixels) return Fail("the pages together are too large to rewrite");
      others.push_back(std::move(page.value()));
    }
    // The views borrow from `others`, which lives until EncodeTiff has returned.
    for (int i = 0; i < *count; ++i) {
      views.push_back(i == replaced_index ? replacement : others[static_cast<size_t>(i)].view());
    }
    return EncodeTiff(views, TiffOptions{}, out);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while rewriting the pages");
  }
}

}  // namespace cv::view
