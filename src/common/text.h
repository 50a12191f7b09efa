#pragma once
// wchar_t is UTF-16 on Windows, so the core's std::u16string and the API's wide strings share
// their bytes. These helpers only change the type.
#include <string>
#include <string_view>

namespace cv::win {

inline std::wstring ToWide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
inline std::u16string ToU16(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }

}  // namespace cv::win

namespace cv::win {
// The core's UTF-16 literals (class names, file names) as API strings.
inline const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// A file dialog's filter from its "name|patterns|name|patterns" text: NUL-separated, two NULs at the end.
inline std::wstring DialogFilter(std::wstring_view text) {
  std::wstring filter(text);
  for (auto& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.append(2, L'\0');
  return filter;
}
}  // namespace cv::win
