#pragma once
// What happens to the program settings right after loading: out-of-range values repaired, the
// external-editors list given its first entry, the forced values set; and the recent-files list.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_object.h"

namespace cv {

// The first external-editors line: Paint from the Windows system folder when "mspaint.exe" is there,
// else a line holding one blank.
std::u16string DefaultExternalEditorsLine(std::u16string_view systemFolder, bool mspaintExists);

struct RepairContext {
  SettingsEnvironment env;
  std::u16string externalEditorsDefault = u" ";
};

// Applies the repair of every key that has one, as the key table says.
void RepairSettings(SettingsObject& settings, const RepairContext& context);

// The skin number rule on its own (it depends on the Windows version).
int32_t RepairedSkinNumber(int32_t skin, int osGeneration);

inline constexpr size_t kMaxRecentFiles = 9;

// RecentFile1..RecentFile9, empty ones skipped, in that order.
std::vector<std::u16string> RecentFilesFromSettings(const TProgramSettings& settings);
// Writes the list back from position 1; keys beyond its length are emptied, entries beyond 9 dropped.
void StoreRecentFiles(TProgramSettings& settings, std::span<const std::u16string> files);

}  // namespace cv
