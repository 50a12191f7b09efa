#pragma once
// The one table of the panel's commands: ids, captions, pictures and hotkey slots, shared by the
// toolbar, the menus, the tray and the tests.
#include <optional>
#include <string_view>

#include "core/app/panel_layout.h"
#include "core/capture/capture_records.h"

namespace cv::app {

enum Command : int {
  kCmdNone = 0,
  kCmdOpenFile = 101,
  kCmdActiveWindow,
  kCmdWindowObject,
  kCmdRectangle,
  kCmdFreehand,
  kCmdFullScreen,
  kCmdWeb,
  kCmdFixed,
  kCmdRecorder,
  kCmdMagnifier,
  kCmdPicker,
  kCmdCrosshair,
  kCmdRuler,
  kCmdRepeat,
  kCmdOutput,
  kCmdSettings,
  kCmdMinimize = 150,
  kCmdClose,
  kCmdTrayRestoreOrMinimize,
  kCmdExit,
  kCmdAbout,
  kCmdResetUpperRight,
  kCmdResetLowerRight,
  kCmdSkin1,
  kCmdSkin2,
  kCmdSkin3,
  kCmdSkin4,
  kCmdSkin5,
  kCmdBrowseFile,
  kCmdPasteFromClipboard,
  kCmdClearRecent,
  kCmdSettingsDialog,
  kCmdHelp,
  kCmdTutorial,
  kCmdScanner,
  kCmdConvertToPdf,
  kCmdJoinImages,
};

// Who may run a command while the program is busy.
enum class WhileBusy {
  kNever,
  kIntoEditor,  // an open, idle editor window: the capture goes into it, the paste pastes into it
};

struct CommandInfo {
  Command id;
  std::optional<PanelItem> item;  // none for the commands that only menus offer
  std::wstring_view caption;  // also the hint, before the hotkey text
  int image;                  // index in the toolbar image strips, -1 for none
  int hotkey_slot;            // 1..13, 0 for none
  std::optional<CaptureMode> capture = std::nullopt;  // the capture the command takes
  WhileBusy while_busy = WhileBusy::kNever;
  bool built = true;  // false: the command says it is not available yet (its hotkey does nothing)
};

const CommandInfo* FindCommand(Command id);
const CommandInfo* FindCommandForItem(PanelItem item);
// The command a hotkey slot runs; null for none.
const CommandInfo* FindCommandForHotkey(int slot);

inline constexpr int kOutputImageBase = 10;  // the output button shows image 10 + destination

}  // namespace cv::app
