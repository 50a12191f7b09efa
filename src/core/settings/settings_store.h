#pragma once
// Loading and saving the two settings files across the settings folders.
//
// Load order for both files: the local folder (when it is not the roaming folder), the roaming
// folder, then the program folder (when it is not the roaming folder). The first file that reads
// cleanly wins; a broken file counts as missing. Saves go to the local folder (when separate) and
// the roaming folder, each written safely; failures are not shown to the user.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/settings/settings_folders.h"
#include "core/settings/settings_object.h"
#include "core/settings/settings_stream.h"

namespace cv {

class SettingsFileSystem;

inline constexpr std::u16string_view kProgramSettingsFileName = u"cvc.db";
inline constexpr std::u16string_view kBoardSettingsFileName = u"TBSettings.db";
// Far more than any real settings file; a bigger file is not ours and is not read.
inline constexpr size_t kMaxSettingsFileBytes = 16u << 20;

struct SettingsStoreContext {
  SettingsFileSystem* fs = nullptr;
  SettingsFolders folders;
  SettingsStreamOptions stream;
  SettingsEnvironment env;
};

enum class SettingsSource { kDefaults, kLocal, kRoaming, kProgramFolder };

struct ProgramLoadHooks {
  std::u16string externalEditorsDefault = u" ";  // see DefaultExternalEditorsLine()
  // For a preset found in the program folder: the auto-save folder with its folder macros replaced,
  // and making sure that folder exists. Either may be left empty.
  std::function<std::u16string(const std::u16string& folder)> expandFolderMacros;
  std::function<bool(const std::u16string& folder)> ensureFolder;
};

struct ProgramLoadResult {
  SettingsSource source = SettingsSource::kDefaults;
  std::vector<std::u16string> recentFiles;
};

// Always leaves a valid, repaired settings object.
ProgramLoadResult LoadProgramSettings(const SettingsStoreContext& ctx, const ProgramLoadHooks& hooks,
                                      TProgramSettings& settings);

// The Draw board's settings: same places, no repairs.
SettingsSource LoadBoardSettings(const SettingsStoreContext& ctx, TTextBoardSettings& settings);

// The panel's normal position and the desktop size at the time of saving.
struct PanelPlacement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t desktopWidth = 0;
  int32_t desktopHeight = 0;
};

struct SaveOutcome {
  std::optional<Status> local;  // no value when there is no separate local folder
  Status roaming;
};

SaveOutcome SaveProgramSettings(const SettingsStoreContext& ctx, TProgramSettings& settings,
                                const std::vector<std::u16string>& recentFiles,
                                const std::optional<PanelPlacement>& placement);
SaveOutcome SaveBoardSettings(const SettingsStoreContext& ctx, const TTextBoardSettings& settings);

// One file on its own: read (the object is left as it was when the file is missing or broken)
// and written safely.
Status ReadSettingsFile(const SettingsStoreContext& ctx, const std::u16string& path, SettingsObject& settings);
Status WriteSettingsFile(const SettingsStoreContext& ctx, const std::u16string& path,
                         const SettingsObject& settings);

}  // namespace cv
