/*
 * Rules for the batch image list: which paths it takes, matched by extension against the
 * open-dialog filter text, the order added files take, where a drop lands and how selected entries
 * move there, plus a caption, the window width and whether the last PDF name is offered again. No
 * function keeps state.
 */
#include "core/batch/image_list.h"

#include <algorithm>
#include <cmath>

#include "core/text/texts.h"

namespace cv {
namespace {

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

std::u16string UpperCase(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = Upper(c);
  return out;
}

bool EndsWithNoCase(std::u16string_view s, std::u16string_view tail) {
  return s.size() >= tail.size() && UpperCase(s.substr(s.size() - tail.size())) == UpperCase(tail);
}

}  // namespace

std::u16string_view ImageListFilter() {
  // The same list as the editor's open dialog.
  return Text(TextId::kOpenFilter);
}

bool ImageListAccepts(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  // The extension comes after the last slash or backslash, so a dot in a folder name is never
  // used; a name without a dot or ending in one is refused.
  const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos || dot + 1 == name.size()) return false;
  // A whole pattern of the filter: "*.JPG;" or "*.JPG|", so that ".JP" is not taken for ".JPG".
  const std::u16string filter = UpperCase(ImageListFilter());
  const std::u16string pattern = u"*" + UpperCase(name.substr(dot));
  for (size_t at = filter.find(pattern); at != std::u16string::npos; at = filter.find(pattern, at + 1)) {
    const size_t end = at + pattern.size();
    // Example: for "a.jp" the pattern "*.JP" also matches the start of "*.JPG;", but the character
    // after it is 'G', so the search goes on.
    if (end == filter.size() || filter[end] == u';' || filter[end] == u'|') return true;
  }
  return false;
}

std::vector<std::u16string> FilesToAdd(std::vector<std::u16string> chosen) {
  std::erase_if(chosen, [](const std::u16string& p) { return !ImageListAccepts(p); });
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const std::u16string& a, const std::u16string& b) { return UpperCase(a) < UpperCase(b); });
  return chosen;
}

int InsertionGap(int index, int count, int x_in_item, int item_width) {
  if (index >= count) return count;
  if (index < 0) return 0;
  // Example: with item_width 100, x 49 gives index and x 50 gives index + 1.
  return x_in_item < item_width / 2 ? index : index + 1;
}

std::vector<int> MoveSelectedTo(const std::vector<bool>& selected, int gap) {
  const int n = static_cast<int>(selected.size());
  gap = std::clamp(gap, 0, n);
  std::vector<int> before, moved, after;
  for (int i = 0; i < n; ++i) {
    if (selected[static_cast<size_t>(i)]) {
      moved.push_back(i);
    } else if (i < gap) {
      before.push_back(i);
    } else {
      after.push_back(i);
    }
  }
  // Example: selected {no, yes, no, yes, no} with gap 1 gives before [0], moved [1, 3], after [2,
  // 4], so the new order is 0, 1, 3, 2, 4.
  std::vector<int> order = before;
  order.insert(order.end(), moved.begin(), moved.end());
  order.insert(order.end(), after.begin(), after.end());
  return order;
}

std::u16string ImageCountCaption(int count) {
  std::u16string n;
  for (char c : std::to_string(count)) n += static_cast<char16_t>(c);
  // Zero and negative counts also take the singular text.
  return n + std::u16string(Text(count < 2 ? TextId::kImageCountOne : TextId::kImageCountMany));
}

int BatchWindowWidth(int monitor_width, int min_width) {
  if (monitor_width == 1024) return monitor_width - 200;
  if (monitor_width < 1024) return monitor_width - 50;
  // Example: a 1280 monitor gives 853; 1920 gives 1280, which is limited to 1024.
  const int two_thirds = static_cast<int>(std::lround(monitor_width * 2.0 / 3.0));
  return std::clamp(two_thirds, min_width, 1024);
}

bool ProposesLastPdf(std::u16string_view last_pdf) { return EndsWithNoCase(last_pdf, u".pdf"); }

}  // namespace cv
