#pragma once
// Writing a file so that a broken write never costs the old file: the new content goes to a
// temporary file in the same folder, which takes the old file's place only once it is complete.
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace cv {

class SettingsFileSystem;

std::u16string TempPathFor(const std::u16string& path, const SettingsFileSystem& fs);
Status WriteFileSafely(SettingsFileSystem& fs, const std::u16string& path, std::string_view bytes);

}  // namespace cv
