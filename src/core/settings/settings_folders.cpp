/*
 * Works out the settings folders from FolderFacts. The program folder is always set. Per-user
 * roaming and local folders under the app-data paths are added only when osGeneration is 5 or
 * more, no portable marker sits beside the program, and the folder can be made.
 */
#include "core/settings/settings_folders.h"

#include "core/base/utf.h"

namespace cv {

std::u16string WithTrailingBackslash(std::u16string path) {
  if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
  return path;
}

bool SameFolder(std::u16string_view a, std::u16string_view b) { return EqualsIgnoreAsciiCase(a, b); }

bool SettingsFolders::HasSeparateLocal() const { return !local.empty() && !SameFolder(local, roaming); }

bool SettingsFolders::RoamingIsProgram() const { return SameFolder(roaming, program); }

SettingsFolders ResolveSettingsFolders(const FolderFacts& facts) {
  SettingsFolders f;
  f.program = WithTrailingBackslash(facts.programFolder);
  // Roaming starts as the program folder and stays there in portable mode, on older systems, or
  // when the roaming folder cannot be made.
  f.roaming = f.program;

  if (facts.fileExists && facts.fileExists(f.program + std::u16string(kPortableMarkerFileName))) {
    f.portable = true;
    return f;
  }
  if (facts.osGeneration < 5) return f;  // before Windows 2000: everything beside the program

  auto usable = [&](const std::u16string& appData, std::u16string* out) {
    if (appData.empty()) return false;  // the system did not tell us the path
    std::u16string folder = WithTrailingBackslash(appData) + std::u16string(kSettingsSubfolder);
    if (!facts.ensureFolder || !facts.ensureFolder(folder)) return false;
    *out = std::move(folder);
    return true;
  };
  usable(facts.roamingAppData, &f.roaming);
  // Identical app-data paths leave local empty, so HasSeparateLocal is false.
  if (facts.localAppData != facts.roamingAppData) usable(facts.localAppData, &f.local);
  return f;
}

}  // namespace cv
