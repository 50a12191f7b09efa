#pragma once
// The system's open and save boxes, asked the same way everywhere.
//
//   win::FileDialogOptions o{owner, UiText(TextId::kOpenFilter)};
//   o.folder = last_folder;
//   if (auto path = win::AskOpenFile(o)) Open(*path);
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace cv::win {

struct FileDialogOptions {
  HWND owner = nullptr;
  std::wstring filter;  // "name|patterns|name|patterns", as the texts hold it
  std::wstring folder;  // where the box opens; empty leaves it to the system
  std::wstring name;    // the file name proposed (or the current file)
  const wchar_t* default_ext = nullptr;
  bool centre_on_owner = false;
  bool confirm_overwrite = false;  // save only
};

// The chosen file, or nothing when the box was cancelled.
std::optional<std::wstring> AskOpenFile(const FileDialogOptions& options);
// Several files at once, in the order the box gives them; empty when cancelled.
std::vector<std::wstring> AskOpenFiles(const FileDialogOptions& options);
std::optional<std::wstring> AskSaveFile(const FileDialogOptions& options);

// Moves a file box (the dialog itself, not its child) to the middle of its owner.
void CentreFileDialog(HWND dialog);

}  // namespace cv::win
