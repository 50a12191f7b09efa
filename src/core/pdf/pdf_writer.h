#pragma once
// Writes images as PDF: one image into its own file or into memory, or many images into one open
// document (the conversion window). Every page is one composed bitmap; see page_layout.h.
//
// A page that cannot be composed is never passed off as written: a single image's file is removed
// and failure returned; in a document the whole image is left out and the document stays valid.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/pdf/byte_sink.h"
#include "core/pdf/page_layout.h"
#include "core/pdf/page_options.h"
#include "core/pdf/pdf_document.h"
#include "core/pdf/raster.h"
#include "core/pdf/text_renderer.h"

namespace cv {

class PdfJpegEncoder {
 public:
  virtual ~PdfJpegEncoder() = default;
  // Encodes 8-bit RGB or grey rows as a complete JPEG stream.
  virtual Result<std::vector<uint8_t>> Encode(PdfRowSource& rows, int quality,
                                              PdfChromaSubsampling subsampling) = 0;
};

// Footer date and time texts: both (short date, long time), only the date or only the time.
using PdfDateFormatter = std::function<std::u16string(const PdfTimestamp&, bool date, bool time)>;
// "2024/5/1 9:05:03"-style text, for when the platform's locale formats are not at hand.
std::u16string FormatTimestampPlain(const PdfTimestamp& when, bool date, bool time);

struct PdfWriteContext {
  int tallestMonitorHeight = 0;
  PdfTimestamp now;  // the moment of writing: footer date of single images, document date
  PdfTextRenderer* textRenderer = nullptr;  // needed when footers are on
  PdfJpegEncoder* jpegEncoder = nullptr;    // needed for JPEG qualities
  PdfDateFormatter formatDate;              // empty: FormatTimestampPlain
};

// Page numbers across the images of one document.
struct PdfNumbering {
  int totalPages = 0;
  int pageCounter = 0;
  PdfTimestamp stamp;  // footer date of every page of the document
};

// One image into a new file (an existing file is replaced). On any failure nothing new is left and an
// existing file stays as it was.
Status WriteImagePdf(const std::filesystem::path& file, const PdfPixelView& image,
                     const PdfPageOptions& options, const PdfWriteContext& context);
// The same into memory.
Result<std::vector<uint8_t>> WriteImagePdfToMemory(const PdfPixelView& image,
                                                   const PdfPageOptions& options,
                                                   const PdfWriteContext& context);

// A page composed and encoded, ready to be added to a document.
struct PdfComposedPage {
  int widthPt = 0;
  int heightPt = 0;
  PdfEncodedImage image;
};
// Lays the image out and composes and encodes all of its pages. With `numbering` the page numbers
// continue the document's count (and advance it); without, they count this image's own pages.
Result<std::vector<PdfComposedPage>> ComposeImagePages(const PdfPixelView& image,
                                                       const PdfPageOptions& options,
                                                       const PdfWriteContext& context,
                                                       PdfNumbering* numbering);

class PdfImageDocument {
 public:
  // A new file; failure when it cannot be created. Unless Close() succeeds nothing new is left and
  // an existing file stays as it was.
  static Result<std::unique_ptr<PdfImageDocument>> CreateFile(const std::filesystem::path& file,
                                                              const PdfWriteContext& context);
  // Into a caller-owned sink, which must outlive the document.
  static Result<std::unique_ptr<PdfImageDocument>> Create(PdfByteSink& sink,
                                                          const PdfWriteContext& context);
  ~PdfImageDocument();
  PdfImageDocument(const PdfImageDocument&) = delete;
  PdfImageDocument& operator=(const PdfImageDocument&) = delete;

  // Before a conversion: no pages counted, none numbered, the footer date from `stamp`.
  void ResetNumbering(const PdfTimestamp& stamp);
  // Adds the pages an image will produce to the total that page numbers show.
  void CountPages(int imageWidth, int imageHeight, const PdfPageOptions& options);
  const PdfNumbering& numbering() const { return numbering_; }

  // Adds all pages of the image, or none of them: on failure the image is skipped, its page
  // numbers are not used, and the document can still take images and be closed.
  Status AddImage(const PdfPixelView& image, const PdfPageOptions& options);
  // A page made by the caller, at a size of its choosing (scanned pages at their resolution).
  Status AddPage(double widthPt, double heightPt, const PdfEncodedImage& image);
  // Completes the document. Failure only when it could not be written.
  Status Close();

  int pageCount() const { return writer_.pageCount(); }

 private:
  PdfImageDocument(PdfByteSink& sink, std::unique_ptr<FileByteSink> file,
                   const PdfWriteContext& context);

  std::unique_ptr<FileByteSink> file_;
  PdfDocumentWriter writer_;
  PdfWriteContext context_;
  PdfNumbering numbering_;
  bool closed_ = false;
  bool broken_ = false;  // the sink failed: nothing more can be written
};

}  // namespace cv
