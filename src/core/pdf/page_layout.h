#pragma once
// How one image is laid out on PDF pages: the page bitmap that each page shows, where the image
// (or a strip of its rows) sits in it, and where the footers go. Pure geometry; the dialog's
// preview and the writer share it.
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/pdf/page_options.h"
#include "core/pdf/raster.h"

namespace cv {

enum class PdfPageKind {
  ImageSize,  // the page is the image itself
  Fitted,     // the image at 96 pixels per inch on a 96-per-inch page
  Scaled,     // the page scaled up around an image larger than the printable area
  Strip,      // one strip of a tall image split over several pages
};

struct PdfPageLayout {
  PdfPageKind kind = PdfPageKind::Fitted;
  int widthPt = 0;  // size of the PDF page
  int heightPt = 0;
  double widthIn = 0;  // nominal page width, for the footer's pixel density
  int bitmapWidth = 0;  // the composed page bitmap that fills the page
  int bitmapHeight = 0;
  int firstRow = 0;  // source rows shown on this page, all columns
  int rowCount = 0;
  int imageLeft = 0;  // where source column 0 of firstRow lands in the page bitmap
  int imageTop = 0;
  int marginLeft = 0;  // in page bitmap pixels; the rectangle inside them is the printable area
  int marginTop = 0;
  int marginRight = 0;
  int marginBottom = 0;
  bool footers = false;  // A4 and Letter pages carry the footers
};

struct PdfLayoutInput {
  int imageWidth = 0;
  int imageHeight = 0;
  int tallestMonitorHeight = 0;  // tall images beyond this are split into strips
  // Pixels for finding quiet rows at page breaks; without them strips break at nominal rows.
  const PdfPixelView* pixels = nullptr;
};

Result<std::vector<PdfPageLayout>> LayoutPdfPages(const PdfLayoutInput& input,
                                                  const PdfPageOptions& options);

// Pages the image will produce (what the conversion window adds to a document's total).
int CountPdfPages(int imageWidth, int imageHeight, const PdfPageOptions& options,
                  int tallestMonitorHeight);

// The quiet row near a page break: looks upwards from `boundary` through fifteen bands of three
// rows for the band with the least change between neighbouring pixels, and returns its middle
// row, or `boundary` itself when no band is calmer than the first.
int FindQuietRow(const PdfPixelView& pixels, int boundary);

// Footer positions on a page bitmap. Text is drawn at `dpi` with its bottom at `bottom`; the page
// number is centred on `centreX`, the date ends at `rightX`.
struct PdfFooterPlacement {
  int dpi = 96;
  int bottom = 0;
  int centreX = 0;
  int rightX = 0;
};
PdfFooterPlacement PlaceFooters(const PdfPageLayout& page);

}  // namespace cv
