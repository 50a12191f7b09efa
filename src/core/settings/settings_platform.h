#pragma once
// What the settings store asks of the platform: the system ANSI code page, the user's data
// protection and a few file operations. The Windows program implements these with the system
// APIs; tests and native tools use small stand-ins.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace cv {

// Conversion between UTF-16 and the system ANSI code page (936 on the Chinese build).
class AnsiCodec {
 public:
  virtual ~AnsiCodec() = default;
  virtual std::u16string Decode(std::string_view ansi) const = 0;
  // Characters the code page cannot hold come back as the code page's default character.
  virtual std::string Encode(std::u16string_view text) const = 0;
};

// Protects a secret for the current user, so that a copied settings file does not give it away.
class SecretProtector {
 public:
  virtual ~SecretProtector() = default;
  virtual Result<std::string> Protect(std::string_view plain) const = 0;
  virtual Result<std::string> Unprotect(std::string_view protectedBytes) const = 0;
};

// Paths are full UTF-16 paths as Windows spells them (backslashes).
class SettingsFileSystem {
 public:
  virtual ~SettingsFileSystem() = default;
  virtual bool FileExists(const std::u16string& path) const = 0;
  // Fails when the file is missing, unreadable or larger than maxBytes.
  virtual Result<std::string> ReadFile(const std::u16string& path, size_t maxBytes) const = 0;
  // Creates or truncates the file, writes all bytes and flushes them to the disk before closing.
  virtual Status WriteFileDurably(const std::u16string& path, std::string_view bytes) = 0;
  // Puts `from` in the place of `to` in one step, replacing an existing `to`.
  virtual Status MoveReplacing(const std::u16string& from, const std::u16string& to) = 0;
  virtual void RemoveFile(const std::u16string& path) = 0;
  // A short text that differs between processes running at the same time (the process id).
  virtual std::u16string TempNameToken() const = 0;
};

}  // namespace cv
