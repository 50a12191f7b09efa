#pragma once
// The two settings objects. Every key of the schema is a typed value; the defaults are set when the
// object is made. Code reads and changes values through the named handles of settings_keys.h:
//
//   settings.Get(prog::CaptureDestination)          // int32_t
//   settings.Set(prog::CaptionFontName, u"Arial");
//
// Tools that work from key names use Find() and the index accessors.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_keys.h"
#include "core/settings/settings_schema.h"

namespace cv {

// What the defaults and the repairs depend on.
struct SettingsEnvironment {
  int osGeneration = -1;  // -1 unknown, 0 Windows 95 ... 7 Vista or later
  int screenDpi = 96;
};

class SettingsObject {
 public:
  const SettingsSchema& schema() const { return *schema_; }
  size_t size() const { return numbers_.size(); }
  const KeyInfo& key(size_t index) const { return schema_->keys[index]; }
  std::optional<uint16_t> Find(std::string_view name) const { return schema_->Find(name); }

  // By index: bool 0/1, int, colour and font style bits are numbers; texts are texts.
  int32_t Number(size_t index) const { return numbers_[index]; }
  const std::u16string& Text(size_t index) const { return texts_[index]; }
  void SetNumber(size_t index, int32_t value);
  void SetText(size_t index, std::u16string value) { texts_[index] = std::move(value); }

  // Back to the defaults of every key.
  void Reset(const SettingsEnvironment& env);

  bool operator==(const SettingsObject& other) const = default;

 protected:
  SettingsObject(const SettingsSchema& schema, const SettingsEnvironment& env);

 private:
  const SettingsSchema* schema_;
  std::vector<int32_t> numbers_;
  std::vector<std::u16string> texts_;
};

template <class Owner>
class TypedSettings : public SettingsObject {
 public:
  bool Get(BoolKey<Owner> k) const { return Number(k.index) != 0; }
  int32_t Get(IntKey<Owner> k) const { return Number(k.index); }
  int32_t Get(ColourKey<Owner> k) const { return Number(k.index); }
  int32_t Get(FontStylesKey<Owner> k) const { return Number(k.index); }
  const std::u16string& Get(TextKey<Owner> k) const { return Text(k.index); }

  void Set(BoolKey<Owner> k, bool v) { SetNumber(k.index, v ? 1 : 0); }
  void Set(IntKey<Owner> k, int32_t v) { SetNumber(k.index, v); }
  void Set(ColourKey<Owner> k, int32_t v) { SetNumber(k.index, v); }
  void Set(FontStylesKey<Owner> k, int32_t bits) { SetNumber(k.index, bits); }
  void Set(TextKey<Owner> k, std::u16string v) { SetText(k.index, std::move(v)); }

 protected:
  using SettingsObject::SettingsObject;
};

class TProgramSettings final : public TypedSettings<TProgramSettings> {
 public:
  explicit TProgramSettings(const SettingsEnvironment& env = {})
      : TypedSettings(ProgramSettingsSchema(), env) {}
};

class TTextBoardSettings final : public TypedSettings<TTextBoardSettings> {
 public:
  explicit TTextBoardSettings(const SettingsEnvironment& env = {})
      : TypedSettings(BoardSettingsSchema(), env) {}
};

}  // namespace cv
