/*
 * Loads and saves the two settings files. Loading resets the object, then reads the first readable
 * copy from the local, roaming and program folders in that order; program settings then get the
 * preset rule, the repairs and the recent-files list. Saving serialises the object and writes it
 * through WriteFileSafely to the local folder when it is separate and to the roaming folder, never
 * to a program folder that differs from roaming.
 */
#include "core/settings/settings_store.h"

#include "core/settings/safe_write.h"
#include "core/settings/settings_platform.h"
#include "core/settings/settings_repair.h"

namespace cv {

namespace {

// Tries the places in load order; returns where the file came from.
SettingsSource LoadFirstReadable(const SettingsStoreContext& ctx, std::u16string_view fileName,
                                 SettingsObject& settings) {
  const SettingsFolders& f = ctx.folders;
  const std::u16string name(fileName);
  // A file that is missing or fails to read moves on to the next place; the program folder is
  // skipped when it is the roaming folder, so it is not read twice.
  if (f.HasSeparateLocal() && ReadSettingsFile(ctx, f.local + name, settings)) return SettingsSource::kLocal;
  if (ReadSettingsFile(ctx, f.roaming + name, settings)) return SettingsSource::kRoaming;
  if (!f.RoamingIsProgram() && ReadSettingsFile(ctx, f.program + name, settings))
    return SettingsSource::kProgramFolder;
  return SettingsSource::kDefaults;
}

SaveOutcome WriteToPlaces(const SettingsStoreContext& ctx, std::u16string_view fileName,
                          const SettingsObject& settings) {
  SaveOutcome out;
  const std::u16string name(fileName);
  // Each place's Status is kept on its own, and a failed local write does not stop the roaming
  // one.
  if (ctx.folders.HasSeparateLocal()) out.local = WriteSettingsFile(ctx, ctx.folders.local + name, settings);
  out.roaming = WriteSettingsFile(ctx, ctx.folders.roaming + name, settings);
  return out;
}

}  // namespace

Status ReadSettingsFile(const SettingsStoreContext& ctx, const std::u16string& path, SettingsObject& settings) {
  if (!ctx.fs->FileExists(path)) return Fail("no such file");
  Result<std::string> bytes = ctx.fs->ReadFile(path, kMaxSettingsFileBytes);
  if (!bytes) return Fail(bytes.error());
  return ReadSettingsStream(*bytes, settings, ctx.stream);
}

Status WriteSettingsFile(const SettingsStoreContext& ctx, const std::u16string& path,
                         const SettingsObject& settings) {
  Result<std::string> bytes = WriteSettingsStream(settings, ctx.stream);
  if (!bytes) return Fail(bytes.error());
  return WriteFileSafely(*ctx.fs, path, *bytes);
}

ProgramLoadResult LoadProgramSettings(const SettingsStoreContext& ctx, const ProgramLoadHooks& hooks,
                                      TProgramSettings& settings) {
  ProgramLoadResult result;
  // Reset comes first, so a source of kDefaults leaves nothing but the defaults.
  settings.Reset(ctx.env);
  result.source = LoadFirstReadable(ctx, kProgramSettingsFileName, settings);

  if (result.source == SettingsSource::kProgramFolder) {
    // A preset shipped beside the program: its auto-save folder becomes the save-as folder.
    std::u16string folder = settings.Get(prog::AutoOutputFolder);
    if (hooks.expandFolderMacros) folder = hooks.expandFolderMacros(folder);
    if (!folder.empty() && hooks.ensureFolder) hooks.ensureFolder(folder);
    settings.Set(prog::lastSaveAsPath, std::move(folder));
  }

  // Repairs run after the preset step and after any load, so defaults and loaded values alike are
  // checked.
  RepairSettings(settings, RepairContext{ctx.env, hooks.externalEditorsDefault});
  result.recentFiles = RecentFilesFromSettings(settings);
  return result;
}

SettingsSource LoadBoardSettings(const SettingsStoreContext& ctx, TTextBoardSettings& settings) {
  settings.Reset(ctx.env);
  return LoadFirstReadable(ctx, kBoardSettingsFileName, settings);
}

SaveOutcome SaveProgramSettings(const SettingsStoreContext& ctx, TProgramSettings& settings,
                                const std::vector<std::u16string>& recentFiles,
                                const std::optional<PanelPlacement>& placement) {
  // The caller's object is changed before writing and stays changed if the writes fail.
  StoreRecentFiles(settings, recentFiles);
  if (placement) {
    settings.Set(prog::LastDeskWidth, placement->desktopWidth);
    settings.Set(prog::LastDeskHeight, placement->desktopHeight);
    settings.Set(prog::LastMainX, placement->left);
    settings.Set(prog::LastMainY, placement->top);
  }
  return WriteToPlaces(ctx, kProgramSettingsFileName, settings);
}

SaveOutcome SaveBoardSettings(const SettingsStoreContext& ctx, const TTextBoardSettings& settings) {
  return WriteToPlaces(ctx, kBoardSettingsFileName, settings);
}

}  // namespace cv
