#include "common/ui_text.h"

#include <vector>

namespace cv::win {

std::wstring FormatUiText(TextId id, std::initializer_list<std::wstring_view> args) {
  // wchar_t and char16_t share their bytes on Windows; only the types differ.
  std::vector<std::u16string_view> views;
  views.reserve(args.size());
  for (std::wstring_view a : args) views.emplace_back(reinterpret_cast<const char16_t*>(a.data()), a.size());
  const std::u16string text = FormatText(id, views);
  return std::wstring(text.begin(), text.end());
}

}  // namespace cv::win
