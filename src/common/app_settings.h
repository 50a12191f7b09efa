#pragma once
// The program's two settings objects with their folders and files. The capture panel owns them; the
// editor and the output read and change them through their hosts.
#include <optional>
#include <string>
#include <vector>

#include "common/settings_platform_win32.h"
#include "core/settings/additional_settings.h"
#include "core/settings/settings_store.h"

namespace cv {

class AppSettings {
 public:
  AppSettings();

  // Works out the folders, loads both files (defaults and repairs for whatever is missing or
  // broken) and reads the administrator's ini file.
  void Load();
  // Writes "cvc.db"; `placement` is the panel's normal position when it is known.
  void Save(const std::optional<PanelPlacement>& placement);
  // Writes "TBSettings.db" (when an editor page goes away) and reloads the board settings at the
  // next use.
  void SaveBoard();

  TProgramSettings program;
  TTextBoardSettings board;
  AdditionalSettings ini;
  std::vector<std::u16string> recent_files;
  const SettingsFolders& folders() const { return context_.folders; }

 private:
  Win32AnsiCodec ansi_;
  UserDataProtector protector_;
  Win32SettingsFileSystem fs_;
  SettingsStoreContext context_;
};

}  // namespace cv
