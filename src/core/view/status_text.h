#pragma once
// The texts of the editor's status bar and title, and the page label of multi-page files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/geometry/dpi_scale.h"
#include "core/view/view_mapping.h"

namespace cv::view {

// "4.88 KB", "12.3 KB", "1,234 KB": two decimals below 10240 bytes and one below 102400 (further
// decimals dropped), whole kilobytes above (any fraction counts as one more).
std::u16string FileSizeText(int64_t bytes);

// Panel 0: "大小: W x H", followed by eight blanks and the file size when `file_size` is positive.
std::u16string ImageSizeText(int width, int height, int64_t file_size);
// Panel 1: "缩放：" and the rounded zoom with "%".
std::u16string ZoomText(double zoom);
// Panel 2: "选择区域：W x H", or a blank without selection.
std::u16string SelectionText(const std::optional<IntRect>& selection);

// "name.png - base", the full path instead of the name with `full_path`, or just the base caption
// when there is no file name.
std::u16string WindowTitle(std::u16string_view file_name, bool full_path, std::u16string_view base_caption);

// The page indicator painted over a multi-page file: "页码：2 / 3" (index counted from 0).
std::u16string PageLabel(int page_index, int page_count);

// Widths of the four status panels: panel 0 fits its text (at least 80) plus 20; panels 1 and 2 are
// 100 and 130; panel 3 takes what is left of the bar less 17, at least 10. The numbers are for
// 96 DPI and scaled; the widths passed in are pixels.
struct StatusWidths {
  int panel[4] = {130, 100, 130, 100};
};
StatusWidths StatusPanelWidths(int size_text_width, int bar_width, geo::DpiScale scale);

// The file name without its folder.
std::u16string_view FileNamePart(std::u16string_view path);
// The folder of a path with its trailing backslash; empty when there is none.
std::u16string_view FolderPart(std::u16string_view path);

// Decimal text of a number, with "," between thousands when asked.
std::u16string NumberText(int64_t value, bool thousands = false);

}  // namespace cv::view
