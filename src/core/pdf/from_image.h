#pragma once
// Images of the image library as PDF pages: the writer's input prepared from an Image, JPEG pages
// through the image library's encoder, and ready-made pages (lossless, JPEG, 1-bit) for callers
// that size their pages themselves, such as scanned pages at their own resolution.
#include <filesystem>
#include <vector>

#include "core/image/image.h"
#include "core/image/jpeg_codec.h"
#include "core/image/stream.h"
#include "core/pdf/pdf_writer.h"

namespace cv {

// Colour pixels without alpha for the writer. `view` looks at the caller's pixels when they can
// be used as they are (24-bit, or 32-bit with nothing transparent), else at `owned`: the image
// flattened onto white and expanded to 24 bits.
struct PdfReadyImage {
  Image owned;
  PdfPixelView view;
};
Result<PdfReadyImage> PrepareForPdf(ConstImageView image);

// JPEG pages with the image library's encoder.
class ImageJpegEncoder : public PdfJpegEncoder {
 public:
  Result<std::vector<uint8_t>> Encode(PdfRowSource& rows, int quality,
                                      PdfChromaSubsampling subsampling) override;
};

// The writer's entry points for images. When the context brings no JPEG encoder, ImageJpegEncoder
// is used.
Status WriteImagePdf(const std::filesystem::path& file, ConstImageView image,
                     const PdfPageOptions& options, const PdfWriteContext& context);
Result<std::vector<uint8_t>> WriteImagePdfToMemory(ConstImageView image,
                                                   const PdfPageOptions& options,
                                                   const PdfWriteContext& context);
// Pages of one image added to an open document; on failure the image is left out. The document's
// own context must bring a JPEG encoder for JPEG qualities (an ImageJpegEncoder will do).
Status AddImageToPdf(PdfImageDocument& document, ConstImageView image,
                     const PdfPageOptions& options);

// Whole-image pages for PdfImageDocument::AddPage.
Result<PdfEncodedImage> EncodeLosslessPage(ConstImageView image, bool grey);
Result<PdfEncodedImage> EncodeJpegPage(ConstImageView image, int quality,
                                       ChromaSubsampling subsampling, bool grey);
// 1 bit per pixel: a pixel whose grey level (after flattening onto white) is 128 or more is white.
Result<PdfEncodedImage> EncodeBilevelPage(ConstImageView image);

// PDF bytes into one of the image library's streams (files, memory, the clipboard).
class StreamByteSink : public PdfByteSink {
 public:
  explicit StreamByteSink(Stream& stream) : stream_(stream) {}
  Status Write(const uint8_t* data, size_t size) override;

 private:
  Stream& stream_;
};

}  // namespace cv
