/*
 * Builds automatic file names by expanding the template's date, user and counter tokens, then
 * dropping characters a file name cannot hold. ExpandTemplateText works on a SerialCounter.
 * ExpandFileNameTemplate and NewOutputFilePath load that counter from the settings, run the
 * expansion and write the counter back. TakeCounterSnapshot and RestoreCounter let a caller give
 * back a number a failed save used. NewOutputFilePath reads the clock once and expands again with
 * fresh numbers until the probe reports a free name.
 */
#include "core/output/file_naming.h"

#include <limits>

#include "core/output/text_edit.h"

namespace cv {

namespace {

using output_text::ReplaceAllIgnoreCase;
using output_text::ZeroPadded;

// More names in a row than any folder plausibly holds: past this the file system is not answering
// sensibly, and the save fails instead of searching for ever.
constexpr int kMaxNameRounds = 100'000;

// Text after the counter that goes into a name.
constexpr size_t kMaxTextAfterCounter = 100;

// Every character listed in kInvalidFileNameCharacters is dropped rather than replaced, so "a:b"
// becomes "ab".
std::u16string RemoveInvalidCharacters(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (char16_t c : name)
    if (kInvalidFileNameCharacters.find(c) == std::u16string_view::npos) out.push_back(c);
  return out;
}

// Checked on the unexpanded template, since expansion replaces the token, and a lower-case "$d"
// counts too.
bool NamesTheDay(std::u16string_view templ) { return output_text::ContainsIgnoreCase(templ, u"$D"); }

// Takes the counter's next number and advances it.
int32_t TakeSerial(std::u16string_view templ, const std::u16string& today, SerialCounter& counter) {
  // The reset needs all three: a day token, the switch turned on, and a stored date that differs
  // from today's stamp.
  if (NamesTheDay(templ) && counter.resetOnNewDay && today != counter.lastDate) counter.next = 1;
  const int32_t number = counter.next;
  // The counter starts again rather than running past the largest number it can hold.
  counter.next = number == std::numeric_limits<int32_t>::max() ? 1 : number + 1;
  // The date is stored on every call, reset or not, so the next call compares against this one.
  counter.lastDate = today;
  return number;
}

}  // namespace

// The year is padded to four digits and the month and day to two, so month 3 and day 5 end in
// "0305".
std::u16string DateStamp(const LocalDateTime& t) {
  return ZeroPadded(t.year, 4) + ZeroPadded(t.month, 2) + ZeroPadded(t.day, 2);
}

std::u16string ExpandTemplateText(std::u16string_view templ, const LocalDateTime& now,
                                  const UserIdentity& who, SerialCounter& counter) {
  std::u16string text(templ);
  const struct {
    std::u16string_view token;
    int value;
    size_t width;
  } dateTokens[] = {{u"$Y", now.year, 4},  {u"$M", now.month, 2},  {u"$D", now.day, 2},
                    {u"$H", now.hour, 2},  {u"$N", now.minute, 2}, {u"$S", now.second, 2}};
  // Tokens match in any letter case and every occurrence is replaced. The date and time tokens are
  // replaced before the user and computer names.
  for (const auto& t : dateTokens) text = ReplaceAllIgnoreCase(text, t.token, ZeroPadded(t.value, t.width));
  text = ReplaceAllIgnoreCase(text, u"%USERNAME%", who.userName);
  text = ReplaceAllIgnoreCase(text, u"%COMPUTERNAME%", who.computerName);

  // Only the first run of "#" becomes the counter, and its length sets the padding, so "Shot_###"
  // with next number 7 gives "Shot_007". Any later "#" characters stay as text.
  const size_t runStart = text.find(u'#');
  if (runStart == std::u16string::npos) return RemoveInvalidCharacters(text);
  size_t runEnd = runStart;
  while (runEnd < text.size() && text[runEnd] == u'#') ++runEnd;

  // A number is taken only here, so a template without "#" leaves the counter untouched.
  const int32_t number = TakeSerial(templ, DateStamp(now), counter);
  std::u16string name = text.substr(0, runStart);
  name += ZeroPadded(number, runEnd - runStart);
  name += output_text::TakePrefix(std::u16string_view(text).substr(runEnd), kMaxTextAfterCounter);
  return RemoveInvalidCharacters(name);
}

std::u16string ExpandFileNameTemplate(TProgramSettings& settings, const Clock& clock,
                                      const UserIdentity& who) {
  SerialCounter counter{settings.Get(prog::AutoSerial), settings.Get(prog::AutoDaTeOfSerial),
                        settings.Get(prog::AutoResetOnNewDay)};
  const std::u16string templ = settings.Get(prog::FilenameTemplate);
  std::u16string name = ExpandTemplateText(templ, clock.Now(), who, counter);
  // Unchanged when no number was taken.
  settings.Set(prog::AutoSerial, counter.next);
  settings.Set(prog::AutoDaTeOfSerial, std::move(counter.lastDate));
  return name;
}

CounterSnapshot TakeCounterSnapshot(const TProgramSettings& settings) {
  return {settings.Get(prog::AutoSerial), settings.Get(prog::AutoDaTeOfSerial)};
}

void RestoreCounter(TProgramSettings& settings, const CounterSnapshot& snapshot) {
  settings.Set(prog::AutoSerial, snapshot.serial);
  settings.Set(prog::AutoDaTeOfSerial, snapshot.date);
}

std::u16string JoinFolderAndName(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  // Only a backslash counts as a closing separator, so a folder ending in "/" still gets a
  // backslash added.
  if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
  path.append(name);
  return path;
}

Result<std::u16string> NewOutputFilePath(TProgramSettings& settings, const Clock& clock,
                                         const UserIdentity& who, const FileProbe& files,
                                         std::u16string_view folder, std::u16string_view extension) {
  const std::u16string templ = settings.Get(prog::FilenameTemplate);
  // Decides whether existing files are skipped. Without a counter every expansion gives the same
  // name, so the first one is returned.
  const bool hasCounter = templ.find(u'#') != std::u16string::npos;
  const LocalDateTime now = clock.Now();  // one moment for the whole search
  SerialCounter counter{settings.Get(prog::AutoSerial), settings.Get(prog::AutoDaTeOfSerial),
                        settings.Get(prog::AutoResetOnNewDay)};
  Result<std::u16string> found = Fail("no free file name for the template");
  for (int round = 0; round < kMaxNameRounds; ++round) {
    std::u16string path = JoinFolderAndName(folder, ExpandTemplateText(templ, now, who, counter));
    path.append(extension);
    if (!hasCounter || !files.FileExists(path)) {
      found = std::move(path);
      break;
    }
  }
  // The counter is written back whether or not a free name was found, so every number taken during
  // the search stays used.
  settings.Set(prog::AutoSerial, counter.next);
  settings.Set(prog::AutoDaTeOfSerial, std::move(counter.lastDate));
  return found;
}

std::u16string ExpandFolderMacros(std::u16string_view text, const KnownFolders& folders,
                                  const UserIdentity& who) {
  std::u16string out = ReplaceAllIgnoreCase(text, u"%MYDOCUMENTS%", folders.documents);
  out = ReplaceAllIgnoreCase(out, u"%MYDESKTOP%", folders.desktop);
  out = ReplaceAllIgnoreCase(out, u"%USERNAME%", who.userName);
  return ReplaceAllIgnoreCase(out, u"%COMPUTERNAME%", who.computerName);
}

}  // namespace cv
