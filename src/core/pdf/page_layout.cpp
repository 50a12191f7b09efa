/*
 * Turns an image size and the page options into one or more page layouts. The image-size page is
 * the image itself. Otherwise the image sits at 96 pixels per inch on the paper when it fits the
 * printable area, or the page is scaled up around it when it does not. A tall portrait image
 * beyond every monitor and the paper is cut into row strips, one per page, whose breaks
 * FindQuietRow can move up to a calm band when pixels are given. CountPdfPages uses the same split
 * plan, so its count matches the layouts.
 */
#include "core/pdf/page_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace cv {
namespace {

int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

// Up to 15 bands of 3 rows each are examined, so a break can move at most 43 rows above its
// nominal row.
constexpr int kQuietBands = 15;
constexpr int kQuietBandRows = 3;

// The result of PlanSplit: the page count, plus the source rows and pixel width of each strip
// page. pages stays 1 whenever split is false.
struct SplitPlan {
  bool split = false;
  int rowsPerPage = 0;
  int stripWidth = 0;
  int pages = 1;
};

// A tall image is split only when it is taller than any monitor, clearly portrait, and taller than
// the paper; and only when that gives more than one page.
SplitPlan PlanSplit(int w, int h, const PdfPageGeometry& g, int tallestMonitor) {
  SplitPlan plan;
  const bool taller = h > tallestMonitor;
  const bool portrait = int64_t{h} * 5 > int64_t{w} * 8;  // h / w > 1.6
  const bool beyondPaper = h / 96.0 > g.heightIn;
  if (!taller || !portrait || !beyondPaper) return plan;
  const int printW = g.PrintableWidthPt();
  const int printH = g.PrintableHeightPt();
  // The image's width at 96 per inch fits the printable width, which is printW × 96/72 pixels.
  if (int64_t{printW} * 96 >= int64_t{w} * 72) {
    // Narrow image: strips at 96 per inch, padded to the printable width.
    plan.rowsPerPage = RoundToInt(printH / 72.0 * 96.0);
    // On landscape Letter with 0.3 inch margins (748 × 568 printable points), this gives 757 rows
    // per page and a strip 997 pixels wide.
    plan.stripWidth = RoundToInt(printW / 72.0 * 96.0);
  } else {
    // A wider image is scaled so that its width fills the printable width. Each page then holds
    // printH × w / printW rows, truncated; a 2000-wide image on the same paper gets 1518.
    plan.rowsPerPage = static_cast<int>(int64_t{printH} * w / printW);
    plan.stripWidth = w;
  }
  // A printable height of zero or less gives no rows per page, and the plan stays unsplit.
  if (plan.rowsPerPage <= 0) return plan;
  // Rounded up: 5000 rows at 757 per page need 7 pages, the last of them short.
  plan.pages = static_cast<int>((int64_t{h} + plan.rowsPerPage - 1) / plan.rowsPerPage);
  plan.split = plan.pages > 1;
  if (!plan.split) plan.pages = 1;
  return plan;
}

// The page is the image itself, with no margins and no footers. The geometry supplies the matching
// size in points and inches.
PdfPageLayout ImageSizePage(int w, int h, const PdfPageGeometry& g) {
  PdfPageLayout p;
  p.kind = PdfPageKind::ImageSize;
  p.widthPt = g.widthPt;
  p.heightPt = g.heightPt;
  p.widthIn = g.widthIn;
  p.bitmapWidth = w;
  p.bitmapHeight = h;
  p.rowCount = h;
  return p;
}

PdfPageLayout FittedPage(int w, int h, const PdfPageGeometry& g, bool centred) {
  PdfPageLayout p;
  p.kind = PdfPageKind::Fitted;
  p.widthPt = g.widthPt;
  p.heightPt = g.heightPt;
  p.widthIn = g.widthIn;
  p.footers = true;
  // The paper at 96 per inch of its nominal size: landscape Letter is 1056 × 816, and 22-point
  // margins become 29 pixels.
  p.bitmapWidth = RoundToInt(g.widthIn * 96.0);
  p.bitmapHeight = RoundToInt(g.heightIn * 96.0);
  p.marginLeft = RoundToInt(g.left * 96.0 / 72.0);
  p.marginTop = RoundToInt(g.top * 96.0 / 72.0);
  p.marginRight = RoundToInt(g.right * 96.0 / 72.0);
  p.marginBottom = RoundToInt(g.bottom * 96.0 / 72.0);
  p.rowCount = h;
  p.imageLeft = p.marginLeft;
  p.imageTop = p.marginTop;
  if (centred) {
    // Half of the width left inside the side margins goes to the left margin.
    p.imageLeft += (p.bitmapWidth - p.marginLeft - p.marginRight - w) / 2;
    // Centred on the whole page height: the top margin stands for both.
    p.imageTop += (p.bitmapHeight - 2 * p.marginTop - h) / 2;
  }
  return p;
}

// Splits the free space of the non-limiting direction between its two margins.
void ShareFree(int pageSpan, int image, int before, int after, bool centred, int& outBefore,
               int& outAfter) {
  // With free 7 and centring, before gains 3 and after gains 4; without centring, after takes all
  // 7. A negative free shrinks the margins, and the clamps below stop each at 0.
  const int free = pageSpan - before - after - image;
  if (centred) {
    outBefore = before + free / 2;
    outAfter = after + (free - free / 2);
  } else {
    outBefore = before;
    outAfter = after + free;
  }
  outBefore = std::max(outBefore, 0);
  outAfter = std::max(outAfter, 0);
}

PdfPageLayout ScaledPage(int w, int h, const PdfPageGeometry& g, bool centred) {
  PdfPageLayout p;
  p.kind = PdfPageKind::Scaled;
  p.widthPt = g.widthPt;
  p.heightPt = g.heightPt;
  p.widthIn = g.widthIn;
  p.footers = true;
  p.rowCount = h;
  const int printW = g.PrintableWidthPt();
  const int printH = g.PrintableHeightPt();
  // Pixels per point, set by whichever direction is tighter.
  const bool heightLimits = int64_t{h} * printW >= int64_t{w} * printH;
  // The comparison is h/printH ≥ w/printW, cross-multiplied in 64 bits. For a 3000 × 2000 image on
  // 748 × 568 printable points, 1,496,000 < 1,704,000, so the width limits and s = 3000/748 ≈
  // 4.01.
  const double s = heightLimits ? static_cast<double>(h) / printH : static_cast<double>(w) / printW;
  const int top = RoundToInt(g.top * s);
  const int bottom = RoundToInt(g.bottom * s);
  const int left = RoundToInt(g.left * s);
  const int right = RoundToInt(g.right * s);
  if (heightLimits) {
    p.marginTop = top;
    p.marginBottom = bottom;
    ShareFree(RoundToInt(g.widthPt * s), w, left, right, centred, p.marginLeft, p.marginRight);
  } else {
    p.marginLeft = left;
    p.marginRight = right;
    // Continuing that example: margins come to 88 pixels and the page to 2455 rows high. The 279
    // spare rows are split into a top margin of 227 and a bottom margin of 228.
    ShareFree(RoundToInt(g.heightPt * s), h, top, bottom, centred, p.marginTop, p.marginBottom);
  }
  // The bitmap is built from the margins around the image, so the image is shown at one page pixel
  // per image pixel.
  p.bitmapWidth = p.marginLeft + w + p.marginRight;
  p.bitmapHeight = p.marginTop + h + p.marginBottom;
  p.imageLeft = p.marginLeft;
  p.imageTop = p.marginTop;
  return p;
}

PdfPageLayout StripPage(int w, int firstRow, int rows, const SplitPlan& plan,
                        const PdfPageGeometry& g, bool centred) {
  PdfPageLayout p;
  p.kind = PdfPageKind::Strip;
  p.widthPt = g.widthPt;
  p.heightPt = g.heightPt;
  p.widthIn = g.widthIn;
  p.footers = true;
  p.firstRow = firstRow;
  p.rowCount = rows;
  // Zero for a wide image, whose strip width is the image width itself.
  const int pad = plan.stripWidth - w;  // white columns of a strip narrower than the paper
  const int padLeft = centred ? pad / 2 : 0;
  // Pixels per point on this page; for the narrow example, 997/748 ≈ 1.33, that is, 96 per inch.
  const double s = static_cast<double>(plan.stripWidth) / g.PrintableWidthPt();
  const int top = RoundToInt(g.top * s);
  const int bottom = RoundToInt(g.bottom * s);
  const int left = RoundToInt(g.left * s);
  const int right = RoundToInt(g.right * s);
  int height = RoundToInt(g.heightPt * s);
  // Nominally about one row of slack, as in 816 − 29 − 29 − 757 = 1.
  const int free = height - top - bottom - rows;
  int widen = 0;
  // A strip 12 rows too long on landscape Letter widens the page by 12 × 11/8.5 ≈ 16 pixels, added
  // 8 on each side.
  if (free < 0) {
    // A strip that ended lower than nominal: widen the page so it keeps the paper's proportions.
    widen = RoundToInt(-free * g.widthIn / g.heightIn);
    height = top + rows + bottom;
  }
  const int widenLeft = widen / 2;
  p.marginLeft = widenLeft + left;
  p.marginRight = right + (widen - widenLeft);
  p.marginTop = top;
  p.marginBottom = bottom;
  p.bitmapWidth = p.marginLeft + plan.stripWidth + p.marginRight;
  p.bitmapHeight = height;
  // The image starts after the left margin plus its share of the strip's white padding.
  p.imageLeft = p.marginLeft + padLeft;
  p.imageTop = top;
  return p;
}

}  // namespace

int FindQuietRow(const PdfPixelView& pixels, int boundary) {
  if (!pixels.Validate()) return boundary;
  // An invalid view leaves the break where it was. Band b covers rows r − 3b down to r − 3b − 2.
  const int r = std::clamp(boundary, 0, pixels.height - 1);
  auto activity = [&](int band) {
    int64_t sum = 0;
    for (int i = 0; i < kQuietBandRows; ++i) {
      const uint8_t* row = pixels.Row(r - band * kQuietBandRows - i);
      const int bpp = pixels.bytesPerPixel;
      for (int x = 1; x < pixels.width; ++x) {
        const uint8_t* px = row + x * bpp;
        // Sums the absolute differences between each of a pixel's first three bytes and the pixel
        // to its left; flat colour scores 0.
        for (int c = 0; c < 3; ++c) sum += std::abs(px[c] - px[c - bpp]);
      }
    }
    return sum;
  };
  // Bands that would reach above the first row are not looked at.
  const int bands = std::min(kQuietBands, (r + 1) / kQuietBandRows);
  // At r = 10 only (10+1)/3 = 3 bands fit, covering rows 10 down to 2. With one band or none,
  // there is nothing to compare.
  if (bands <= 1) return boundary;
  int64_t best = activity(0);
  int result = boundary;
  for (int band = 1; band < bands; ++band) {
    const int64_t a = activity(band);
    // Only a strictly calmer band wins, so ties keep the band nearer the boundary. The row
    // returned is the middle row of the winning band.
    if (a < best) {
      best = a;
      result = r - band * kQuietBandRows - 1;
    }
  }
  return result;
}

Result<std::vector<PdfPageLayout>> LayoutPdfPages(const PdfLayoutInput& input,
                                                  const PdfPageOptions& options) {
  const int w = input.imageWidth;
  const int h = input.imageHeight;
  if (w <= 0 || h <= 0) return Fail("image has no pixels");
  if (w > kMaxPdfRasterSide || h > kMaxPdfRasterSide) return Fail("image is too large");
  // Quiet rows are searched by the layout's row indices, so a view of another size is refused.
  if (input.pixels && (input.pixels->width != w || input.pixels->height != h)) {
    return Fail("pixels do not match the image size");
  }
  try {
    std::vector<PdfPageLayout> pages;
    const PdfPageGeometry g = ComputePageGeometry(options, w, h);
    if (options.EffectivePageSize() == PdfPageSize::ImageSize) {
      pages.push_back(ImageSizePage(w, h, g));
      return pages;
    }
    const SplitPlan plan = PlanSplit(w, h, g, input.tallestMonitorHeight);
    if (!plan.split) {
      // Fits means the image at 96 per inch is no larger than the printable area in either
      // direction; there are 72 points and 96 pixels to an inch.
      const bool fits = int64_t{w} * 72 <= int64_t{g.PrintableWidthPt()} * 96 &&
                        int64_t{h} * 72 <= int64_t{g.PrintableHeightPt()} * 96;
      pages.push_back(fits ? FittedPage(w, h, g, options.centred)
                           : ScaledPage(w, h, g, options.centred));
      return pages;
    }
    // Without pixels, or with pixels that fail validation, strips break at their nominal rows.
    const bool findQuiet = input.pixels != nullptr && input.pixels->Validate().ok();
    pages.reserve(static_cast<size_t>(plan.pages));
    for (int k = 1; k <= plan.pages; ++k) {
      const int nominalFirst = (k - 1) * plan.rowsPerPage;
      const int nominalEnd = static_cast<int>(std::min<int64_t>(int64_t{k} * plan.rowsPerPage, h));
      int first = nominalFirst;
      int end = nominalEnd;
      if (findQuiet) {
        // The first page keeps row 0 and the last keeps end h. Page k's nominal first row equals
        // page k−1's nominal end, so both calls get the same boundary and return the same row.
        if (k > 1) first = FindQuietRow(*input.pixels, nominalFirst);
        if (k < plan.pages) end = FindQuietRow(*input.pixels, nominalEnd);
        // If the moved rows leave an empty or inverted strip, both ends return to their nominal
        // rows.
        if (end <= first) {
          first = nominalFirst;
          end = nominalEnd;
        }
      }
      pages.push_back(StripPage(w, first, end - first, plan, g, options.centred));
    }
    return pages;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while laying out pages");
  }
}

int CountPdfPages(int imageWidth, int imageHeight, const PdfPageOptions& options,
                  int tallestMonitorHeight) {
  // Returns 0 for an image with no pixels. Otherwise it returns PlanSplit's count, which is the
  // number of layouts LayoutPdfPages returns for an image it accepts.
  if (imageWidth <= 0 || imageHeight <= 0) return 0;
  if (options.EffectivePageSize() == PdfPageSize::ImageSize) return 1;
  const PdfPageGeometry g = ComputePageGeometry(options, imageWidth, imageHeight);
  return PlanSplit(imageWidth, imageHeight, g, tallestMonitorHeight).pages;
}

PdfFooterPlacement PlaceFooters(const PdfPageLayout& page) {
  PdfFooterPlacement f;
  // Density is the bitmap width over the nominal paper width. This is 1056/11 = 96 on a fitted
  // Letter page, and 3176/11 ≈ 289 on the scaled page above.
  f.dpi = page.widthIn > 0 ? RoundToInt(page.bitmapWidth / page.widthIn) : 96;
  if (f.dpi <= 0) f.dpi = 96;
  // 0.08 inch, or 8 pixels at 96 per inch, keeps the text off the bottom edge, and off the right
  // edge when the right margin is smaller than that.
  const int inset = RoundToInt(0.08 * f.dpi);
  f.bottom = page.bitmapHeight - inset;
  f.centreX = page.bitmapWidth / 2;
  f.rightX = page.bitmapWidth - std::max(page.marginRight, inset);
  return f;
}

}  // namespace cv
