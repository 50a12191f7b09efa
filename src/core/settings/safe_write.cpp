#include "core/settings/safe_write.h"

#include "core/settings/settings_platform.h"

namespace cv {

std::u16string TempPathFor(const std::u16string& path, const SettingsFileSystem& fs) {
  // Beside the target, so that the final step is a rename within one volume; the token keeps two
  // running copies of the program from writing into each other's temporary file.
  return path + u"." + fs.TempNameToken() + u".tmp";
}

Status WriteFileSafely(SettingsFileSystem& fs, const std::u16string& path, std::string_view bytes) {
  const std::u16string temp = TempPathFor(path, fs);
  if (Status s = fs.WriteFileDurably(temp, bytes); !s) {
    fs.RemoveFile(temp);
    return s;
  }
  if (Status s = fs.MoveReplacing(temp, path); !s) {
    fs.RemoveFile(temp);
    return s;
  }
  return {};
}

}  // namespace cv
