#pragma once
// The settings store's platform on Linux, for the tests and the native build of cvsettings: POSIX
// files (a '\' in a path is taken as '/') and iconv for the ANSI code page.
#include <string>

#include "core/settings/settings_platform.h"

namespace cv {

std::string NativePath(std::u16string_view path);

class PosixSettingsFileSystem : public SettingsFileSystem {
 public:
  bool FileExists(const std::u16string& path) const override;
  Result<std::string> ReadFile(const std::u16string& path, size_t maxBytes) const override;
  Status WriteFileDurably(const std::u16string& path, std::string_view bytes) override;
  Status MoveReplacing(const std::u16string& from, const std::u16string& to) override;
  void RemoveFile(const std::u16string& path) override;
  std::u16string TempNameToken() const override;
};

class IconvAnsiCodec : public AnsiCodec {
 public:
  explicit IconvAnsiCodec(std::string codePage = "CP936") : codePage_(std::move(codePage)) {}
  std::u16string Decode(std::string_view ansi) const override;
  std::string Encode(std::u16string_view text) const override;

 private:
  std::string codePage_;
};

}  // namespace cv
