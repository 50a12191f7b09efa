#pragma once
// External image editors: the list the user keeps in `ExProgramsStringText`, the exchange file an
// editor is handed, and the rules of watching that file for the editor's save.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_folders.h"
#include "core/settings/settings_object.h"

namespace cv {

struct TExProgram {
  std::u16string name;  // the caption in menus
  std::u16string path;  // the editor's executable
  int imageIndex = -1;  // its menu image, -1 until one is made

  bool operator==(const TExProgram&) const = default;
};

// One line per entry: name, this exact text, path.
inline constexpr std::u16string_view kExProgramSeparator = u":Program_LocationIs:";
inline constexpr size_t kMaxExProgramPath = 500;

// Lines break at CR LF (also a lone CR or LF). A line is split at the first separator; a line without
// one, or with one at its very start, is skipped. At most 500 characters of the path are kept.
std::vector<TExProgram> ParseExProgramsText(std::u16string_view text);
// The inverse, lines joined by CR LF. Line breaks inside a name or path become blanks so that an
// entry stays one line.
std::u16string FormatExProgramsText(std::span<const TExProgram> programs);

std::vector<TExProgram> ReadExPrograms(const TProgramSettings& settings);
void StoreExPrograms(TProgramSettings& settings, std::span<const TExProgram> programs);

// `ExProgramNo` when it names an entry of the list.
std::optional<size_t> CurrentExProgram(const TProgramSettings& settings, std::span<const TExProgram> programs);

// An answer of the name input box: trimmed, line breaks as blanks. Nothing for a blank answer or one
// that holds the separator text, which the stored list could not tell apart from the path.
std::optional<std::u16string> AcceptedExProgramName(std::u16string_view answer);
// The name proposed for a newly picked program: its file name without the extension.
std::u16string ProposedExProgramName(std::u16string_view exePath);
// The folder part of a path with its closing backslash (empty when there is none).
std::u16string FolderOfPath(std::u16string_view path);

// The list dialog shows only entries whose program exists; the others are dropped when it saves.
std::vector<TExProgram> ExistingExPrograms(std::span<const TExProgram> programs,
                                           const std::function<bool(const std::u16string&)>& fileExists);

// The list dialog hands back its rows with the list index each came from (-1: added in the
// dialog). `ExProgramNo` follows its entry to the entry's new place, and becomes -1 when the entry
// is gone, so that a reordered or shortened list never runs a different program.
int FollowExProgramNo(int current, std::span<const int> rowOrigins);

inline constexpr std::u16string_view kExProgramFilterPattern = u"*.exe";
inline constexpr int kEditWithDefaultImage = 20;

// Shortcuts of the edit-with drop-down: E for the first entry, Alt+2 .. Alt+9 for the next eight,
// none after that.
struct MenuShortcut {
  char16_t key = 0;
  bool alt = false;
  bool operator==(const MenuShortcut&) const = default;
};
std::optional<MenuShortcut> EditWithShortcut(size_t index);

// The exchange folder: the local settings folder's "EditWith\" when that folder exists, else the
// roaming one's.
std::u16string ExchangeFolder(const SettingsFolders& folders, bool localFolderExists);
// "CorvaneEditor.bmp", or "CorvaneEditor.png" when the "SupportBMP" switch is off.
std::u16string_view ExchangeFileName(bool supportBmp);
inline constexpr int kExchangePngCompression = 5;

// Which file the editor is handed: the page's own file when the "UseActualFileNameInExternalEditor"
// switch is on and that file exists, else the exchange file, which must be written first.
struct EditorHandover {
  std::u16string path;
  bool writeExchangeFile = true;
};
EditorHandover ChooseEditorFile(bool useActualFileName, std::u16string_view pageFile, bool pageFileExists,
                                std::u16string_view exchangeFile);

// The only parameter the editor is started with: the file's full path in double quotes.
std::u16string EditorParameter(std::u16string_view file);

// The watcher's view of the handed-over file, checked every second while the page lives.
struct WatchedFile {
  std::u16string path;
  uint64_t lastWriteTime = 0;
  bool isPageFile = false;  // the page's own file rather than the exchange file
};
enum class WatchedFileChange {
  kNone,
  kLoadAsUndoStep,   // the exchange file changed: load it as one undoable step
  kReloadPageFile,   // the page's own file changed: drop history and objects, load it again
};
WatchedFileChange CheckWatchedFile(const WatchedFile& watched, bool exists, uint64_t currentWriteTime);

}  // namespace cv
