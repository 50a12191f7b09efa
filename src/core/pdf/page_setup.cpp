/*
 * Converts margins between thousandths of an inch and the two-decimal text of the dialog's boxes.
 * It also builds the page-size label, and supplies the reset options, the preview's dashed frame
 * and its placeholder footer text. Reading margins goes through the strict ReadDecimal, with one
 * retry that swaps the decimal mark.
 */
#include "core/pdf/page_setup.h"
#include "core/text/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cv {

namespace {

// A plain decimal number with `separator` as its only decimal point: digits, at most one
// separator, an optional sign in front; blanks around it are allowed.
std::optional<double> ReadDecimal(std::u16string_view text, char16_t separator) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  // Text made only of blanks reads as nothing.
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == u'-' || text.front() == u'+') {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  double value = 0;
  double scale = 0;  // 0 before the separator, then 0.1, 0.01...
  bool digits = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - u'0');
      } else {
        value += (c - u'0') * scale;
        scale /= 10;
      }
      // Values over a million are refused, which keeps the later conversion to thousandths within
      // int.
      if (value > 1e6) return std::nullopt;
    } else if (c == separator && scale == 0) {
      scale = 0.1;
    } else {
      // Any other character, including a second separator, rejects the whole text.
      return std::nullopt;
    }
  }
  // A sign or separator alone, such as "-" or ".", has no digits and is rejected.
  if (!digits) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::u16string FormatMarginInches(int thousandths, char16_t separator) {
  // Rounded to hundredths: 1234 thousandths give 123 and the text 1.23, while negative values show
  // as 0.00.
  const int hundredths = static_cast<int>(std::lround(std::max(0, thousandths) / 10.0));
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%d%c%02d", hundredths / 100, '.', hundredths % 100);
  std::u16string text(buffer, buffer + std::char_traits<char>::length(buffer));
  // The only '.' in the text is the decimal point written above, so only that character is
  // swapped.
  for (char16_t& c : text) {
    if (c == u'.') c = separator;
  }
  return text;
}

int ParseMarginInches(std::u16string_view text, char16_t separator) {
  std::optional<double> value = ReadDecimal(text, separator);
  if (!value) {
    // Typed with the other separator: its first "," becomes "." or else its first "." becomes ",".
    std::u16string swapped(text);
    // With separator '.', the text "0,3" fails, is retried as "0.3" and reads as 300; with ',' it
    // works the other way round.
    if (const size_t comma = swapped.find(u','); comma != std::u16string::npos) {
      swapped[comma] = u'.';
    } else if (const size_t dot = swapped.find(u'.'); dot != std::u16string::npos) {
      swapped[dot] = u',';
    }
    value = ReadDecimal(swapped, separator);
  }
  // Unreadable, zero and negative values all give 0.
  if (!value || *value <= 0) return 0;
  return static_cast<int>(std::lround(*value * 1000));
}

// Each step is 10 thousandths, so 300 stepped −3 times gives 270.
int StepMargin(int thousandths, int steps) { return std::max(0, thousandths + steps * 10); }

std::u16string PageSizeLabel(const PdfPageOptions& options, int imageWidth, int imageHeight) {
  double w = 0, h = 0;
  if (options.EffectivePageSize() == PdfPageSize::ImageSize) {
    // Without an image, the image-size page has no size, and the label is empty.
    if (imageWidth <= 0 || imageHeight <= 0) return {};
    w = imageWidth / 96.0;
    h = imageHeight / 96.0;
  } else {
    const PdfPageGeometry g = ComputePageGeometry(options, imageWidth, imageHeight);
    w = g.widthIn;
    h = g.heightIn;
  }
  char buffer[64];
  // For the image-size page, 1056 × 816 pixels at 96 per inch read as 11.0 x 8.5.
  std::snprintf(buffer, sizeof(buffer), "%.1f x %.1f ", w, h);
  std::u16string text(buffer, buffer + std::char_traits<char>::length(buffer));
  return text.append(Text(TextId::kInches));
}

PdfPageOptions ResetPdfPageOptions() {
  // Every field is set here, so the reset values do not depend on the member defaults of
  // PdfPageOptions.
  PdfPageOptions o;
  o.pageSize = static_cast<int>(PdfPageSize::Letter);
  o.quality = static_cast<int>(PdfQuality::Flate);
  o.grey = false;
  o.top = o.bottom = o.left = o.right = 300;
  o.landscape = true;
  o.centred = true;
  o.pageNumber = o.date = o.time = false;
  return o;
}

PdfPreviewFrame PreviewFrame(const PdfPageLayout& page, const PdfPageOptions& options, int imageWidth) {
  if (page.kind == PdfPageKind::ImageSize) return {0, 0, page.bitmapWidth, page.bitmapHeight};
  // The test uses the option margins. A layout's pixel margins can still be nonzero with all four
  // options at 0, because of centring, padding or widening, so the frame follows the image
  // instead.
  if (options.top == 0 && options.bottom == 0 && options.left == 0 && options.right == 0) {
    // The image's own rows on this page, at one page pixel per image pixel.
    return {page.imageLeft, page.imageTop, page.imageLeft + imageWidth, page.imageTop + page.rowCount};
  }
  // Otherwise, the frame is the rectangle inside the layout's pixel margins.
  return {page.marginLeft, page.marginTop, page.bitmapWidth - page.marginRight, page.bitmapHeight - page.marginBottom};
}

// One 'K' per UTF-16 code unit of the real text.
std::u16string PreviewFooterText(std::u16string_view real) { return std::u16string(real.size(), u'K'); }

}  // namespace cv
