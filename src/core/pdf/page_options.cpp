/*
 * Maps the stored option numbers to a page size, a quality and JPEG settings, and turns a page
 * size with margins into the points and nominal inches the layout works from. Stored numbers
 * outside the known values fall back to the image-size page and to lossless output.
 */
#include "core/pdf/page_options.h"

#include <algorithm>
#include <cmath>

namespace cv {
namespace {

int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

// A margin in thousandths of an inch turned into points through the paper's nominal inch size,
// then held to a third of the page so that something is left to print on.
int MarginPt(int thousandths, int pagePt, double pageIn) {
  // Negative margins count as 0. On portrait Letter, 300 thousandths give 0.3 × 792 / 11 = 21.6,
  // rounded to 22 points. No margin exceeds pagePt/3, which is 264 points there.
  const double inches = std::max(thousandths, 0) / 1000.0;
  const double pt = std::min(inches * pagePt / pageIn, static_cast<double>(pagePt));
  return std::min(RoundToInt(pt), pagePt / 3);
}

}  // namespace

PdfPageSize PdfPageOptions::EffectivePageSize() const {
  switch (pageSize) {
    case 1: return PdfPageSize::A4;
    case 2: return PdfPageSize::Letter;
    default: return PdfPageSize::ImageSize;
  }
}

PdfQuality PdfPageOptions::EffectiveQuality() const {
  switch (quality) {
    case 1: return PdfQuality::JpegHigher;
    case 2: return PdfQuality::JpegMedium;
    case 3: return PdfQuality::JpegLower;
    default: return PdfQuality::Flate;
  }
}

PdfCompression CompressionFor(const PdfPageOptions& options) {
  switch (options.EffectiveQuality()) {
    case PdfQuality::JpegHigher: return {true, 95, PdfChromaSubsampling::None};
    case PdfQuality::JpegMedium: return {true, 90, PdfChromaSubsampling::None};
    case PdfQuality::JpegLower: return {true, 80, PdfChromaSubsampling::High};
    case PdfQuality::Flate: break;
  }
  // Lossless output falls through to the default record, with jpeg false.
  return {};
}

PdfPageGeometry ComputePageGeometry(const PdfPageOptions& options, int imageWidth,
                                    int imageHeight) {
  PdfPageGeometry g;
  switch (options.EffectivePageSize()) {
    case PdfPageSize::ImageSize:
      // The image at 96 per inch with no margins: 800 pixels give 600 points and about 8.33
      // inches.
      g.widthPt = RoundToInt(std::max(imageWidth, 0) * 72.0 / 96.0);
      g.heightPt = RoundToInt(std::max(imageHeight, 0) * 72.0 / 96.0);
      g.widthIn = std::max(imageWidth, 0) / 96.0;
      g.heightIn = std::max(imageHeight, 0) / 96.0;
      return g;
    case PdfPageSize::A4:
      g.widthPt = 596;
      g.heightPt = 842;
      g.widthIn = 8.3;
      g.heightIn = 11.7;
      break;
    case PdfPageSize::Letter:
      g.widthPt = 612;
      g.heightPt = 792;
      g.widthIn = 8.5;
      g.heightIn = 11.0;
      break;
  }
  // Swapping before the margins are converted means top and bottom are measured against the
  // landscape height.
  if (options.landscape) {
    std::swap(g.widthPt, g.heightPt);
    std::swap(g.widthIn, g.heightIn);
  }
  g.top = MarginPt(options.top, g.heightPt, g.heightIn);
  g.bottom = MarginPt(options.bottom, g.heightPt, g.heightIn);
  g.left = MarginPt(options.left, g.widthPt, g.widthIn);
  g.right = MarginPt(options.right, g.widthPt, g.widthIn);
  return g;
}

}  // namespace cv
