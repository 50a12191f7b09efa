/*
 * Builds the two constant key tables by expanding each .def row through MakeKey, using small
 * helpers named after the words the rows use for type, default and repair. Each table is wrapped
 * in a SettingsSchema with its class name, and Find looks names up in these tables.
 */
#include "core/settings/settings_schema.h"

#include "core/settings/ascii_text.h"
#include "core/settings/settings_keys.h"

namespace cv {

namespace {

// The vocabulary of the .def rows.
struct TypeSpec {
  ValueType type;
  bool secret;
};
constexpr TypeSpec Bool{ValueType::kBool, false};
constexpr TypeSpec Int{ValueType::kInt, false};
constexpr TypeSpec Colour{ValueType::kColour, false};
constexpr TypeSpec Text{ValueType::kText, false};
constexpr TypeSpec WideText{ValueType::kWideText, false};
// A secret text is stored as ordinary text with the secret flag set.
constexpr TypeSpec SecretText{ValueType::kText, true};
constexpr TypeSpec FontStyles{ValueType::kFontStyles, false};

struct ScreenDpiTag {};
constexpr ScreenDpiTag kScreenDpi;
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

struct DefaultSpec {
  int32_t number = 0;
  std::u16string_view text;
  bool screenDpi = false;
};
constexpr DefaultSpec Num(int32_t n) { return {n, {}, false}; }
// Sets the flag that makes SettingsObject::Reset take the environment's screen pixels per inch
// instead of the number.
constexpr DefaultSpec Num(ScreenDpiTag) { return {96, {}, true}; }
constexpr DefaultSpec Txt(std::u16string_view t) { return {0, t, false}; }

constexpr Repair None() { return {}; }
constexpr Repair Range(int32_t lo, int32_t hi, int32_t fallback) {
  return {RepairKind::kRange, lo, hi, fallback, {}};
}
constexpr Repair RangeOrScreenDpi(int32_t lo, int32_t hi) {
  return {RepairKind::kRangeOrScreenDpi, lo, hi, 0, {}};
}
constexpr Repair BlankText(std::u16string_view text) { return {RepairKind::kBlankText, 0, 0, 0, text}; }
constexpr Repair Force(int32_t value) { return {RepairKind::kForce, 0, 0, value, {}}; }
constexpr Repair Skin() { return {RepairKind::kSkin, 1, 5, 0, {}}; }
constexpr Repair ExternalEditors() { return {RepairKind::kExternalEditors, 0, 0, 0, {}}; }

constexpr KeyInfo MakeKey(std::string_view name, TypeSpec type, DefaultSpec def, Repair repair) {
  return KeyInfo{name, type.type, type.secret, def.screenDpi, def.number, def.text, repair};
}

// #name turns the row's identifier into the key name, so the name matched by Find is spelled like
// the handle.
constexpr KeyInfo kProgramKeys[] = {
#define CV_PROGRAM_KEY(name, type, def, repair) MakeKey(#name, type, def, repair),
#include "core/settings/program_keys.def"
#undef CV_PROGRAM_KEY
};

constexpr KeyInfo kBoardKeys[] = {
#define CV_BOARD_KEY(name, type, def, repair) MakeKey(#name, type, def, repair),
#include "core/settings/board_keys.def"
#undef CV_BOARD_KEY
};

// Ties the table sizes to the handle enums, so adding a row to a .def file means changing these
// counts.
static_assert(std::size(kProgramKeys) == 357 && prog::kKeyCount == 357);
static_assert(std::size(kBoardKeys) == 94 && board::kKeyCount == 94);

const SettingsSchema kProgramSchema{"TProgramSettings", kProgramKeys};
const SettingsSchema kBoardSchema{"TTextBoardSettings", kBoardKeys};

}  // namespace

std::optional<uint16_t> SettingsSchema::Find(std::string_view name) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (SameIgnoringAsciiCase(keys[i].name, name)) return static_cast<uint16_t>(i);
  return std::nullopt;
}

const SettingsSchema& ProgramSettingsSchema() { return kProgramSchema; }
const SettingsSchema& BoardSettingsSchema() { return kBoardSchema; }

}  // namespace cv
