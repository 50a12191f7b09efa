#pragma once
// Automatic file names: the file-name template with its date, name and counter tokens, the folder
// macros of the auto-save folder, and the search for a name that is not taken yet. What the names
// depend on (the clock, who is logged on, which files exist) comes from the platform through the
// small interfaces below, so that every case can be tested.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/settings/settings_object.h"

namespace cv {

struct LocalDateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

class FileProbe {
 public:
  virtual ~FileProbe() = default;
  virtual bool FileExists(const std::u16string& path) const = 0;
};

// The logged-on user's name and the computer's (NetBIOS, at most 15 characters) name.
struct UserIdentity {
  std::u16string userName;
  std::u16string computerName;
};

// The user's documents and desktop folders as the shell reports them.
struct KnownFolders {
  std::u16string documents;
  std::u16string desktop;
};

inline constexpr std::u16string_view kDefaultFilenameTemplate = u"$Y-$M-$D_$H$N$S";

// "yyyymmdd", the form the counter's date is kept in.
std::u16string DateStamp(const LocalDateTime& t);

// Expands `FilenameTemplate`. When the template has a "#" run this takes one counter number:
// `AutoSerial` (first set back to 1 when the template names the day, `AutoResetOnNewDay` is on and
// the day changed since `AutoDaTeOfSerial`) goes into the name and then advances, and
// `AutoDaTeOfSerial` becomes today.
std::u16string ExpandFileNameTemplate(TProgramSettings& settings, const Clock& clock,
                                      const UserIdentity& who);

// The same for an explicit template text and counter state, for callers that keep their own.
struct SerialCounter {
  int32_t next = 1;           // AutoSerial
  std::u16string lastDate;    // AutoDaTeOfSerial
  bool resetOnNewDay = false; // AutoResetOnNewDay
};
std::u16string ExpandTemplateText(std::u16string_view templ, const LocalDateTime& now,
                                  const UserIdentity& who, SerialCounter& counter);

// The counter as it was before a save, so that a cancelled or failed save uses no number.
struct CounterSnapshot {
  int32_t serial = 1;
  std::u16string date;
};
CounterSnapshot TakeCounterSnapshot(const TProgramSettings& settings);
void RestoreCounter(TProgramSettings& settings, const CounterSnapshot& snapshot);

// Folder, a backslash when needed, the expanded template and the extension. While the template has a
// "#" run and a file of that name exists, the template is expanded again with the next number.
// Without a "#" run an existing file is simply named again (it will be overwritten). Fails only when
// an unreasonable number of names in a row are all taken.
Result<std::u16string> NewOutputFilePath(TProgramSettings& settings, const Clock& clock,
                                         const UserIdentity& who, const FileProbe& files,
                                         std::u16string_view folder, std::u16string_view extension);

// "%MYDOCUMENTS%", "%MYDESKTOP%", "%USERNAME%" and "%COMPUTERNAME%" in any letter case, every
// occurrence replaced.
std::u16string ExpandFolderMacros(std::u16string_view text, const KnownFolders& folders,
                                  const UserIdentity& who);

// `folder` followed by a backslash unless it is empty or already ends with one.
std::u16string JoinFolderAndName(std::u16string_view folder, std::u16string_view name);

// Characters a file name cannot hold; the template expansion removes them.
inline constexpr std::u16string_view kInvalidFileNameCharacters = u"\\/:*?\"<>|";

}  // namespace cv
