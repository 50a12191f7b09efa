/*
 * Implements the settings store's platform interfaces with Win32 calls. These cover ANSI text
 * conversion through the system code page, per-user sealing of secrets with the data protection
 * API, file reading and durable writing, and the folder facts used to pick the settings folders.
 * Paths arrive as UTF-16 strings and reach the wide Win32 calls through W. The file operations fit
 * a write-then-replace save: WriteFileDurably writes and flushes a file, MoveReplacing moves it
 * over the target, and TempNameToken gives the process id for naming the temporary file.
 */
#include "common/settings_platform_win32.h"

#include <windows.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <limits>

namespace cv {

namespace {

// char16_t and wchar_t are both 16-bit on Windows, so the buffer is reinterpreted without copying.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::string LastErrorText(const char* what) { return std::string(what) + " (error " + std::to_string(GetLastError()) + ")"; }

std::u16string FromWide(const wchar_t* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

}  // namespace

// Converts in two passes: the first call only sizes the output, the second fills it. Empty or
// over-long input, or a failed conversion, gives an empty string.
std::u16string Win32AnsiCodec::Decode(std::string_view ansi) const {
  if (ansi.empty() || ansi.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                      reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string Win32AnsiCodec::Encode(std::u16string_view text) const {
  // Text too long to pass as an int length gives an empty result, as do empty text and a failed
  // conversion.
  if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 2)) return {};
  const auto* src = reinterpret_cast<const wchar_t*>(text.data());
  const int n = WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

namespace {

// One routine serves both directions. The output buffer allocated by the API is copied into a
// string, wiped and released with LocalFree.
Result<std::string> RunCrypt(std::string_view in, bool protect) {
  if (in.size() > std::numeric_limits<DWORD>::max() / 2) return Fail("secret too large");
  DATA_BLOB src{static_cast<DWORD>(in.size()), reinterpret_cast<BYTE*>(const_cast<char*>(in.data()))};
  DATA_BLOB dst{};
  // CRYPTPROTECT_UI_FORBIDDEN makes the call fail rather than show a prompt.
  const BOOL ok = protect
      ? CryptProtectData(&src, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &dst)
      : CryptUnprotectData(&src, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &dst);
  if (!ok) return Fail(LastErrorText(protect ? "cannot protect" : "cannot unprotect"));
  std::string out(reinterpret_cast<const char*>(dst.pbData), dst.cbData);
  // The API's copy of the result is zeroed before it is released.
  SecureZeroMemory(dst.pbData, dst.cbData);
  LocalFree(dst.pbData);
  return out;
}

}  // namespace

Result<std::string> UserDataProtector::Protect(std::string_view plain) const { return RunCrypt(plain, true); }

Result<std::string> UserDataProtector::Unprotect(std::string_view sealed) const { return RunCrypt(sealed, false); }

bool Win32SettingsFileSystem::FileExists(const std::u16string& path) const {
  const DWORD attr = GetFileAttributesW(W(path));
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

Result<std::string> Win32SettingsFileSystem::ReadFile(const std::u16string& path, size_t maxBytes) const {
  HANDLE h = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(LastErrorText("cannot open"));
  LARGE_INTEGER size{};
  // Files larger than maxBytes fail before any byte is read.
  if (!GetFileSizeEx(h, &size) || size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
    CloseHandle(h);
    return Fail("cannot read the size or the file is too large");
  }
  std::string data(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < data.size()) {
    DWORD got = 0;
    // A read may return fewer bytes than asked, so the loop continues. A zero-byte read means the
    // file ended early, for example because it shrank, and is a failure.
    if (!::ReadFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &got, nullptr) || got == 0) {
      CloseHandle(h);
      return Fail(LastErrorText("cannot read"));
    }
    done += got;
  }
  CloseHandle(h);
  return data;
}

Status Win32SettingsFileSystem::WriteFileDurably(const std::u16string& path, std::string_view bytes) {
  // With no sharing and CREATE_ALWAYS, the file is created or truncated and no other handle can
  // open it during the write.
  HANDLE h = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(LastErrorText("cannot create"));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr) || put == 0) {
      // The error text is built before CloseHandle, which could change the last error.
      const Status failed = Fail(LastErrorText("cannot write"));
      CloseHandle(h);
      return failed;
    }
    done += put;
  }
  // Flushing pushes the bytes to disk before success is reported.
  if (!FlushFileBuffers(h)) {
    const Status failed = Fail(LastErrorText("cannot flush"));
    CloseHandle(h);
    return failed;
  }
  // Closing is checked too, as the last step of the write.
  if (!CloseHandle(h)) return Fail(LastErrorText("cannot close"));
  return {};
}

Status Win32SettingsFileSystem::MoveReplacing(const std::u16string& from, const std::u16string& to) {
  // Replaces an existing target and does not return until the move is written to disk.
  if (!MoveFileExW(W(from), W(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Fail(LastErrorText("cannot replace"));
  return {};
}

// A failure, for example a missing file, is ignored.
void Win32SettingsFileSystem::RemoveFile(const std::u16string& path) { DeleteFileW(W(path)); }

std::u16string Win32SettingsFileSystem::TempNameToken() const {
  const std::string pid = std::to_string(GetCurrentProcessId());
  // The digits are ASCII, so widening each char is exact: process 4312 gives u"4312".
  return std::u16string(pid.begin(), pid.end());
}

// Works recursively: trailing slashes are dropped, and an existing path succeeds only if it is a
// folder. Otherwise the parent is ensured first. Example C:\a\b: the parent C:\a is ensured, and
// its cut sits right after "C:", so the recursion stops there and each level is then created.
bool EnsureFolderExists(const std::u16string& folder) {
  std::u16string path = folder;
  while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  if (path.empty()) return false;
  const DWORD attr = GetFileAttributesW(W(path));
  if (attr != INVALID_FILE_ATTRIBUTES) return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t cut = path.find_last_of(u"\\/");
  // cut > 0 stops at a leading slash, and the ':' test stops at a drive root, which is never
  // created.
  if (cut != std::u16string::npos && cut > 0 && path[cut - 1] != u':' && !EnsureFolderExists(path.substr(0, cut)))
    return false;
  // ERROR_ALREADY_EXISTS counts as success, covering a folder that appeared between the check and
  // the create.
  return CreateDirectoryW(W(path), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

FolderFacts GatherFolderFacts(int osGeneration) {
  FolderFacts facts;
  facts.osGeneration = osGeneration;
  wchar_t buf[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
  // A result that fills the buffer means a cut-off path, and programFolder stays empty.
  if (n > 0 && n < std::size(buf)) {
    std::u16string exe = FromWide(buf);
    // The folder keeps its trailing backslash. With no backslash at all, npos + 1 wraps to 0 and
    // the folder is empty.
    facts.programFolder = exe.substr(0, exe.find_last_of(u'\\') + 1);
  }
  wchar_t folder[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK)
    facts.roamingAppData = FromWide(folder);
  folder[0] = 0;
  if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK)
    facts.localAppData = FromWide(folder);
  // A fresh file-system object is made for each call; it holds no state.
  facts.fileExists = [](const std::u16string& p) { return Win32SettingsFileSystem().FileExists(p); };
  facts.ensureFolder = EnsureFolderExists;
  return facts;
}

}  // namespace cv
