#pragma once
// Where the settings files live: the program folder, the per-user roaming folder and the per-user
// local folder, or the program folder alone in portable mode. Worked out from what the platform
// reports, so that every combination can be tested.
#include <functional>
#include <string>

namespace cv {

inline constexpr std::u16string_view kPortableMarkerFileName = u"Portable.db";
inline constexpr std::u16string_view kSettingsSubfolder = u"Corvane\\CVC\\";

struct FolderFacts {
  std::u16string programFolder;   // folder of the program's own executable
  std::u16string roamingAppData;  // the system's per-user roaming application data path; may be empty
  std::u16string localAppData;    // the system's per-user local application data path; may be empty
  int osGeneration = -1;
  std::function<bool(const std::u16string& path)> fileExists;
  // True when the folder exists or could be created (with its parents).
  std::function<bool(const std::u16string& folder)> ensureFolder;
};

// Each folder ends with a backslash; an empty local folder means there is none.
struct SettingsFolders {
  std::u16string program;
  std::u16string roaming;
  std::u16string local;
  bool portable = false;

  // A local folder that is not the roaming folder (folders compare ignoring letter case).
  bool HasSeparateLocal() const;
  bool RoamingIsProgram() const;
  bool operator==(const SettingsFolders&) const = default;
};

SettingsFolders ResolveSettingsFolders(const FolderFacts& facts);

std::u16string WithTrailingBackslash(std::u16string path);
bool SameFolder(std::u16string_view a, std::u16string_view b);

}  // namespace cv
