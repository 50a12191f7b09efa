#pragma once
// The thirteen global hotkeys: their table, the keys that may be used, the key texts, the order of
// registration, the conflict message and which hotkey a pressed combination means. The system
// calls themselves are the platform's.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cv {

class TProgramSettings;

inline constexpr int kHotkeyCount = 13;

// RegisterHotKey's modifier bits.
inline constexpr int kModAlt = 1;
inline constexpr int kModCtrl = 2;
inline constexpr int kModShift = 4;

inline constexpr int kVkPrintScreen = 44;

struct HotkeyInfo {
  int number;                 // 1..13
  std::u16string_view atom;   // global atom name
  std::u16string_view caption;  // in the conflict message
};

const HotkeyInfo& Hotkey(int number);  // 1..13

struct HotkeyBinding {
  int mask = 0;  // kModAlt | kModCtrl | kModShift
  int code = 0;  // virtual-key code, 0 for none
  friend bool operator==(const HotkeyBinding&, const HotkeyBinding&) = default;
};

using HotkeyBindings = std::array<HotkeyBinding, kHotkeyCount>;  // index = number - 1

HotkeyBindings ReadHotkeys(const TProgramSettings& settings);
void WriteHotkey(TProgramSettings& settings, int number, HotkeyBinding binding);

// The keys that can be shown: Print Screen, 0-9, A-Z, F1-F12 and / ` [ \ ].
bool IsShownHotkeyCode(int code);
// The entry dialog also takes F13-F16, which have no text.
bool IsEnterableHotkeyCode(int code);

// At every start, hotkeys 1 to 5 with a code that is neither 0 nor a shown key get the P key.
void RepairHotkeyCodes(TProgramSettings& settings);

// "Shift+Ctrl+Alt+" then the key's name; "(空)" for no key or a key without a text.
std::u16string HotkeyText(HotkeyBinding binding);

// 1, 2, 3, 4, 5, 6, 10, 11, 12, 7, 8, 13, 9.
const std::array<int, kHotkeyCount>& HotkeyRegistrationOrder();

// The first hotkey, from 1 to 13, whose binding is the pressed combination.
std::optional<int> MatchHotkey(const HotkeyBindings& bindings, int modifiers, int virtual_key);

// One line of the conflict list, and the whole message for a non-empty list.
std::u16string HotkeyConflictLine(HotkeyBinding binding, std::u16string_view caption);
std::u16string HotkeyConflictMessage(std::u16string_view conflict_lines);

// A button's hint with the hotkey text: caption + " <" + text + ">" when registered.
std::u16string HintWithHotkey(std::u16string_view caption, std::optional<HotkeyBinding> registered);

}  // namespace cv
