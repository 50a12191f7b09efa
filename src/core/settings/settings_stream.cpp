/*
 * Converts a settings object to and from its stream form. WriteSettingsStream walks the keys in
 * table order and hands each value to a ComponentStreamWriter according to the key's type.
 * ReadSettingsStream takes properties from a ComponentStreamReader, finds the key each one names,
 * checks that the value's tag fits the key's type, and stores it. Font styles travel as a set of
 * names that map to bits 0..3. Secret texts pass through the protector when the options carry one.
 * Reading fills a copy, so any failure leaves the caller's object as it was.
 */
#include "core/settings/settings_stream.h"

#include "core/settings/component_stream.h"
#include "core/settings/ascii_text.h"
#include "core/settings/secret_text.h"

namespace cv {

namespace {

constexpr std::string_view kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Only the low four bits are read, and higher bits are dropped; for example, 5 gives {fsBold,
// fsUnderline}.
std::vector<std::string> FontStyleElements(int32_t bits) {
  std::vector<std::string> out;
  for (int i = 0; i < 4; ++i)
    if (bits & (1 << i)) out.emplace_back(kFontStyleNames[i]);
  return out;
}

// Names match without regard to ASCII case. A repeated name only sets its bit again, and an empty
// set gives 0. Any unknown name rejects the whole value.
std::optional<int32_t> FontStylesOf(const StreamValue& v) {
  if (v.tag != ValueTag::kSet) return std::nullopt;
  int32_t bits = 0;
  for (const auto& e : v.elements) {
    int found = -1;
    for (int i = 0; i < 4; ++i)
      if (SameIgnoringAsciiCase(kFontStyleNames[i], e)) found = i;
    if (found < 0) return std::nullopt;
    bits |= 1 << found;
  }
  return bits;
}

}  // namespace

Result<std::string> WriteSettingsStream(const SettingsObject& settings,
                                        const SettingsStreamOptions& options) {
  ComponentStreamWriter w(settings.schema().className);
  for (size_t i = 0; i < settings.size(); ++i) {
    const KeyInfo& k = settings.key(i);
    const int32_t n = settings.Number(i);
    switch (k.type) {
      case ValueType::kBool: w.Add(k.name, BoolValue(n != 0)); break;
      case ValueType::kInt: w.Add(k.name, IntegerValue(n)); break;
      case ValueType::kColour: w.Add(k.name, ColourValue(n)); break;
      case ValueType::kFontStyles: w.Add(k.name, SetValue(FontStyleElements(n))); break;
      case ValueType::kText:
      case ValueType::kWideText: {
        const std::u16string& text = settings.Text(i);
        if (text.empty()) break;
        // When ProtectSecret gives no value, the key is left out of the stream, so on reading it
        // keeps its default.
        if (k.secret && options.protector) {
          if (auto sealed = ProtectSecret(text, *options.protector)) w.Add(k.name, TextValue(*sealed));
          break;
        }
        w.Add(k.name, TextValue(text));
        break;
      }
    }
  }
  return w.Finish();
}

Status ReadSettingsStream(std::string_view bytes, SettingsObject& settings,
                          const SettingsStreamOptions& options) {
  ComponentStreamReader r(bytes);
  if (Status s = r.ReadHeader(); !s) return s;
  if (r.className() != settings.schema().className)
    return Fail("settings stream of class " + r.className() + ", expected " +
                std::string(settings.schema().className));

  // Every change goes into this copy; it replaces `settings` only after ReadEnd succeeds.
  SettingsObject result = settings;
  size_t hint = 0;  // files list the keys in table order, so the next key is usually the one after
  for (;;) {
    auto next = r.NextProperty();
    if (!next) return Fail(next.error());
    if (!next->has_value()) break;
    const StreamProperty& p = **next;

    std::optional<uint16_t> index;
    // The key after the last match is tried first, and only then the search by name; the hint then
    // moves past whichever key matched.
    if (hint < result.size() && SameIgnoringAsciiCase(result.key(hint).name, p.name))
      index = static_cast<uint16_t>(hint);
    else
      index = result.Find(p.name);
    if (!index) return Fail("unknown settings key " + p.name);
    hint = *index + 1u;

    const KeyInfo& k = result.key(*index);
    std::optional<int32_t> number;
    switch (k.type) {
      case ValueType::kBool:
        if (auto b = BoolOf(p.value)) number = *b ? 1 : 0;
        break;
      case ValueType::kInt: number = IntegerOf(p.value); break;
      case ValueType::kColour: number = ColourOf(p.value); break;
      case ValueType::kFontStyles: number = FontStylesOf(p.value); break;
      case ValueType::kText:
      case ValueType::kWideText: {
        std::optional<std::u16string> text = TextOf(p.value, options.ansi);
        // A value that is not text leaves `number` empty and falls through to the type error
        // below. A stored text skips SetNumber through the continue.
        if (!text) break;
        if (k.secret && options.protector) *text = UnprotectSecret(*text, *options.protector);
        result.SetText(*index, std::move(*text));
        continue;
      }
    }
    if (!number)
      return Fail("value of type " + std::string(ValueTagName(p.value.tag)) + " does not fit key " +
                  std::string(k.name));
    result.SetNumber(*index, *number);
  }
  if (Status s = r.ReadEnd(); !s) return s;
  settings = std::move(result);
  return {};
}

}  // namespace cv
