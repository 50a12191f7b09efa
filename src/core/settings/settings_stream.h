#pragma once
// A settings object to and from its file form.
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/settings/settings_object.h"

namespace cv {

class AnsiCodec;
class SecretProtector;

struct SettingsStreamOptions {
  // Decodes byte strings that are not pure ASCII (written by other tools or older versions).
  const AnsiCodec* ansi = nullptr;
  // Protects secret keys when writing and opens them when reading. Without one, secret keys pass
  // through in their stored form: only tools that edit files of another user do that.
  const SecretProtector* protector = nullptr;
};

// Every key in table order: ints, colours, bools and font styles always, texts unless empty.
Result<std::string> WriteSettingsStream(const SettingsObject& settings,
                                        const SettingsStreamOptions& options);

// Reads a whole stream into `settings`, which should hold the defaults: keys missing from the stream
// keep them. A wrong signature or class name, an unknown key, a value of a type that does not fit
// its key, or a stream that ends early rejects the whole stream and leaves `settings` unchanged.
Status ReadSettingsStream(std::string_view bytes, SettingsObject& settings,
                          const SettingsStreamOptions& options);

}  // namespace cv
