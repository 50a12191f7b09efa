/*
 * Holds one number slot and one text slot for every key, whatever its type, both filled with
 * defaults.
 */
#include "core/settings/settings_object.h"

namespace cv {

SettingsObject::SettingsObject(const SettingsSchema& schema, const SettingsEnvironment& env)
    : schema_(&schema), numbers_(schema.keys.size()), texts_(schema.keys.size()) {
  Reset(env);
}

void SettingsObject::Reset(const SettingsEnvironment& env) {
  for (size_t i = 0; i < numbers_.size(); ++i) {
    const KeyInfo& k = schema_->keys[i];
    numbers_[i] = k.defaultIsScreenDpi ? env.screenDpi : k.defaultNumber;
    texts_[i].assign(k.defaultText);
  }
}

void SettingsObject::SetNumber(size_t index, int32_t value) {
  switch (schema_->keys[index].type) {
    // Bools are kept at 0 or 1 and font styles to the four known bits, so 0x13 stored as font
    // styles becomes 0x3.
    case ValueType::kBool: value = value != 0 ? 1 : 0; break;
    case ValueType::kFontStyles: value &= kAllFontStyles; break;
    default: break;
  }
  numbers_[index] = value;
}

}  // namespace cv
