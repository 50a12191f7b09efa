/*
 * Carries command words in WM_COPYDATA. The sender finds the target window by its class and sends
 * the word's bytes plus a trailing null; the receiver passes the raw payload to the core extractor
 * and parser.
 */
#include "common/command_transport.h"

#include <string>

namespace cv::win {

bool SendCommandWord(const wchar_t* window_class, CommandWord word) {
  HWND target = FindWindowW(window_class, nullptr);
  if (!target) return false;
  const std::string_view bytes = CommandWordBytes(word);
  std::string payload(bytes);
  // The null is counted in cbData, so a 4-byte word is sent as 5 bytes.
  payload.push_back('\0');
  COPYDATASTRUCT cds{};
  cds.dwData = 0;
  cds.cbData = static_cast<DWORD>(payload.size());
  cds.lpData = payload.data();
  SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  return true;
}

std::optional<CommandWord> ReceiveCommandWord(const COPYDATASTRUCT& data) {
  const auto bytes = ExtractCommandWordPayload(data.lpData, data.cbData);
  if (!bytes) return std::nullopt;
  return ParseCommandWord(*bytes);
}

bool WindowClassExists(const wchar_t* window_class) { return FindWindowW(window_class, nullptr) != nullptr; }

}  // namespace cv::win
