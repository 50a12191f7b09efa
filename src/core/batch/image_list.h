#pragma once
// The rules of the batch tools' image list: which files it takes, in what order they join it, where
// a drag drops its thumbnails, and the texts and sizes of the list windows.
#include <string>
#include <string_view>
#include <vector>

namespace cv {

// The add dialog's filter; a file joins the list only when its extension is one of these.
std::u16string_view ImageListFilter();
bool ImageListAccepts(std::u16string_view path);

// Chosen files as they join the list: sorted by name (letter case ignored), unaccepted ones left out.
std::vector<std::u16string> FilesToAdd(std::vector<std::u16string> chosen);

// The gap a drag over item `index` marks: before it on its left half, after it on its right half.
// `index` equal to `count` (behind the last item) marks the end.
int InsertionGap(int index, int count, int x_in_item, int item_width);

// Moves the selected entries, in their present order, to `gap` (0..size, counted in the order before
// the move). Returns the new order as indices into the old one.
std::vector<int> MoveSelectedTo(const std::vector<bool>& selected, int gap);

// "n 个图" for fewer than two images, "n 个图像" otherwise.
std::u16string ImageCountCaption(int count);

// The list window's width on a monitor `monitor_width` wide: 200 less on a 1024 monitor, 50 less on
// a smaller one, else two thirds of it limited to `min_width`..1024.
int BatchWindowWidth(int monitor_width, int min_width);

// Whether the next conversion proposes the last created PDF again: only when its name ends in
// ".pdf" (any case); otherwise a new name comes from the file-name template.
bool ProposesLastPdf(std::u16string_view last_pdf);

}  // namespace cv
