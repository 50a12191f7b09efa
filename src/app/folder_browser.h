#pragma once
// The folder browser ("浏览文件夹"): a tree of the file-system folders from the desktop and the
// drives down, a button that makes a new folder in the selected one and starts naming it, OK and
// Cancel. The settings dialog asks for the auto-save folder with it; the scanner and batch tools
// ask for theirs.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "common/dialog.h"

namespace cv::app {

class TMyBrowseForFolder final : public win::Dialog {
 public:
  // `title` replaces "选择文件夹：" when not empty; `start` is selected when it exists.
  TMyBrowseForFolder(std::wstring title, std::wstring start, bool show_hidden = false)
      : title_(std::move(title)), start_(std::move(start)), show_hidden_(show_hidden) {}

  // The chosen folder without a closing "\" (a drive root keeps it); empty when cancelled.
  std::wstring ShowModal(HWND owner);
  // The dialog without its loop, for the tests.
  bool Create(HWND owner);
  std::wstring result() const { return result_; }
  std::wstring SelectedPath() const;
  // Makes a new folder in the selected one, selects it and starts editing its name.
  bool NewFolder();

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool OnOk() override;

 private:
  HTREEITEM AddItem(HTREEITEM parent, const std::wstring& text, const std::wstring& path);
  void FillChildren(HTREEITEM item);
  // Sorts a folder's children by path, without regard to case (a tree-view callback).
  static int CALLBACK ComparePaths(LPARAM a, LPARAM b, LPARAM self);
  HTREEITEM FindChild(HTREEITEM parent, const std::wstring& path);
  void SelectPath(const std::wstring& path);
  void Layout();
  HWND tree() const;

  std::wstring title_;
  std::wstring start_;
  bool show_hidden_;
  std::wstring result_;
  std::vector<std::wstring> paths_;  // an item's lParam is its index here
};

}  // namespace cv::app
