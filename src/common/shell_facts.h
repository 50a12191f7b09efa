#pragma once
// What the shell knows about the user: names and known folders, in the forms the core asks for.
#include <string>

#include "core/output/file_naming.h"

namespace cv::win {

// A shell folder's path (a CSIDL_ value), empty when the system has none; `with_backslash` ends it
// in one.
std::wstring ShellFolder(int csidl, bool with_backslash = false);
UserIdentity CurrentUserIdentity();
KnownFolders CurrentKnownFolders();
// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolderPath(const std::wstring& folder);
// True when the path names an existing folder (a trailing backslash allowed); a file is not one.
bool FolderExists(const std::wstring& folder);
// Opens the file's folder in Explorer with the file selected.
void ShowFileInFolder(const std::u16string& path);

}  // namespace cv::win
