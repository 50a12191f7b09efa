/*
 * Wraps the common open and save boxes. Run fills one OPENFILENAMEW from FileDialogOptions, a
 * fixed-size buffer seeded with the proposed name, and the shared flags. The three Ask functions
 * add their own flags and unpack the buffer. When centring is asked for, a hook moves the box over
 * its owner once the box reports that it has finished initialising.
 */
#include "common/file_dialogs.h"

#include <commdlg.h>

#include <cwchar>

#include "common/input_box.h"
#include "common/text.h"

namespace cv::win {
namespace {

// With OFN_EXPLORER the hook receives the child dialog that the box creates, so the box itself is
// that child's parent. Returning 0 leaves every message to default processing.
UINT_PTR CALLBACK CentreOnOwnerHook(HWND child, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == CDN_INITDONE) CentreFileDialog(GetParent(child));
  return 0;
}

// Runs the box; `buffer` receives what the box wrote.
bool Run(const FileDialogOptions& options, bool save, DWORD extra_flags, std::vector<wchar_t>& buffer) {
  const std::wstring filter = DialogFilter(options.filter);
  // Opens get the larger buffer because a multi-select returns the folder and all the chosen names
  // in it. Zero-filling means the seeded name is always NUL-terminated.
  buffer.assign(save ? 32768 : 65536, L'\0');
  // At most size - 1 characters are copied, so a proposed name longer than the buffer is cut and
  // still ends in a NUL.
  std::wmemcpy(buffer.data(), options.name.c_str(), std::min(options.name.size(), buffer.size() - 1));
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = options.owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = options.folder.empty() ? nullptr : options.folder.c_str();
  ofn.lpstrDefExt = options.default_ext;
  // OFN_NOCHANGEDIR leaves the process's current directory where it was after the box closes.
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR | extra_flags;
  if (options.centre_on_owner) {
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = CentreOnOwnerHook;
  }
  return (save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)) != FALSE;
}

}  // namespace

std::optional<std::wstring> AskOpenFile(const FileDialogOptions& options) {
  std::vector<wchar_t> buffer;
  if (!Run(options, false, OFN_FILEMUSTEXIST, buffer)) return std::nullopt;
  return std::wstring(buffer.data());
}

std::vector<std::wstring> AskOpenFiles(const FileDialogOptions& options) {
  std::vector<wchar_t> buffer;
  std::vector<std::wstring> chosen;
  if (!Run(options, false, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, buffer)) return chosen;
  // One file: its whole path. Several: the folder, then each name, each ended by a NUL.
  const std::wstring first(buffer.data());
  // This steps past the first string's NUL. An empty string there means the box returned a single
  // full path.
  const wchar_t* p = buffer.data() + first.size() + 1;
  if (*p == L'\0') {
    chosen.push_back(first);
  } else {
    std::wstring folder = first;
    // A drive root such as "C:\" already ends in a backslash and is left alone. "C:\pics" becomes
    // "C:\pics\" before each name is appended.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    for (; *p; p += std::wcslen(p) + 1) chosen.push_back(folder + p);
  }
  return chosen;
}

std::optional<std::wstring> AskSaveFile(const FileDialogOptions& options) {
  std::vector<wchar_t> buffer;
  if (!Run(options, true, options.confirm_overwrite ? OFN_OVERWRITEPROMPT : 0, buffer)) return std::nullopt;
  return std::wstring(buffer.data());
}

void CentreFileDialog(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT r;
  GetWindowRect(dialog, &r);
  // The box keeps its current size; only its top-left corner is moved, so that the box sits in the
  // middle of the owner.
  const RECT place = CentredWindowRect(owner, owner, r.right - r.left, r.bottom - r.top);
  SetWindowPos(dialog, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace cv::win
