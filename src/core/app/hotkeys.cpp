/*
 * Holds the fixed table of thirteen global hotkeys and the settings keys for each one's modifier
 * mask and key code; both are indexed by hotkey number minus one. ReadHotkeys and WriteHotkey move
 * bindings between the settings and a HotkeyBindings array. HotkeyText, KeyName and the conflict
 * helpers turn bindings into the texts that dialogs and hints show, and MatchHotkey maps a pressed
 * combination back to a hotkey number. A key code that KeyName cannot name is shown as the
 * empty-entry text, and RepairHotkeyCodes replaces such codes for the first five hotkeys.
 */
#include "core/app/hotkeys.h"

#include "core/settings/settings_object.h"
#include "core/text/texts.h"

namespace cv {

namespace {

// Row n-1 describes hotkey n; the atom names run from 1 to 9 and then from A to D.
constexpr std::array<HotkeyInfo, kHotkeyCount> kHotkeys{{
    {1, u"CVCaptureHotKey1", Text(TextId::kCaptureActiveWindow)},
    {2, u"CVCaptureHotKey2", Text(TextId::kCaptureWindowObject)},
    {3, u"CVCaptureHotKey3", Text(TextId::kCaptureRectangle)},
    {4, u"CVCaptureHotKey4", Text(TextId::kCaptureFreehand)},
    {5, u"CVCaptureHotKey5", Text(TextId::kCaptureFullScreen)},
    {6, u"CVCaptureHotKey6", Text(TextId::kCaptureScrolling)},
    {7, u"CVCaptureHotKey7", Text(TextId::kScreenMagnifier)},
    {8, u"CVCaptureHotKey8", Text(TextId::kScreenPicker)},
    {9, u"CVCaptureHotKey9", Text(TextId::kScreenRuler)},
    {10, u"CVCaptureHotKeyA", Text(TextId::kCaptureFixed)},
    {11, u"CVCaptureHotKeyB", Text(TextId::kRepeatLastCapture)},
    {12, u"CVCaptureHotKeyC", Text(TextId::kImportFromClipboard)},
    {13, u"CVCaptureHotKeyD", Text(TextId::kScreenCrosshair)},
}};

// The two program-settings keys that store one hotkey's modifier mask and its virtual-key code.
struct KeyPair {
  IntKey<TProgramSettings> mask;
  IntKey<TProgramSettings> code;
};

constexpr std::array<KeyPair, kHotkeyCount> kKeys{{
    {prog::HotkeyCtrl1, prog::HotkeyCode1},   {prog::HotkeyCtrl2, prog::HotkeyCode2},
    {prog::HotkeyCtrl3, prog::HotkeyCode3},   {prog::HotkeyCtrl4, prog::HotkeyCode4},
    {prog::HotkeyCtrl5, prog::HotkeyCode5},   {prog::HotkeyCtrl6, prog::HotkeyCode6},
    {prog::HotkeyCtrl7, prog::HotkeyCode7},   {prog::HotkeyCtrl8, prog::HotkeyCode8},
    {prog::HotkeyCtrl9, prog::HotkeyCode9},   {prog::HotkeyCtrl10, prog::HotkeyCode10},
    {prog::HotkeyCtrl11, prog::HotkeyCode11}, {prog::HotkeyCtrl12, prog::HotkeyCode12},
    {prog::HotkeyCtrl13, prog::HotkeyCode13},
}};

// Returns the displayed name, or an empty string for any code without one. The rest of this file
// uses that empty result to decide whether a key is shown.
std::u16string KeyName(int code) {
  if (code == kVkPrintScreen) return u"Print Screen";
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::u16string(1, static_cast<char16_t>(code));
  if (code >= 112 && code <= 123) {
    std::u16string s = u"F";
    // Codes 112 to 123 give F1 to F12: code 112 gives n = 1 and "F1", and code 121 gives n = 10
    // and "F10".
    const int n = code - 111;
    if (n >= 10) s.push_back(static_cast<char16_t>(u'0' + n / 10));
    s.push_back(static_cast<char16_t>(u'0' + n % 10));
    return s;
  }
  switch (code) {
    case 191: return u"/";
    case 192: return u"`";
    case 219: return u"[";
    case 220: return u"\\";
    case 221: return u"]";
    default: return {};
  }
}

}  // namespace

const HotkeyInfo& Hotkey(int number) {
  // A number outside 1..13 falls back to hotkey 1's entry instead of reading past the end of the
  // table.
  return kHotkeys[static_cast<size_t>(number < 1 || number > kHotkeyCount ? 0 : number - 1)];
}

HotkeyBindings ReadHotkeys(const TProgramSettings& settings) {
  HotkeyBindings b;
  for (size_t i = 0; i < kKeys.size(); ++i) b[i] = {settings.Get(kKeys[i].mask), settings.Get(kKeys[i].code)};
  return b;
}

void WriteHotkey(TProgramSettings& settings, int number, HotkeyBinding binding) {
  // Out-of-range numbers are ignored and leave the settings unchanged.
  if (number < 1 || number > kHotkeyCount) return;
  settings.Set(kKeys[static_cast<size_t>(number - 1)].mask, binding.mask);
  settings.Set(kKeys[static_cast<size_t>(number - 1)].code, binding.code);
}

bool IsShownHotkeyCode(int code) { return !KeyName(code).empty(); }

bool IsEnterableHotkeyCode(int code) { return IsShownHotkeyCode(code) || (code >= 124 && code <= 127); }

void RepairHotkeyCodes(TProgramSettings& settings) {
  // Only hotkeys 1 to 5 are checked. A code of 0 means unassigned and is kept.
  for (size_t i = 0; i < 5; ++i) {
    const int code = settings.Get(kKeys[i].code);
    if (code != 0 && !IsShownHotkeyCode(code)) settings.Set(kKeys[i].code, 'P');
  }
}

std::u16string HotkeyText(HotkeyBinding binding) {
  // Modifiers are added in the order Shift, Ctrl, Alt, so mask 6 with 'A' reads "Shift+Ctrl+A".
  const std::u16string name = binding.code == 0 ? std::u16string() : KeyName(binding.code);
  if (name.empty()) return std::u16string(Text(TextId::kEmptyEntry));
  std::u16string text;
  if (binding.mask & kModShift) text += u"Shift+";
  if (binding.mask & kModCtrl) text += u"Ctrl+";
  if (binding.mask & kModAlt) text += u"Alt+";
  return text + name;
}

const std::array<int, kHotkeyCount>& HotkeyRegistrationOrder() {
  static constexpr std::array<int, kHotkeyCount> kOrder{1, 2, 3, 4, 5, 6, 10, 11, 12, 7, 8, 13, 9};
  return kOrder;
}

std::optional<int> MatchHotkey(const HotkeyBindings& bindings, int modifiers, int virtual_key) {
  for (int n = 1; n <= kHotkeyCount; ++n) {
    const HotkeyBinding& b = bindings[static_cast<size_t>(n - 1)];
    // The mask must match exactly, and code 0 never matches. When two hotkeys share a binding, the
    // lower number wins.
    if (b.code > 0 && b.code == virtual_key && b.mask == modifiers) return n;
  }
  return std::nullopt;
}

std::u16string HotkeyConflictLine(HotkeyBinding binding, std::u16string_view caption) {
  // Each line ends in a lone "\r"; HotkeyConflictMessage places the joined lines after the message
  // text.
  return HotkeyText(binding) + u"  -->  \"" + std::u16string(caption) + u"\"\r";
}

std::u16string HotkeyConflictMessage(std::u16string_view conflict_lines) {
  return std::u16string(Text(TextId::kHotkeyConflictMessage)) +
         std::u16string(conflict_lines);
}

std::u16string HintWithHotkey(std::u16string_view caption, std::optional<HotkeyBinding> registered) {
  std::u16string hint(caption);
  if (registered) hint += u" <" + HotkeyText(*registered) + u">";
  return hint;
}

}  // namespace cv
