#include "common/program_icon.h"

#include <shellapi.h>

namespace cv::win {

HICON ProgramFileIcon(const std::wstring& path, bool small) {
  SHFILEINFOW info{};
  const UINT flags = SHGFI_ICON | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
  if (!path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
      SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), flags) && info.hIcon) {
    return info.hIcon;
  }
  // A copy, so that every caller may destroy what it gets.
  return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
}

}  // namespace cv::win
