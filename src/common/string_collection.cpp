#include "common/string_collection.h"

namespace cv::win {

std::wstring LoadResourceString(UINT id) {
  const wchar_t* text = nullptr;
  // With a zero buffer size LoadStringW hands back a pointer into the resource itself.
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return {};
  return std::wstring(text, static_cast<size_t>(length));
}

StringCollection::StringCollection(UINT base_id, int count) {
  texts_.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) texts_.push_back(LoadResourceString(base_id + static_cast<UINT>(i)));
}

const std::wstring& StringCollection::S(int index) const {
  static const std::wstring empty;
  if (index < 1 || index > static_cast<int>(texts_.size())) return empty;
  return texts_[static_cast<size_t>(index - 1)];
}

}  // namespace cv::win
