/*
 * Builds the editor's status bar texts, window title, page label and status panel widths.
 * NumberText supplies the digits of every number; FileSizeText picks its precision from the byte
 * count; the size, zoom, selection and page texts put a label from Text() before their numbers.
 * WindowTitle cuts the folder off with FileNamePart, and StatusPanelWidths scales fixed 96-DPI
 * widths around the measured size text.
 */
#include "core/view/status_text.h"
#include "core/text/texts.h"

#include <algorithm>
#include <cmath>

namespace cv::view {

std::u16string NumberText(int64_t value, bool thousands) {
  const bool negative = value < 0;
  // The magnitude is taken in unsigned arithmetic so the most negative int64_t negates without
  // overflow.
  uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::u16string digits;
  int n = 0;
  // Digits are pushed lowest first, with a comma before every third one, then reversed: 1234567
  // gives 7 6 5 , 4 3 2 , 1, so "1,234,567". The do-while makes zero "0".
  do {
    if (thousands && n > 0 && n % 3 == 0) digits.push_back(u',');
    digits.push_back(static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
    ++n;
  } while (v);
  if (negative) digits.push_back(u'-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::u16string FileSizeText(int64_t bytes) {
  // A negative size shows as "0.00 KB".
  if (bytes < 0) bytes = 0;
  std::u16string text;
  if (bytes < 10240) {
    // Truncated hundredths of a kilobyte: 5000 bytes give 488, so "4.88"; 1050 bytes give 102,
    // whose fraction 2 is padded to "1.02".
    const int64_t hundredths = bytes * 100 / 1024;
    const std::u16string frac = NumberText(hundredths % 100);
    text = NumberText(hundredths / 100) + u"." + (frac.size() < 2 ? u"0" + frac : frac);
  } else if (bytes < 102400) {
    // 12600 bytes give 123 tenths, so "12.3".
    const int64_t tenths = bytes * 10 / 1024;
    text = NumberText(tenths / 10) + u"." + NumberText(tenths % 10);
  } else {
    // Rounded up with thousands separators: 102401 bytes give 103424 / 1024 = 101.
    text = NumberText((bytes + 1023) / 1024, true);
  }
  return text + u" KB";
}

std::u16string ImageSizeText(int width, int height, int64_t file_size) {
  std::u16string text = std::u16string(Text(TextId::kStatusSize)) + NumberText(width) + u" x " + NumberText(height);
  // A size of zero or below leaves the file size out.
  if (file_size > 0) text += u"        " + FileSizeText(file_size);
  return text;
}

// llround rounds halves away from zero, so 50.5 shows as "51%".
std::u16string ZoomText(double zoom) { return std::u16string(Text(TextId::kStatusZoom)) + NumberText(std::llround(zoom)) + u"%"; }

std::u16string SelectionText(const std::optional<IntRect>& selection) {
  if (!selection) return u" ";
  return std::u16string(Text(TextId::kStatusSelection)) + NumberText(selection->width()) + u" x " + NumberText(selection->height());
}

std::u16string_view FileNamePart(std::u16string_view path) {
  // Backslash, slash and colon all split, so "C:name.png" gives "name.png"; FolderPart keeps the
  // separator it splits at.
  const size_t cut = path.find_last_of(u"\\/:");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

std::u16string_view FolderPart(std::u16string_view path) {
  const size_t cut = path.find_last_of(u"\\/:");
  return cut == std::u16string_view::npos ? std::u16string_view() : path.substr(0, cut + 1);
}

std::u16string WindowTitle(std::u16string_view file_name, bool full_path, std::u16string_view base_caption) {
  if (file_name.empty()) return std::u16string(base_caption);
  std::u16string title(full_path ? file_name : FileNamePart(file_name));
  title += u" - ";
  title += base_caption;
  return title;
}

std::u16string PageLabel(int page_index, int page_count) {
  // The index is shown counted from 1.
  return std::u16string(Text(TextId::kPageIndicator)) + NumberText(page_index + 1) + u" / " + NumberText(page_count);
}

StatusWidths StatusPanelWidths(int size_text_width, int bar_width, geo::DpiScale scale) {
  StatusWidths w;
  // Only the constants go through `scale`; both widths passed in are pixels already. At 96 DPI a
  // 60-pixel text on an 800-pixel bar gives 100, 100, 130 and 800 - 330 - 17 = 453.
  w.panel[0] = std::max(size_text_width, scale(80)) + scale(20);
  w.panel[1] = scale(100);
  w.panel[2] = scale(130);
  w.panel[3] = std::max(scale(10), bar_width - w.panel[0] - w.panel[1] - w.panel[2] - scale(17));
  return w;
}

}  // namespace cv::view
