#pragma once
// Where a finished capture goes: the destination codes kept in `CaptureDestination`, their captions
// in the panel's output menu and the tray's output submenu, and the state of those menus worked out
// from the settings. The menus themselves are the platform's; they show what this says.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/output/office_targets.h"
#include "core/settings/settings_object.h"

namespace cv {

enum class Destination : int32_t {
  kEditor = 0,
  kClipboard = 1,
  kSaveAs = 2,
  kAutoSave = 3,
  kPrinter = 4,
  kEmail = 5,
  kWord = 6,
  kPowerPoint = 7,
  kFtp = 8,
  kDraw = 9,  // never offered; a stored 9 becomes the editor at start
  kExcel = 10,
};
inline constexpr int32_t kDestinationCount = 11;

// How a capture reaches a destination.
enum class DeliveryRoute {
  kEditor,     // shown in the editor
  kDraw,       // shown on the Draw board (skipping the editor)
  kClipboard,  // copied
  kAutoSave,   // saved without asking, named by the template
  kSaveAs,     // saved where the save dialog says
  kPrinter,
  kEmail,
  kOffice,     // pasted into an Office application
  kFtp,        // uploaded
};

// One row per destination: everything that differs between them is here, so a new destination
// is one more row (and its route).
struct DestinationInfo {
  Destination code;
  std::u16string_view toolbarCaption;  // the panel's output menu, and the output button's hint
  std::u16string_view trayCaption;     // the tray's output submenu
  DeliveryRoute route;
  OfficeApp office;                    // the application of the Office route
  std::u16string_view doneCaption;     // the editor's done button when previewed first (empty: none)
  int donePicture;                     // that button's picture in the editor's strips
  bool built;                          // false: its delivery comes in a later version
};

// All eleven, in code order (the menus list them in this order).
std::span<const DestinationInfo> Destinations();
// Nothing for a code outside 0..10.
std::optional<Destination> DestinationFromCode(int32_t code);
const DestinationInfo& DestinationDetails(Destination d);

// The output button shows image 10 + code of the panel's image list.
inline constexpr int kDestinationImageBase = 10;
int DestinationImage(Destination d);
// "输出 -> " and the caption of the chosen destination.
std::u16string OutputButtonHint(Destination d);

// What must hold before a destination may be chosen; the platform runs the check (folder check or
// settings dialog) and sets the destination only when it passes.
enum class DestinationPrecondition { kNone, kAutoSaveFolder, kFtpServer };
DestinationPrecondition PreconditionOf(Destination d);

// `FTPServer` is not blank.
bool HasFtpServer(const TProgramSettings& settings);

// The destination the menus show. A stored FTP destination without a server becomes the editor (in
// the settings too); a code outside 0..10 reads as the editor.
Destination RefreshDestination(TProgramSettings& settings);
// At start, in addition: a stored Draw-board destination becomes the editor.
Destination DestinationAtStart(TProgramSettings& settings);

// The menus' headings above the destinations and above the options.
// Colour (0x00BBGGRR) of those headings in the toolbar's output menu, which draws them bold.
int32_t OutputMenuHeadingColour(int32_t skin);

// The options below the destinations.
inline constexpr int32_t kMaxDelaySeconds = 10;
// "无延迟" for 0, "n 秒钟" for 1..10. The item's tag is its number of seconds.
std::u16string DelayItemCaption(int32_t seconds);
// The delay submenu's caption: with a delay, a blank and "( n 秒钟 )" follow.
std::u16string DelaySubmenuCaption(int32_t seconds);

struct OutputMenuState {
  Destination destination = Destination::kEditor;  // the one checked destination item
  bool drawItemVisible = false;                    // follows `SupportToDraw`, which is always off

  int32_t delaySeconds = 0;       // the checked delay item; none checked outside 0..10
  bool delaySubmenuChecked = false;
  std::u16string delaySubmenuCaption;

  bool includeMouseChecked = false;
  bool copyToClipboardVisible = true;
  bool copyToClipboardChecked = false;
  bool captionChecked = false;
  bool effectsChecked = false;
  bool previewVisible = true;
  bool previewChecked = false;
};
// Refreshes the destination as RefreshDestination() does.
OutputMenuState ComputeOutputMenuState(TProgramSettings& settings);

}  // namespace cv
