#pragma once
// The PDF file structure: header, one image XObject and one content stream per page, the page
// tree, the information dictionary, cross-reference table and trailer. Every page shows a single
// image that fills it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/pdf/byte_sink.h"
#include "core/pdf/raster.h"

namespace cv {

enum class PdfImageFilter { Flate, Dct };

// A page image ready for the file: deflated rows (Flate) or a complete JPEG stream (Dct).
struct PdfEncodedImage {
  int width = 0;
  int height = 0;
  PdfColorSpace colorSpace = PdfColorSpace::Rgb;
  int bitsPerComponent = 8;
  PdfImageFilter filter = PdfImageFilter::Flate;
  // Flate data whose rows each start with a PNG filter byte (predictor 15 in the image's
  // decode parameters), as DeflateRows writes them.
  bool pngPredicted = false;
  std::vector<uint8_t> data;
};

// Deflates the rows of `rows` one at a time, so the page itself is never held uncompressed. Each
// row goes through the PNG filter that suits it best, which for screenshots makes the stream
// about a quarter smaller than plain rows.
Result<PdfEncodedImage> DeflateRows(PdfRowSource& rows);

// Wraps JPEG bytes (baseline or progressive, 1 or 3 components) made elsewhere.
Result<PdfEncodedImage> WrapJpeg(std::vector<uint8_t> jpeg, int width, int height,
                                 PdfColorSpace colorSpace);

// Local time, as the document's creation date and the footer date use it.
struct PdfTimestamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct PdfInfo {
  std::u16string producer = u"Corvane Capture";
  std::optional<PdfTimestamp> created;
};

class PdfDocumentWriter {
 public:
  explicit PdfDocumentWriter(PdfByteSink& sink) : sink_(sink) {}

  // Writes the header. Must come first.
  Status Begin();
  // Adds a page of the given size in points that the image fills. A page refused by its checks
  // writes nothing.
  Status AddPage(double widthPt, double heightPt, const PdfEncodedImage& image);
  // Writes the page tree, information dictionary, cross-reference table and trailer.
  Status Finish(const PdfInfo& info);

  int pageCount() const { return static_cast<int>(pageIds_.size()); }
  // Writing to the sink failed: the output is incomplete and nothing more can be added.
  bool failed() const { return failed_; }

 private:
  int NewObjectId();
  Status BeginObject(int id);
  Status Put(std::string_view text);
  Status PutBytes(const uint8_t* data, size_t size);

  PdfByteSink& sink_;
  uint64_t position_ = 0;
  std::vector<uint64_t> offsets_;  // by object id - 1
  std::vector<int> pageIds_;
  bool begun_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace cv
