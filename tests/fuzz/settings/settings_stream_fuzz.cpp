// Feeds arbitrary bytes to the settings reader (both objects and the raw stream walk) and to the
// administrator-file parser. Whatever the reader accepts must write out and read back as the same
// object, except that an empty text is left out when written and so reads back as its default.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings/additional_settings.h"
#include "core/settings/component_stream.h"
#include "core/settings/settings_stream.h"

namespace {

template <class Settings>
void CheckObject(std::string_view bytes) {
  Settings s;
  if (!cv::ReadSettingsStream(bytes, s, {}).ok()) return;
  auto written = cv::WriteSettingsStream(s, {});
  if (!written.ok()) std::abort();
  Settings back;
  if (!cv::ReadSettingsStream(*written, back, {}).ok()) std::abort();
  Settings expected = s;
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected.key(i).IsText() && expected.Text(i).empty())
      expected.SetText(i, std::u16string(expected.key(i).defaultText));
  if (!(back == expected)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckObject<cv::TProgramSettings>(bytes);
  CheckObject<cv::TTextBoardSettings>(bytes);

  cv::ComponentStreamReader r(bytes);
  if (r.ReadHeader().ok()) {
    for (;;) {
      auto p = r.NextProperty();
      if (!p.ok() || !p->has_value()) break;
      (void)cv::TextOf((*p)->value, nullptr);
      (void)cv::ColourOf((*p)->value);
    }
  }
  (void)cv::ParseAdditionalSettings(bytes, nullptr);
  return 0;
}
