#pragma once
// A window's message texts, S01..Snn, loaded from the string table: text n of a collection whose
// base id is B has the id B + n. One collection per window keeps its texts next to it.
#include <windows.h>

#include <string>
#include <vector>

namespace cv::win {

class StringCollection {
 public:
  StringCollection(UINT base_id, int count);
  // 1-based, as the texts are named S01, S02, ...; an unknown index gives an empty text.
  const std::wstring& S(int index) const;

 private:
  std::vector<std::wstring> texts_;
};

std::wstring LoadResourceString(UINT id);

}  // namespace cv::win
