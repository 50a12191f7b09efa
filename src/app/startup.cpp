#include "app/startup.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "common/command_transport.h"
#include "common/message_pump.h"
#include "common/os_version.h"
#include "common/text.h"
#include "core/settings/settings_folders.h"

namespace cv::app {

namespace {

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  std::wstring s(path);
  if (!s.empty() && s.back() != L'\\') s.push_back(L'\\');
  return s;
}

// Deletes the files directly inside a folder; sub-folders and the folder itself stay.
void DeleteFilesIn(const std::wstring& folder) {
  if (folder.empty()) return;
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    DeleteFileW((folder + fd.cFileName).c_str());
  } while (FindNextFileW(find, &fd));
  FindClose(find);
}

}  // namespace

void RunCleanup() {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, win::W(kSingleInstanceMutex));
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    win::SendCommandWord(win::W(kRecorderWindowClass), CommandWord::kQuitNow);
    Sleep(500);
    win::SendCommandWord(win::W(kPanelWindowClass), CommandWord::kQuitNow);
    for (int i = 0; i < 3; ++i) {
      win::ProcessPendingMessages();
      Sleep(500);
    }
  }
  if (win::OsGeneration() >= 5) {
    const std::wstring sub = win::ToWide(kSettingsSubfolder);
    const std::wstring roaming = ShellFolder(CSIDL_APPDATA);
    const std::wstring local = ShellFolder(CSIDL_LOCAL_APPDATA);
    if (!roaming.empty()) DeleteFilesIn(roaming + sub);
    if (!local.empty()) DeleteFilesIn(local + sub);
  }
  for (int csidl : {CSIDL_STARTUP, CSIDL_COMMON_STARTUP}) {
    const std::wstring folder = ShellFolder(csidl);
    if (!folder.empty()) DeleteFileW((folder + L"Corvane Capture.lnk").c_str());
  }
  // The mutex is left to the end of the process.
}

void HandOffToRunningCopy() {
  if (!win::SendCommandWord(win::W(kRecorderWindowClass), CommandWord::kShowMe)) {
    win::SendCommandWord(win::W(kPanelWindowClass), CommandWord::kShowMe);
  }
}

}  // namespace cv::app
