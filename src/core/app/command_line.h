#pragma once
// How the program reads its own command line, and the command lines it builds for its two sibling
// programs. The siblings parse theirs with the functions here too, so both sides agree.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

// ---- This program's switches (only the first argument is looked at) ----

enum class StartKind {
  kNormal,
  kCleanup,     // "-Unstall", exact: the uninstaller's clean-up run
  kSilent,      // "-Silent", any letter case: start hidden in the tray
  kEditorOnly,  // the path of an existing file: an editor-only instance
};

struct StartMode {
  StartKind kind = StartKind::kNormal;
  std::u16string file;  // for kEditorOnly
};

StartMode ParseStartArguments(const std::vector<std::u16string>& args,
                              const std::function<bool(const std::u16string&)>& file_exists);

// ---- Quoting ----

// Wraps one argument in double quotes so that the standard Windows argument splitter gives it back
// unchanged: backslashes before a quote (and before the closing quote) are doubled and quotes are
// escaped. For ordinary paths and numbers this is just the argument between quotes.
std::u16string QuoteArgument(std::u16string_view arg);
// Every argument quoted, separated by one blank.
std::u16string JoinQuotedArguments(const std::vector<std::u16string>& args);
// The inverse, as Windows splits a command line into argv (used by the siblings and the tests).
std::vector<std::u16string> SplitCommandLine(std::u16string_view command_line);

// ---- Numbers the three programs share ----

// A fixed token the recorder checks so it only runs when started by this program.
inline constexpr int kRecorderLaunchToken = 730219;
// Added to the monitor number the recorder is told to start on.
inline constexpr int kRecorderMonitorOffset = 4100;

int RecorderDateCheck(int year, int month);
int CrosshairDateCheck(int year, int month);
// A date check from the command line is accepted for the current month and the month before it,
// so a launch at midnight at the end of a month still works.
bool AcceptRecorderDateCheck(int value, int year, int month);
bool AcceptCrosshairDateCheck(int value, int year, int month);

// ---- The recorder ----

struct RecorderLaunch {
  std::u16string program_folder;  // ends with a backslash
  int year = 0;
  int month = 0;
  int monitor_index = 0;  // the monitor holding the panel, as the system numbers them from 0
  bool min_when_open_folder = false;
  bool magnifier_helper = false;
  std::u16string pending_file;  // passed on only when it is a ".WMV" file
};

std::u16string_view RecorderOptionCode(bool min_when_open_folder, bool magnifier_helper);
std::vector<std::u16string> RecorderArguments(const RecorderLaunch& launch);
std::u16string BuildRecorderCommandLine(const RecorderLaunch& launch);

struct RecorderArgs {
  int monitor_index = 0;
  bool min_when_open_folder = false;
  bool magnifier_helper = false;
  std::u16string file;
};
// Parses argv (without the program path). Fails on a wrong token, date or option code.
std::optional<RecorderArgs> ParseRecorderArguments(const std::vector<std::u16string>& args, int year,
                                                   int month);

// ---- The crosshair ----

struct CrosshairSettings {
  int zoom = 1;       // CHZoom 0..8
  int size = 0;       // CHSize 0..3
  uint32_t color = 0x0000FF;  // CHColor, 0x00BBGGRR
  int style = 2;      // CHStyle 0..3
  bool thin = false;  // CHThin
  bool mouse = true;  // CHMouse
  bool smooth = true; // CHSmooth
  bool hotkey_pause = false;  // CHHotkeyPause
};

// Out-of-range values get their fallbacks before a start.
void NormaliseCrosshairSettings(CrosshairSettings& s);

struct CrosshairLaunch {
  std::u16string program_folder;
  int year = 0;
  int month = 0;
  CrosshairSettings settings;
  uint32_t foreground_window = 0;
  bool hotkey_registered = false;
  std::u16string hotkey_text;  // as shown in menus
};

std::vector<std::u16string> CrosshairArguments(const CrosshairLaunch& launch);
std::u16string BuildCrosshairCommandLine(const CrosshairLaunch& launch);

struct CrosshairArgs {
  int zoom = 1;   // back in the settings' range (CHZoom)
  int size = 0;   // CHSize
  uint32_t color = 0;
  int style = 2;
  int line_width = 3;
  bool mouse = true;
  bool magnify_mouse = false;
  bool smooth = true;
  uint32_t foreground_window = 0;
  std::u16string pause_hotkey_text;  // empty when the hotkey does not pause
};
std::optional<CrosshairArgs> ParseCrosshairArguments(const std::vector<std::u16string>& args, int year,
                                                     int month);

}  // namespace cv
