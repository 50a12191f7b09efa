/*
 * Loads and saves the program and board settings through one SettingsStoreContext, which the
 * constructor wires to this object's file system, ANSI codec and data protector. Load must run
 * before the settings are used. It samples the OS generation and screen DPI, resolves the folders,
 * then loads both settings files and the optional ini. Save writes the program settings, and
 * SaveBoard writes the board settings and reloads them.
 */
#include "common/app_settings.h"

#include <windows.h>

#include "common/dpi.h"
#include "common/os_version.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "core/output/file_naming.h"
#include "core/settings/settings_repair.h"

namespace cv {

AppSettings::AppSettings() {
  // The context points at this object's own members, so a copied or moved AppSettings would still
  // refer to the original's.
  context_.fs = &fs_;
  context_.stream.ansi = &ansi_;
  context_.stream.protector = &protector_;
}

void AppSettings::Load() {
  context_.env.osGeneration = win::OsGeneration();
  context_.env.screenDpi = win::SystemDpi();
  context_.folders = ResolveSettingsFolders(GatherFolderFacts(context_.env.osGeneration));

  wchar_t system_folder[MAX_PATH] = {};
  GetSystemDirectoryW(system_folder, MAX_PATH);
  std::u16string system = WithTrailingBackslash(win::ToU16(system_folder));
  ProgramLoadHooks hooks;
  // The default external-editors line depends on whether mspaint.exe is in the system folder.
  hooks.externalEditorsDefault =
      DefaultExternalEditorsLine(system, fs_.FileExists(system + u"mspaint.exe"));
  // A preset beside the program may name its auto-save folder with macros (%MYDOCUMENTS%...).
  hooks.expandFolderMacros = [](const std::u16string& folder) {
    return ExpandFolderMacros(folder, win::CurrentKnownFolders(), win::CurrentUserIdentity());
  };
  hooks.ensureFolder = [](const std::u16string& folder) { return EnsureFolderExists(folder); };

  // Fresh objects are built from the sampled environment, so nothing from an earlier Load carries
  // over.
  program = TProgramSettings(context_.env);
  board = TTextBoardSettings(context_.env);
  recent_files = LoadProgramSettings(context_, hooks, program).recentFiles;
  LoadBoardSettings(context_, board);

  ini = AdditionalSettings{};
  const std::u16string ini_path = context_.folders.program + std::u16string(kAdditionalSettingsFileName);
  // The read is capped at 1 MiB (1 << 20 bytes); if it fails, the ini keeps its defaults.
  if (auto bytes = fs_.ReadFile(ini_path, 1u << 20)) ini = ParseAdditionalSettings(*bytes, &ansi_);
}

void AppSettings::Save(const std::optional<PanelPlacement>& placement) {
  SaveProgramSettings(context_, program, recent_files, placement);
}

void AppSettings::SaveBoard() {
  SaveBoardSettings(context_, board);
  // Resetting and then reloading leaves the board object holding what the file now contains.
  board = TTextBoardSettings(context_.env);
  LoadBoardSettings(context_, board);
}

}  // namespace cv
