#pragma once
// The settings store's platform on Windows: the ANSI code page, the user's data protection, files
// that are replaced in one step, and the facts the settings folders are worked out from.
#include <string>

#include "core/settings/settings_folders.h"
#include "core/settings/settings_platform.h"

namespace cv {

class Win32AnsiCodec final : public AnsiCodec {
 public:
  std::u16string Decode(std::string_view ansi) const override;
  std::string Encode(std::u16string_view text) const override;
};

// Protected for the current user on this machine: a file copied elsewhere cannot be opened.
class UserDataProtector final : public SecretProtector {
 public:
  Result<std::string> Protect(std::string_view plain) const override;
  Result<std::string> Unprotect(std::string_view protectedBytes) const override;
};

class Win32SettingsFileSystem final : public SettingsFileSystem {
 public:
  bool FileExists(const std::u16string& path) const override;
  Result<std::string> ReadFile(const std::u16string& path, size_t maxBytes) const override;
  Status WriteFileDurably(const std::u16string& path, std::string_view bytes) override;
  Status MoveReplacing(const std::u16string& from, const std::u16string& to) override;
  void RemoveFile(const std::u16string& path) override;
  std::u16string TempNameToken() const override;
};

// Creates the folder and its parents when missing; true when it exists afterwards.
bool EnsureFolderExists(const std::u16string& folder);

// The program's folder, the shell's application data folders and the callbacks, for
// ResolveSettingsFolders().
FolderFacts GatherFolderFacts(int osGeneration);

}  // namespace cv
