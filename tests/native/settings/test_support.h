#pragma once
// Fakes and helpers shared by the settings tests.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/base/utf.h"
#include "core/settings/settings_platform.h"

namespace cv::test {

// Hex text to bytes: "54 50 46 30" -> "TPF0"; blanks are ignored.
std::string Bytes(std::string_view hex);

// Not protection at all: marks the bytes and flips them so that a test can tell both forms apart.
class FakeProtector final : public SecretProtector {
 public:
  Result<std::string> Protect(std::string_view plain) const override;
  Result<std::string> Unprotect(std::string_view sealed) const override;
  bool failProtect = false;
};

// Files in memory, keyed by their full path as given.
class MemoryFileSystem final : public SettingsFileSystem {
 public:
  bool FileExists(const std::u16string& path) const override { return files.count(path) > 0; }
  Result<std::string> ReadFile(const std::u16string& path, size_t maxBytes) const override;
  Status WriteFileDurably(const std::u16string& path, std::string_view bytes) override;
  Status MoveReplacing(const std::u16string& from, const std::u16string& to) override;
  void RemoveFile(const std::u16string& path) override { files.erase(path); }
  std::u16string TempNameToken() const override { return u"77"; }

  std::map<std::u16string, std::string> files;
  std::set<std::u16string> unreadable;
  // A write to a path containing this text stops half way, as when the disk fills up.
  std::u16string breakWritesTo;
  bool failReplace = false;
};

}  // namespace cv::test
