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
}  // namespace cv::win
