/*
 * Builds the path of a new folder for the browser and normalises the path a chosen folder is
 * returned as. The existence test is passed in, so no file system is touched here.
 */
#include "core/app/folder_browser.h"

#include <string>

#include "core/text/texts.h"

namespace cv {

std::optional<std::u16string> NewFolderPath(std::u16string_view parent,
                                            const std::function<bool(const std::u16string&)>& exists) {
  std::u16string base(parent);
  if (base.empty() || base.back() != u'\\') base += u'\\';
  const std::u16string name(Text(TextId::kNewFolderName));
  for (int n = 1; n <= 201; ++n) {
    std::u16string candidate = base + name;
    if (n > 1) {
      const std::string digits = std::to_string(n);
      candidate += u" (" + std::u16string(digits.begin(), digits.end()) + u")";
    }
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::u16string ChosenFolderPath(std::u16string_view path) {
  std::u16string p(path);
  while (p.size() > 3 && p.back() == u'\\') p.pop_back();
  return p;
}

}  // namespace cv
