// The folder browser: the start folder selected, a new folder made beside existing ones, and the
// path it hands back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/folder_browser.h"

namespace cv::app {
namespace {

// Returns the named folder under the temp path and creates it if needed; a failed
// CreateDirectoryW, such as when the folder already exists, is ignored, so repeated runs reuse it.
std::wstring TempFolder(const wchar_t* name) {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  std::wstring folder = std::wstring(base) + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

bool IsFolder(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(FolderBrowser, NewFolderGetsTheNextFreeNameAndOkHandsItBack) {
  const std::wstring folder = TempFolder(L"cv-browse-test");
  // With the base name and its " (2)" variant already taken, the browser's new folder has to get
  // the " (3)" suffix.
  for (const wchar_t* existing : {L"\\新建文件夹", L"\\新建文件夹 (2)"}) {
    CreateDirectoryW((folder + existing).c_str(), nullptr);
  }
  // Removes a " (3)" folder left by an earlier run, so that name is free again; RemoveDirectoryW
  // only succeeds on an empty folder.
  RemoveDirectoryW((folder + L"\\新建文件夹 (3)").c_str());

  // The start path ends in a backslash, but the selection is compared with the path without it,
  // ignoring case.
  TMyBrowseForFolder browser(L"", folder + L"\\");
  ASSERT_TRUE(browser.Create(nullptr));
  EXPECT_EQ(_wcsicmp(browser.SelectedPath().c_str(), folder.c_str()), 0);
  ASSERT_TRUE(browser.NewFolder());
  EXPECT_TRUE(IsFolder(folder + L"\\新建文件夹 (3)"));
  // OK is sent without a control handle; the result is the new folder, so NewFolder leaves it
  // selected.
  SendMessageW(browser.hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(browser.result(), folder + L"\\新建文件夹 (3)");
  // The window is destroyed here only if OK has not already closed it.
  if (browser.hwnd()) browser.Destroy();

  for (const wchar_t* made : {L"\\新建文件夹", L"\\新建文件夹 (2)", L"\\新建文件夹 (3)"}) {
    RemoveDirectoryW((folder + made).c_str());
  }
  RemoveDirectoryW(folder.c_str());
}

// Unlike the temp folder above, a drive root keeps its trailing backslash in the result.
TEST(FolderBrowser, ADriveRootKeepsItsBackslash) {
  TMyBrowseForFolder browser(L"", L"C:\\");
  ASSERT_TRUE(browser.Create(nullptr));
  SendMessageW(browser.hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(browser.result(), L"C:\\");
  if (browser.hwnd()) browser.Destroy();
}

}  // namespace
}  // namespace cv::app
