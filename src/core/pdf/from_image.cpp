/*
 * Turns Image views into what the PDF writer takes: PrepareForPdf yields BGR pixels without alpha,
 * either the caller's own or a copy flattened onto white, and every public entry starts with it.
 * ImageJpegEncoder rebuilds an Image from the writer's RGB or grey rows and encodes it; the file
 * and memory writers put one into a copied context when the caller gives none. The Encode*Page
 * functions build whole-image pages, and StreamByteSink passes PDF bytes to an image-library
 * Stream.
 */
#include "core/pdf/from_image.h"

#include <new>

#include "core/image/transform.h"
#include "core/pdf/page_composer.h"

namespace cv {
namespace {

PdfChromaSubsampling ToPdf(ChromaSubsampling s) {
  switch (s) {
    case ChromaSubsampling::kMedium: return PdfChromaSubsampling::Medium;
    case ChromaSubsampling::kHigh: return PdfChromaSubsampling::High;
    case ChromaSubsampling::kNone: break;
  }
  // Any value outside the named ones maps to no subsampling, as in FromPdf below.
  return PdfChromaSubsampling::None;
}

ChromaSubsampling FromPdf(PdfChromaSubsampling s) {
  switch (s) {
    case PdfChromaSubsampling::Medium: return ChromaSubsampling::kMedium;
    case PdfChromaSubsampling::High: return ChromaSubsampling::kHigh;
    case PdfChromaSubsampling::None: break;
  }
  return ChromaSubsampling::kNone;
}

// The whole image as one page bitmap, no margins.
PdfPageLayout WholeImage(const PdfPixelView& view) {
  PdfPageLayout page;
  page.kind = PdfPageKind::ImageSize;
  page.bitmapWidth = view.width;
  page.bitmapHeight = view.height;
  // One page row per image row; the bitmap is exactly the image size.
  page.rowCount = view.height;
  return page;
}

// Rows of 1-bit samples from colour pixels, made as they are asked for.
class BilevelRows : public PdfRowSource {
 public:
  explicit BilevelRows(const PdfPixelView& view) : view_(view) {}
  PdfRasterFormat Format() const override {
    return {view_.width, view_.height, PdfColorSpace::Gray, 1};
  }
  Status ReadRow(int y, std::span<uint8_t> out) override {
    // The span must be exactly one packed row: for width 10 that is 2 bytes.
    if (y < 0 || y >= view_.height || out.size() != Format().RowBytes()) {
      return Fail("row out of range");
    }
    // Bits are only ever set below, so the row is cleared first; the padding bits of the last byte
    // stay 0.
    std::fill(out.begin(), out.end(), uint8_t{0});
    const uint8_t* px = view_.Row(y);
    for (int x = 0; x < view_.width; ++x, px += view_.bytesPerPixel) {
      // Pixels are stored B, G, R, so the bytes go to GreyLevel in reverse order; bits fill from
      // the high end, so x = 10 sets 0x20 in byte 1.
      if (GreyLevel(px[2], px[1], px[0]) >= 128) out[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
    }
    return Status::Ok();
  }

 private:
  PdfPixelView view_;
};

// Runs `write` with the context's JPEG encoder, or with ours when it has none.
template <typename Write>
auto WithJpegEncoder(const PdfWriteContext& context, Write write) {
  if (context.jpegEncoder) return write(context);
  // The local encoder exists only while write runs, so the copied context must not be kept beyond
  // it.
  ImageJpegEncoder encoder;
  PdfWriteContext withEncoder = context;
  withEncoder.jpegEncoder = &encoder;
  return write(withEncoder);
}

}  // namespace

Result<PdfReadyImage> PrepareForPdf(ConstImageView image) {
  if (image.empty()) return Fail("image has no pixels");
  PdfReadyImage ready;
  const bool usable = image.format() == PixelFormat::kBgr24 ||
                      (image.format() == PixelFormat::kBgra32 && !HasTransparency(image));
  if (usable) {
    // No copy is made: the view points at the caller's pixels, which must stay alive while the
    // view is used.
    ready.view = {image.pixels(), image.width(), image.height(), image.stride(),
                  BytesPerPixel(image.format())};
    return ready;
  }
  // Other formats and transparent 32-bit images are composited on white, giving the 3-byte pixels
  // the view then describes.
  Result<Image> flat = Flatten(image, Rgb(255, 255, 255));
  if (!flat) return Fail(flat.error());
  ready.owned = std::move(*flat);
  ready.view = {ready.owned.pixels(), ready.owned.width(), ready.owned.height(),
                static_cast<ptrdiff_t>(ready.owned.stride()), 3};
  return ready;
}

Result<std::vector<uint8_t>> ImageJpegEncoder::Encode(PdfRowSource& rows, int quality,
                                                      PdfChromaSubsampling subsampling) {
  const PdfRasterFormat format = rows.Format();
  if (Status s = format.Validate(); !s) return Fail(s.error());
  // Only 8-bit rows are copied into the Gray8 or BGR24 page; other depths are refused.
  if (format.bitsPerComponent != 8) return Fail("JPEG pages have 8 bits per sample");
  const bool grey = format.colorSpace == PdfColorSpace::Gray;
  Result<Image> page =
      Image::Create(format.width, format.height, grey ? PixelFormat::kGray8 : PixelFormat::kBgr24);
  if (!page) return Fail(page.error());
  try {
    std::vector<uint8_t> row(format.RowBytes());
    for (int y = 0; y < format.height; ++y) {
      if (Status s = rows.ReadRow(y, row); !s) return Fail(s.error());
      uint8_t* dst = page->row(y);
      if (grey) {
        // Grey rows hold one byte per pixel, the same layout as a Gray8 row, so they copy straight
        // across.
        std::copy(row.begin(), row.end(), dst);
      } else {
        for (int x = 0; x < format.width; ++x) {  // RGB samples to BGR pixels
          dst[3 * x] = row[3 * size_t(x) + 2];
          dst[3 * x + 1] = row[3 * size_t(x) + 1];
          dst[3 * x + 2] = row[3 * size_t(x)];
        }
      }
    }
    JpegOptions options;
    options.quality = quality;
    options.subsampling = FromPdf(subsampling);
    options.grayscale = grey;
    MemoryStream out;
    if (Status s = EncodeJpeg(page->view(), options, out); !s) return Fail(s.error());
    return out.TakeBytes();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while encoding a JPEG page");
  }
}

Status WriteImagePdf(const std::filesystem::path& file, ConstImageView image,
                     const PdfPageOptions& options, const PdfWriteContext& context) {
  Result<PdfReadyImage> ready = PrepareForPdf(image);
  if (!ready) return Fail(ready.error());
  // The prepared pixel view, not the Image, goes to the writer, together with a context that has
  // an encoder.
  return WithJpegEncoder(context, [&](const PdfWriteContext& c) {
    return WriteImagePdf(file, ready->view, options, c);
  });
}

Result<std::vector<uint8_t>> WriteImagePdfToMemory(ConstImageView image,
                                                   const PdfPageOptions& options,
                                                   const PdfWriteContext& context) {
  Result<PdfReadyImage> ready = PrepareForPdf(image);
  if (!ready) return Fail(ready.error());
  return WithJpegEncoder(context, [&](const PdfWriteContext& c) {
    return WriteImagePdfToMemory(ready->view, options, c);
  });
}

Status AddImageToPdf(PdfImageDocument& document, ConstImageView image,
                     const PdfPageOptions& options) {
  Result<PdfReadyImage> ready = PrepareForPdf(image);
  if (!ready) return Fail(ready.error());
  // No encoder is supplied here: the document's own context decides how JPEG pages are made.
  return document.AddImage(ready->view, options);
}

Result<PdfEncodedImage> EncodeLosslessPage(ConstImageView image, bool grey) {
  Result<PdfReadyImage> ready = PrepareForPdf(image);
  if (!ready) return Fail(ready.error());
  // The composer reads rows through the whole-image layout, with grey turning the page to
  // greyscale, and DeflateRows compresses what it returns.
  PdfPageComposer rows(ready->view, WholeImage(ready->view), grey, {});
  return DeflateRows(rows);
}

Result<PdfEncodedImage> EncodeJpegPage(ConstImageView image, int quality,
                                       ChromaSubsampling subsampling, bool grey) {
  Result<PdfReadyImage> ready = PrepareForPdf(image);
  if (!ready) return Fail(ready.error());
  PdfPageComposer rows(ready->view, WholeImage(ready->view), grey, {});
  ImageJpegEncoder encoder;
  Result<std::vector<uint8_t>> jpeg = encoder.Encode(rows, quality, ToPdf(subsampling));
  if (!jpeg) return Fail(jpeg.error());
  // The size given is the image's own, which the whole-image layout also uses.
  return WrapJpeg(std::move(*jpeg), image.width(), image.height(),
                  grey ? PdfColorSpace::Gray : PdfColorSpace::Rgb);
}

Result<PdfEncodedImage> EncodeBilevelPage(ConstImageView image) {
  Result<PdfReadyImage> ready = PrepareForPdf(image);
  if (!ready) return Fail(ready.error());
  BilevelRows rows(ready->view);
  return DeflateRows(rows);
}

Status StreamByteSink::Write(const uint8_t* data, size_t size) {
  // Empty writes are answered without touching the stream.
  if (size == 0) return Status::Ok();
  if (!stream_.Write(data, size)) return Fail("writing the PDF stream failed");
  return Status::Ok();
}

}  // namespace cv
