/*
 * Asks the shell and the system for per-user facts: special folder paths, the user and computer
 * names, and whether a folder exists or can be made. It also opens Explorer on a file. Paths come
 * out wide, or as UTF-16 strings through ToU16, and an empty result stands for a lookup that
 * failed.
 */
#include "common/shell_facts.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "common/os_version.h"
#include "common/text.h"

namespace cv::win {

std::wstring ShellFolder(int csidl, bool with_backslash) {
  wchar_t path[MAX_PATH] = {};
  // A failed lookup gives an empty string, which never gets a backslash.
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  std::wstring folder(path);
  if (with_backslash && !folder.empty() && folder.back() != L'\\') folder.push_back(L'\\');
  return folder;
}

namespace {
std::u16string ShellFolderPath(int csidl) { return ToU16(ShellFolder(csidl)); }
}  // namespace

UserIdentity CurrentUserIdentity() {
  UserIdentity who;
  wchar_t name[256] = {};
  DWORD size = 256;
  if (GetUserNameW(name, &size)) who.userName = ToU16(name);
  // GetUserNameW wrote its length into size, so size is reset before the second call.
  size = 256;
  if (GetComputerNameW(name, &size)) who.computerName = ToU16(name);
  return who;
}

KnownFolders CurrentKnownFolders() {
  KnownFolders folders;
  folders.documents = ShellFolderPath(CSIDL_PERSONAL);
  folders.desktop = ShellFolderPath(CSIDL_DESKTOPDIRECTORY);
  return folders;
}

namespace {

std::wstring WithoutTrailingSlashes(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

}  // namespace

bool FolderExists(const std::wstring& folder) {
  if (folder.empty()) return false;
  const DWORD attributes = GetFileAttributesW(WithoutTrailingSlashes(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolderPath(const std::wstring& folder) {
  if (folder.empty()) return false;
  const std::wstring path = WithoutTrailingSlashes(folder);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The return code is not used; the attributes are read again to decide success.
  SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  const DWORD after = GetFileAttributesW(path.c_str());
  return after != INVALID_FILE_ATTRIBUTES && (after & FILE_ATTRIBUTE_DIRECTORY);
}

void ShowFileInFolder(const std::u16string& path) {
  bool shown = false;
  // Generation 6 or later (XP onward), or an unknown generation, first tries the shell call that
  // opens the folder and selects the item.
  if (OsGeneration() >= 6 || OsGeneration() == -1) {
    if (PIDLIST_ABSOLUTE item = ILCreateFromPathW(W(path.c_str()))) {
      shown = SUCCEEDED(SHOpenFolderAndSelectItems(item, 0, nullptr, 0));
      ILFree(item);
    }
  }
  // Older systems, or a failed attempt, fall back to running explorer.exe with /select and the
  // quoted path.
  if (!shown) {
    const std::wstring args = L"/select,\"" + ToWide(path) + L"\"";
    ShellExecuteW(nullptr, L"open", L"explorer.exe", args.c_str(), nullptr, SW_SHOWNORMAL);
  }
}

}  // namespace cv::win
