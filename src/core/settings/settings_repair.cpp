/*
 * Applies each key's repair rule after loading, taking the rule from the key's schema row. Also
 * moves the recent-files list between the nine consecutive RecentFile keys and a vector.
 */
#include "core/settings/settings_repair.h"

namespace cv {

namespace {

// Every code unit at or below U+0020 is a blank, so empty text and text made only of spaces or
// control characters both count as blank.
bool IsBlankText(std::u16string_view s) {
  for (char16_t c : s)
    if (c > u' ') return false;  // spaces and control characters count as blanks
  return true;
}

// The recent-file loops reach key RecentFile1.index + i for i up to 8.
static_assert(prog::RecentFile9.index == prog::RecentFile1.index + 8, "recent files are consecutive keys");

}  // namespace

std::u16string DefaultExternalEditorsLine(std::u16string_view systemFolder, bool mspaintExists) {
  if (!mspaintExists) return u" ";
  std::u16string line = u"Paint:Program_LocationIs:";
  line.append(systemFolder);
  if (!line.ends_with(u'\\')) line.push_back(u'\\');
  line.append(u"mspaint.exe");
  return line;
}

int32_t RepairedSkinNumber(int32_t skin, int osGeneration) {
  // An out-of-range skin becomes 3 for generations 0 to 3 and 2 otherwise; then generations 1 to 4
  // turn 2, 4 and 5 into 3. Example: skin 9 on generation 6 gives 2, while on generation 4 it
  // gives 2 and then 3.
  if (skin < 1 || skin > 5) skin = (osGeneration >= 0 && osGeneration <= 3) ? 3 : 2;
  // Windows 98 to NT 4 cannot draw the skins 2, 4 and 5 well.
  if (osGeneration >= 1 && osGeneration <= 4 && (skin == 2 || skin == 4 || skin == 5)) skin = 3;
  return skin;
}

void RepairSettings(SettingsObject& settings, const RepairContext& context) {
  for (size_t i = 0; i < settings.size(); ++i) {
    const Repair& r = settings.key(i).repair;
    const int32_t n = settings.Number(i);
    switch (r.kind) {
      case RepairKind::kNone:
        break;
      case RepairKind::kRange:
        if (n < r.lo || n > r.hi) settings.SetNumber(i, r.fallback);
        break;
      case RepairKind::kRangeOrScreenDpi:
        if (n < r.lo || n > r.hi) settings.SetNumber(i, context.env.screenDpi);
        break;
      case RepairKind::kBlankText:
        if (IsBlankText(settings.Text(i))) settings.SetText(i, std::u16string(r.fallbackText));
        break;
      case RepairKind::kForce:
        settings.SetNumber(i, r.fallback);
        break;
      case RepairKind::kSkin:
        settings.SetNumber(i, RepairedSkinNumber(n, context.env.osGeneration));
        break;
      case RepairKind::kExternalEditors:
        // Only a truly empty text is replaced; the default " " line is blank but not empty, so it
        // is kept.
        if (settings.Text(i).empty()) settings.SetText(i, context.externalEditorsDefault);
        break;
    }
  }
}

std::vector<std::u16string> RecentFilesFromSettings(const TProgramSettings& settings) {
  std::vector<std::u16string> files;
  for (size_t i = 0; i < kMaxRecentFiles; ++i) {
    const std::u16string& f = settings.Text(prog::RecentFile1.index + i);
    if (!f.empty()) files.push_back(f);
  }
  return files;
}

void StoreRecentFiles(TProgramSettings& settings, std::span<const std::u16string> files) {
  for (size_t i = 0; i < kMaxRecentFiles; ++i)
    settings.SetText(prog::RecentFile1.index + i, i < files.size() ? files[i] : std::u16string());
}

}  // namespace cv
