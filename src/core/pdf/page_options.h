#pragma once
// The PDF page options record (one per settings group) and the page geometry it stands for.
namespace cv {

enum class PdfPageSize { ImageSize = 0, A4 = 1, Letter = 2 };

// Lossless pages, or JPEG at falling quality.
enum class PdfQuality { Flate = 0, JpegHigher = 1, JpegMedium = 2, JpegLower = 3 };

enum class PdfChromaSubsampling { None, Medium, High };

struct PdfPageOptions {
  int quality = 0;   // PdfQuality; anything else reads as lossless
  bool grey = false;
  int pageSize = 2;  // PdfPageSize; anything else reads as the image's own size
  bool centred = true;
  int top = 300;     // margins in thousandths of an inch
  int bottom = 300;
  int left = 300;
  int right = 300;
  bool landscape = true;
  bool pageNumber = false;
  bool date = false;
  bool time = false;

  PdfPageSize EffectivePageSize() const;
  PdfQuality EffectiveQuality() const;
  bool AnyFooter() const { return pageNumber || date || time; }
};

struct PdfCompression {
  bool jpeg = false;
  int jpegQuality = 0;
  PdfChromaSubsampling subsampling = PdfChromaSubsampling::None;
};
PdfCompression CompressionFor(const PdfPageOptions& options);

// Page size in points and inches; the inch figures are the nominal paper sizes (A4 is 8.3 x 11.7),
// which is what margins are converted with. Margins are in points.
struct PdfPageGeometry {
  int widthPt = 0;
  int heightPt = 0;
  double widthIn = 0;
  double heightIn = 0;
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;

  int PrintableWidthPt() const { return widthPt - left - right; }
  int PrintableHeightPt() const { return heightPt - top - bottom; }
};

// imageWidth and imageHeight (pixels, taken at 96 per inch) only matter for the image-size page,
// which has no margins.
PdfPageGeometry ComputePageGeometry(const PdfPageOptions& options, int imageWidth, int imageHeight);

}  // namespace cv
