#include "app/startup.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "common/command_transport.h"
#include "common/message_pump.h"
#include "common/os_version.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "core/settings/settings_folders.h"

namespace cv::app {

namespace {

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
    const std::wstring roaming = win::ShellFolder(CSIDL_APPDATA, true);
    const std::wstring local = win::ShellFolder(CSIDL_LOCAL_APPDATA, true);
    if (!roaming.empty()) DeleteFilesIn(roaming + sub);
    if (!local.empty()) DeleteFilesIn(local + sub);
  }
  for (int csidl : {CSIDL_STARTUP, CSIDL_COMMON_STARTUP}) {
    const std::wstring folder = win::ShellFolder(csidl, true);
    if (!folder.empty()) DeleteFileW((folder + L"Corvane Capture.lnk").c_str());
  }
  // The mutex is left to the end of the process.
}

bool HandOffToRunningCopy() {
  return win::SendCommandWord(win::W(kRecorderWindowClass), CommandWord::kShowMe) ||
         win::SendCommandWord(win::W(kPanelWindowClass), CommandWord::kShowMe);
}

bool WaitForRunningCopy(void* mutex) {
  // A user who quits and starts again at once finds the old copy still closing down: its
  // windows are gone but its mutex is not. Starting nothing then would look like a dead icon.
  constexpr DWORD kLimitMs = 15000, kStepMs = 100;
  for (DWORD waited = 0; waited < kLimitMs; waited += kStepMs) {
    if (HandOffToRunningCopy()) return false;
    const DWORD got = WaitForSingleObject(static_cast<HANDLE>(mutex), kStepMs);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return true;
  }
  return false;
}

}  // namespace cv::app
