#pragma once
// How the keys of a settings object are described: one row per key (name, type, default, repair),
// in file order. The rows live in program_keys.def and board_keys.def; the reader, the writer,
// the defaults and the repairs at load all work from them.
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace cv {

enum class ValueType : uint8_t {
  kBool,
  kInt,
  kColour,
  kText,      // stored as ANSI text in the settings stream; held as UTF-16 here
  kWideText,
  kFontStyles,
};

// Font style sets, as bits of a number.
enum FontStyleBit : int32_t {
  kFsBold = 1,
  kFsItalic = 2,
  kFsUnderline = 4,
  kFsStrikeOut = 8,
};
inline constexpr int32_t kAllFontStyles = kFsBold | kFsItalic | kFsUnderline | kFsStrikeOut;

enum class RepairKind : uint8_t {
  kNone,
  kRange,             // outside lo..hi becomes fallback
  kRangeOrScreenDpi,  // outside lo..hi becomes the screen's pixels per inch
  kBlankText,         // text that is empty after trimming blanks becomes the fallback text
  kForce,             // always set to fallback at load
  kSkin,              // the skin number rule, which depends on the Windows version
  kExternalEditors,   // an empty list gets the default first entry
};

struct Repair {
  RepairKind kind = RepairKind::kNone;
  int32_t lo = 0;
  int32_t hi = 0;
  int32_t fallback = 0;
  std::u16string_view fallbackText;
};

struct KeyInfo {
  std::string_view name;
  ValueType type;
  bool secret;              // stored protected for the current user (the FTP password)
  bool defaultIsScreenDpi;  // the default is the screen's pixels per inch
  int32_t defaultNumber;    // bool 0/1, int, colour, font style bits
  std::u16string_view defaultText;
  Repair repair;

  bool IsText() const { return type == ValueType::kText || type == ValueType::kWideText; }
};

struct SettingsSchema {
  std::string_view className;
  std::span<const KeyInfo> keys;

  // Names are matched ignoring letter case, as the stream reader always did.
  std::optional<uint16_t> Find(std::string_view name) const;
};

const SettingsSchema& ProgramSettingsSchema();
const SettingsSchema& BoardSettingsSchema();

// Typed handles of the keys. A handle only fits the settings object it belongs to and the
// accessor of its type, so a mistyped key or a wrong type does not compile.
template <class Owner> struct BoolKey { uint16_t index; };
template <class Owner> struct IntKey { uint16_t index; };
template <class Owner> struct ColourKey { uint16_t index; };
template <class Owner> struct TextKey { uint16_t index; };
template <class Owner> struct FontStylesKey { uint16_t index; };

class TProgramSettings;
class TTextBoardSettings;

}  // namespace cv
