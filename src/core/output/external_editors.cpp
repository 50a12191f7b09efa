/*
 * Implements the external-editor helpers as functions that keep no state, over strings, settings
 * and facts the caller passes in, such as whether a file exists or its write time. The editor list
 * is kept as one settings text. ReadExPrograms parses it through ParseExProgramsText, and
 * StoreExPrograms writes it back through FormatExProgramsText. OneLine keeps every name and path
 * on a single line of that text. Because every outside fact arrives as a parameter, the functions
 * can be called in any order.
 */
#include "core/output/external_editors.h"

#include "core/output/text_edit.h"

namespace cv {

namespace {

// Each CR and each LF becomes its own blank, so a CR LF pair turns into two blanks and the length
// never changes.
std::u16string OneLine(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c == u'\r' || c == u'\n') c = u' ';
  return out;
}

}  // namespace

std::vector<TExProgram> ParseExProgramsText(std::u16string_view text) {
  std::vector<TExProgram> programs;
  for (const std::u16string& line : output_text::SplitLines(text)) {
    const size_t sep = line.find(kExProgramSeparator);
    // Only the first separator splits the line, so any later copy stays part of the path, and a
    // line starting with the separator would give an empty name.
    if (sep == std::u16string::npos || sep == 0) continue;
    const std::u16string_view path = std::u16string_view(line).substr(sep + kExProgramSeparator.size());
    programs.push_back({line.substr(0, sep), std::u16string(output_text::TakePrefix(path, kMaxExProgramPath))});
  }
  return programs;
}

std::u16string FormatExProgramsText(std::span<const TExProgram> programs) {
  std::vector<std::u16string> lines;
  lines.reserve(programs.size());
  // The image index is not written, so an entry read back from this text gets the default of -1.
  for (const TExProgram& p : programs)
    lines.push_back(OneLine(p.name).append(kExProgramSeparator).append(OneLine(p.path)));
  return output_text::JoinLines(lines);
}

std::vector<TExProgram> ReadExPrograms(const TProgramSettings& settings) {
  return ParseExProgramsText(settings.Get(prog::ExProgramsStringText));
}

void StoreExPrograms(TProgramSettings& settings, std::span<const TExProgram> programs) {
  settings.Set(prog::ExProgramsStringText, FormatExProgramsText(programs));
}

std::optional<size_t> CurrentExProgram(const TProgramSettings& settings, std::span<const TExProgram> programs) {
  const int32_t n = settings.Get(prog::ExProgramNo);
  if (n < 0 || static_cast<size_t>(n) >= programs.size()) return std::nullopt;
  return static_cast<size_t>(n);
}

std::optional<std::u16string> AcceptedExProgramName(std::u16string_view answer) {
  const std::u16string name = OneLine(output_text::TrimBlanks(answer));
  // The checks run on the trimmed one-line text, which is the form that would be stored.
  if (name.empty() || name.find(kExProgramSeparator) != std::u16string::npos) return std::nullopt;
  return name;
}

std::u16string ProposedExProgramName(std::u16string_view exePath) {
  // Backslash, slash and colon all end a folder part, and only a dot after the last of them cuts
  // the extension, e.g. "C:\Tools\my.editor.exe" gives "my.editor".
  const size_t slash = exePath.find_last_of(u"\\/:");
  std::u16string_view name = slash == std::u16string_view::npos ? exePath : exePath.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos) name = name.substr(0, dot);
  return std::u16string(name);
}

std::u16string FolderOfPath(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/:");
  if (slash == std::u16string_view::npos) return {};
  // The separator found is kept, so "C:\Tools\x.exe" gives "C:\Tools\" and "C:x.exe" gives "C:".
  return std::u16string(path.substr(0, slash + 1));
}

std::vector<TExProgram> ExistingExPrograms(std::span<const TExProgram> programs,
                                           const std::function<bool(const std::u16string&)>& fileExists) {
  std::vector<TExProgram> shown;
  for (const TExProgram& p : programs)
    if (fileExists(p.path)) shown.push_back(p);
  return shown;
}

int FollowExProgramNo(int current, std::span<const int> rowOrigins) {
  // Rows added in the dialog carry -1, and returning early for a negative number keeps them from
  // ever matching. Current 2 with origins {0, 2, -1} gives 1, and current 1 gives -1.
  if (current < 0) return -1;
  for (size_t row = 0; row < rowOrigins.size(); ++row)
    if (rowOrigins[row] == current) return static_cast<int>(row);
  return -1;
}

std::optional<MenuShortcut> EditWithShortcut(size_t index) {
  // After this, index 1 gives Alt+2 and index 8 gives Alt+9, the digit being one more than the
  // index.
  if (index == 0) return MenuShortcut{u'E', false};
  // Alt and the digit keys 2..9; a tenth entry would need a key that does not exist.
  if (index <= 8) return MenuShortcut{static_cast<char16_t>(u'1' + index), true};
  return std::nullopt;
}

std::u16string ExchangeFolder(const SettingsFolders& folders, bool localFolderExists) {
  const std::u16string& base = (localFolderExists && !folders.local.empty()) ? folders.local : folders.roaming;
  return WithTrailingBackslash(base) + u"EditWith\\";
}

std::u16string_view ExchangeFileName(bool supportBmp) {
  return supportBmp ? u"CorvaneEditor.bmp" : u"CorvaneEditor.png";
}

EditorHandover ChooseEditorFile(bool useActualFileName, std::u16string_view pageFile, bool pageFileExists,
                                std::u16string_view exchangeFile) {
  if (useActualFileName && !pageFile.empty() && pageFileExists) return {std::u16string(pageFile), false};
  return {std::u16string(exchangeFile), true};
}

std::u16string EditorParameter(std::u16string_view file) {
  return std::u16string(u"\"").append(file).append(u"\"");
}

WatchedFileChange CheckWatchedFile(const WatchedFile& watched, bool exists, uint64_t currentWriteTime) {
  // No watched path, a missing file or an unchanged write time all mean no action. Any other time,
  // earlier or later, counts as a change.
  if (watched.path.empty() || !exists || currentWriteTime == watched.lastWriteTime)
    return WatchedFileChange::kNone;
  return watched.isPageFile ? WatchedFileChange::kReloadPageFile : WatchedFileChange::kLoadAsUndoStep;
}

}  // namespace cv
